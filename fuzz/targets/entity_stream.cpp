// A physical entity's stream block read from arbitrary bytes, in the binary form and
// in the text form: counts out of range are refused with the arrays kept, no read
// looks past its bytes, and a block taken writes and reads back to the same lists.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "common/DataStore/FieldStream.h"
#include "entity/core/PhysicalEntity.h"

namespace {

class tBody : public tPhysicalEntity {
public:
    int32_t GetClassType() const override { return 16; }
};

bool SameLists(const tPhysicalIdList& a, const tPhysicalIdList& b)
{
    if (a.Count() != b.Count() || a.Capacity() != b.Capacity())
        return false;
    for (int32_t i = 0; i < a.Count(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

void ReadOne(const uint8_t* data, std::size_t size, uint32_t mode)
{
    std::vector<uint8_t> bytes(data, data + size);
    tFieldStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.SetWriteLength(static_cast<uint32_t>(bytes.size()));
    tBody body;
    body.AddTractored(7);
    if (!body.StreamPhysical(stream, mode)) {
        if (body.Tractored().Count() != 1 || body.Tractored()[0] != 7)
            __builtin_trap();
        return;
    }
    if (body.Tractored().Count() > body.Tractored().Capacity() || body.Threats().Count() > body.Threats().Capacity() ||
        body.Tractored().Capacity() > tPhysicalEntity::kMaxStreamedIds ||
        body.Threats().Capacity() > tPhysicalEntity::kMaxStreamedIds)
        __builtin_trap();
    tFieldStream out(1u << 20);
    body.Stream(out, tFieldStream::kWrite);
    tBody back;
    if (!back.StreamPhysical(out, 0) || !SameLists(body.Tractored(), back.Tractored()) ||
        !SameLists(body.Threats(), back.Threats()))
        __builtin_trap();
    nFuzz::Observe(static_cast<uint32_t>(back.Threats().Count()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadOne(data, size, 0);
    ReadOne(data, size, tFieldStream::kText);
    return 0;
}
