// A physical entity's stream block read from arbitrary bytes, in the binary form and
// in the text form: counts out of range are refused with the arrays kept, no read
// looks past its bytes, and a block taken writes and reads back to the same lists. The
// star's and the wreck's blocks are read from the same bytes and write and read back to
// the same values.
#include "FuzzSupport.h"
#include "common/DataStore/FieldStream.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/props/Astral.h"
#include "entity/props/Corpses.h"

#include <cstdint>
#include <cstring>
#include <vector>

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

// A prop's own block from the bytes (in the mode), then written and read back in the
// binary form into a second prop.
template <class tProp, class tValue>
void ReadProp(const uint8_t* data, std::size_t size, uint32_t mode, tValue (tProp::*value)() const)
{
    std::vector<uint8_t> bytes(data, data + size);
    tFieldStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.SetWriteLength(static_cast<uint32_t>(bytes.size()));
    tProp prop(EntityMgr());
    prop.Stream(stream, mode);
    tFieldStream out(4096);
    prop.Stream(out, tFieldStream::kWrite);
    tProp back(EntityMgr());
    back.Stream(out, 0);
    const tValue a = (prop.*value)(), b = (back.*value)();
    if (std::memcmp(&a, &b, sizeof a) != 0 && !(a != a && b != b))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadOne(data, size, 0);
    ReadOne(data, size, tFieldStream::kText);
    for (const uint32_t mode : {0u, static_cast<uint32_t>(tFieldStream::kText)}) {
        ReadProp(data, size, mode, &tEntity_Astral_Sun::GetDamageAccumulator);
        ReadProp(data, size, mode, &tEntity_Corpses::GetParentID);
    }
    return 0;
}
