/*
 * Carries the parts of the input stream that are not inline: construction, the process-wide
 * default flags, the bounds check for counts and the copying of a counted block. ReadBuffer and
 * the inline string read use CheckCount to turn a count too big for the remaining bytes into an
 * exception before they copy.
 */
#include "common/DataStore/Input.h"

#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"
#include "common/Debug/Validate.h"
#include "common/ProcessSwitches.h"

#include <vector>

namespace nDataStore {

// The bounds failure of a read over no buffer, in the buffer's own form.
void tInput::ThrowNoBuffer(uint64_t end)
{
    throw nException::tOutOfBounds("tBuffer", 0, 0, static_cast<uint32_t>(end), kBufferBoundsSource, kBufferReadLine);
}

// The location that an input stream made over no buffer reports.
constexpr const char* kInputSource = "common/datastore/DataStoreInput";
constexpr int kValidateBufferLine = 43;

tInput::tInput(tBuffer* buffer) : tStreamFlags(GetDefaultFlags()), fPosition(0), fBuffer(buffer)
{
    QV_VALIDATE_AT(fBuffer, kInputSource, kValidateBufferLine);
}

tInput& tInput::ReadBuffer(tBuffer& buffer)
{
    uint32_t count = 0;
    BufferTransfer32(count);
    CheckCount(count, 1);
    // Appending to the stream's own buffer may move its storage while the source pointer still
    // points into it, so the bytes are copied out first.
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
    // A buffer shorter than the position gives 0, where the unsigned subtraction would wrap to a
    // huge number.
    return size > fPosition ? size - fPosition : 0;
}

void tInput::CheckCount(uint64_t count, uint32_t elementSize) const
{
    const uint64_t needed = count * elementSize;  // both below 2^32: no overflow
    if (needed <= Remaining())
        return;
    // At position 8 of 20 bytes, four elements of 4 need 16 with 12 left, so the end reported is
    // 24. An end past 32 bits is capped, not wrapped.
    const uint64_t end = uint64_t(fPosition) + needed;
    const uint32_t value = end > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(end);
    if (fBuffer == nullptr)
        ThrowNoBuffer(value);
    throw nException::tOutOfBounds("tBuffer", 0, fBuffer->Size(), value, kBufferBoundsSource, kBufferReadLine);
}

}  // namespace nDataStore
