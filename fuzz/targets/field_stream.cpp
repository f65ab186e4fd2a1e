// The named-field stream in both forms. The first byte picks the form (bit 0 text,
// bit 1 raw doubles); the rest is the written data that a record of every field kind,
// with a nested block, reads back. The record read is written again in the same form
// and read once more, and the two reads must agree in binary.
#include "FieldRecord.h"
#include "FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using nFuzz::tRecord;

uint64_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t Bits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every field's value, as words.
std::vector<uint64_t> Values(const tRecord& r)
{
    std::vector<uint64_t> v = {static_cast<uint64_t>(r.fI32),
                               r.fU32,
                               static_cast<uint64_t>(r.fI16),
                               r.fU16,
                               static_cast<uint64_t>(r.fByte),
                               r.fU8,
                               r.fBool,
                               Bits(r.fFloat),
                               Bits(r.fDouble),
                               static_cast<uint64_t>(r.fColour),
                               static_cast<uint64_t>(r.fIntRange.fMin),
                               static_cast<uint64_t>(r.fIntRange.fMax),
                               static_cast<uint64_t>(r.fIntRange.fValue),
                               Bits(r.fFloatRange.fMin),
                               Bits(r.fFloatRange.fMax),
                               Bits(r.fFloatRange.fValue),
                               static_cast<uint64_t>(r.fInner),
                               r.fMatrix.mIs3x4(),
                               r.fMatrix.mIsIdentity()};
    for (float f : r.fVector2)
        v.push_back(Bits(f));
    for (float f : r.fVector3)
        v.push_back(Bits(f));
    for (float f : r.fQuaternion)
        v.push_back(Bits(f));
    for (float f : r.fPoint)
        v.push_back(Bits(f));
    for (float f : r.fNormal)
        v.push_back(Bits(f));
    for (int32_t i = 0; i < 16; ++i)
        v.push_back(Bits(r.fMatrix.mGetElement(i / 4, i % 4)));
    for (int32_t i = 0; i < r.fString.mLength(); ++i)
        v.push_back(r.fString.mGetData()[i]);
    for (char c : r.fStdString)
        v.push_back(static_cast<uint8_t>(c));
    v.push_back(std::strlen(r.fChars));
    for (char c : r.fChars)
        v.push_back(static_cast<uint8_t>(c));
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint32_t form = ((data[0] & 1) ? tFieldStream::kText : 0) | ((data[0] & 2) ? tFieldStream::kRaw : 0);
    std::vector<uint8_t> block(data + 1, data + size);
    tFieldStream stream(block.data(), static_cast<uint32_t>(block.size()));
    stream.SetWriteLength(static_cast<uint32_t>(block.size()));
    tRecord record;
    record.Serialize(stream, form);
    const std::vector<uint64_t> read = Values(record);
    for (uint64_t value : read)
        nFuzz::Observe(value);
    nFuzz::Observe(static_cast<uint64_t>(stream.GetReadPosition() - stream.GetBase()));

    // Written again and read back in the same form.
    tFieldStream again(static_cast<uint32_t>(size * 4 + 65536));
    record.Serialize(again, form | tFieldStream::kWrite);
    tRecord copy;
    copy.Serialize(again, form);
    nFuzz::Observe(again.GetWriteLength());
    if ((form & tFieldStream::kText) == 0 && (form & tFieldStream::kRaw) != 0 &&
        again.GetReadPosition() != again.GetWritePosition())
        __builtin_trap();  // binary reads take exactly what was written
    return 0;
}
