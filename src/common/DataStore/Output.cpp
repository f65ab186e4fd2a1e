#include "common/DataStore/Output.h"

#include "common/DataStore/Buffer.h"
#include "common/Debug/Validate.h"
#include "common/ProcessSwitches.h"
#include "platform/LittleEndian.h"

#include <bit>

namespace nDataStore {

using nPlatform::PutLittleEndian;

namespace {

template <class T>
void AppendLittleEndian(tBuffer* buffer, T value)
{
    uint8_t bytes[sizeof(T)];
    PutLittleEndian(bytes, value);
    buffer->Append(bytes, sizeof(T));
}

}  // namespace

tOutput::tOutput(uint32_t initialCapacity)
    : tStreamFlags(GetDefaultFlags()), fOwnsBuffer(1), fBuffer(new tBuffer(initialCapacity))
{
    QV_VALIDATE(fBuffer);
}

tOutput::tOutput(tBuffer* buffer) : tStreamFlags(GetDefaultFlags()), fOwnsBuffer(0), fBuffer(buffer)
{
    QV_VALIDATE(fBuffer);
}

tOutput::~tOutput()
{
    if (fOwnsBuffer != 0)
        delete fBuffer;
}

tOutput& tOutput::Write(const void* data, uint32_t count)
{
    if (fBuffer != nullptr)
        fBuffer->Append(data, count);
    return *this;
}

tOutput& tOutput::WriteByte(uint8_t value)
{
    if (fBuffer != nullptr)
        fBuffer->PushByte(value);
    return *this;
}

tOutput& tOutput::WriteU8(uint8_t value)
{
    return WriteByte(value);
}

tOutput& tOutput::WriteU16(uint16_t value)
{
    if (fBuffer != nullptr)
        AppendLittleEndian(fBuffer, value);
    return *this;
}

tOutput& tOutput::WriteU16(int16_t value)
{
    return WriteU16(static_cast<uint16_t>(value));
}

tOutput& tOutput::WriteU32(uint32_t value)
{
    if (fBuffer != nullptr)
        AppendLittleEndian(fBuffer, value);
    return *this;
}

tOutput& tOutput::WriteU32(int32_t value)
{
    return WriteU32(static_cast<uint32_t>(value));
}

tOutput& tOutput::WriteU32(float value)
{
    return WriteU32(std::bit_cast<uint32_t>(value));
}

tOutput& tOutput::WriteU64(uint64_t value)
{
    if (fBuffer != nullptr)
        AppendLittleEndian(fBuffer, value);
    return *this;
}

tOutput& tOutput::WriteU64(int64_t value)
{
    return WriteU64(static_cast<uint64_t>(value));
}

tOutput& tOutput::WriteU64(double value)
{
    return WriteU64(std::bit_cast<uint64_t>(value));
}

tOutput& tOutput::WriteString(const std::string& text)
{
    WriteU32(static_cast<uint32_t>(text.size()));
    return Write(text.data(), static_cast<uint32_t>(text.size()));
}

tOutput& tOutput::WriteBuffer(const tBuffer& buffer)
{
    WriteU32(buffer.Size());
    return Write(buffer.Data(), buffer.Size());
}

void tOutput::SetDefaultFlags(uint32_t flags)
{
    nCommon::ProcessSwitches().fDefaultOutputFlags.store(flags, std::memory_order_relaxed);
}

uint32_t tOutput::GetDefaultFlags()
{
    return nCommon::ProcessSwitches().fDefaultOutputFlags.load(std::memory_order_relaxed);
}

}  // namespace nDataStore
