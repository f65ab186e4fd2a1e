#include "common/DataStore/Input.h"

#include "common/DataStore/Buffer.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/ProcessSwitches.h"
#include "platform/LittleEndian.h"

#include <bit>
#include <vector>

namespace nDataStore {

using nPlatform::GetLittleEndian;

namespace {

// The bounds failure of a read over no buffer, in the buffer's own form.
[[noreturn]] void ThrowNoBuffer(uint64_t end)
{
    throw nException::tOutOfBounds("tBuffer", 0, 0, static_cast<uint32_t>(end), kBufferBoundsSource,
                                   kBufferReadLine);
}

template <class T>
T ReadLittleEndian(tInput& input)
{
    uint8_t bytes[sizeof(T)];
    input.Read(bytes, sizeof(T));
    return GetLittleEndian<T>(bytes);
}

}  // namespace

tInput::tInput(tBuffer* buffer) : tStreamFlags(GetDefaultFlags()), fPosition(0), fBuffer(buffer)
{
    QV_VALIDATE(fBuffer);
}

void tInput::Read(void* destination, uint32_t count)
{
    if (fBuffer == nullptr)
        ThrowNoBuffer(uint64_t(fPosition) + count);
    fBuffer->Read(destination, count, fPosition);
    fPosition += count;
}

int8_t tInput::ReadByte()
{
    if (fBuffer == nullptr)
        ThrowNoBuffer(uint64_t(fPosition) + 1);
    const int8_t value = fBuffer->GetByte(fPosition);
    ++fPosition;
    return value;
}

tInput& tInput::ReadU8(uint8_t& value)
{
    value = static_cast<uint8_t>(ReadByte());
    return *this;
}

tInput& tInput::ReadBool(bool& value)
{
    value = ReadByte() != 0;
    return *this;
}

tInput& tInput::ReadU16(uint16_t& value)
{
    value = ReadLittleEndian<uint16_t>(*this);
    return *this;
}

tInput& tInput::ReadU16(int16_t& value)
{
    value = static_cast<int16_t>(ReadLittleEndian<uint16_t>(*this));
    return *this;
}

tInput& tInput::BufferTransfer32(uint32_t& value)
{
    value = ReadLittleEndian<uint32_t>(*this);
    return *this;
}

tInput& tInput::BufferTransfer32(int32_t& value)
{
    value = static_cast<int32_t>(ReadLittleEndian<uint32_t>(*this));
    return *this;
}

tInput& tInput::BufferTransfer32(float& value)
{
    value = std::bit_cast<float>(ReadLittleEndian<uint32_t>(*this));
    return *this;
}

tInput& tInput::ReadU64(uint64_t& value)
{
    value = ReadLittleEndian<uint64_t>(*this);
    return *this;
}

tInput& tInput::ReadU64(int64_t& value)
{
    value = static_cast<int64_t>(ReadLittleEndian<uint64_t>(*this));
    return *this;
}

tInput& tInput::ReadU64(double& value)
{
    value = std::bit_cast<double>(ReadLittleEndian<uint64_t>(*this));
    return *this;
}

tInput& tInput::ReadString(std::string& text)
{
    text.clear();
    uint32_t length = 0;
    BufferTransfer32(length);
    CheckCount(length, 1);
    text.resize(length);
    Read(text.data(), length);
    return *this;
}

tInput& tInput::ReadBuffer(tBuffer& buffer)
{
    uint32_t count = 0;
    BufferTransfer32(count);
    CheckCount(count, 1);
    if (count > 0 && &buffer == fBuffer) {
        const std::vector<uint8_t> bytes(fBuffer->Data() + fPosition, fBuffer->Data() + fPosition + count);
        buffer.Append(bytes.data(), count);
    } else if (count > 0) {
        buffer.Append(fBuffer->Data() + fPosition, count);
    }
    fPosition += count;
    return *this;
}

void tInput::SetDefaultFlags(uint32_t flags)
{
    nCommon::ProcessSwitches().fDefaultInputFlags.store(flags, std::memory_order_relaxed);
}

uint32_t tInput::GetDefaultFlags()
{
    return nCommon::ProcessSwitches().fDefaultInputFlags.load(std::memory_order_relaxed);
}

uint32_t tInput::Remaining() const
{
    const uint32_t size = fBuffer != nullptr ? fBuffer->Size() : 0;
    return size > fPosition ? size - fPosition : 0;
}

void tInput::CheckCount(uint64_t count, uint32_t elementSize) const
{
    const uint64_t needed = count * elementSize;   // both below 2^32: no overflow
    if (needed <= Remaining())
        return;
    const uint64_t end = uint64_t(fPosition) + needed;
    const uint32_t value = end > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(end);
    if (fBuffer == nullptr)
        ThrowNoBuffer(value);
    throw nException::tOutOfBounds("tBuffer", 0, fBuffer->Size(), value, kBufferBoundsSource, kBufferReadLine);
}

}  // namespace nDataStore
