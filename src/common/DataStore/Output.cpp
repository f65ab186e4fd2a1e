/*
 * Constructs and destroys a byte-writing stream that either owns its buffer or borrows the
 * caller's, and holds the default flags in a process-wide atomic that both constructors copy.
 */
#include "common/DataStore/Output.h"

#include "common/Debug/Validate.h"
#include "common/ProcessSwitches.h"

namespace nDataStore {

// The locations that a stream made over no buffer reports.
constexpr const char* kOutputSource = "common/datastore/DataStoreOutput";
constexpr int kValidateOwnedBufferLine = 33;
constexpr int kValidateCallerBufferLine = 41;

tOutput::tOutput(uint32_t initialCapacity)
    : tStreamFlags(GetDefaultFlags()),
      fOwnsBuffer(1),
      fBuffer(new tBuffer(initialCapacity))
{
    QV_VALIDATE_AT(fBuffer, kOutputSource, kValidateOwnedBufferLine);
}

tOutput::tOutput(tBuffer* buffer) : tStreamFlags(GetDefaultFlags()), fOwnsBuffer(0), fBuffer(buffer)
{
    QV_VALIDATE_AT(fBuffer, kOutputSource, kValidateCallerBufferLine);
}

tOutput::~tOutput()
{
    // A borrowed buffer stays with the caller, who can still read its bytes after the stream is
    // gone.
    if (fOwnsBuffer != 0)
        delete fBuffer;
}

void tOutput::SetDefaultFlags(uint32_t flags)
{
    // Relaxed order suffices because no other data is published through the flags; existing
    // streams keep the copy they took.
    nCommon::ProcessSwitches().fDefaultOutputFlags.store(flags, std::memory_order_relaxed);
}

uint32_t tOutput::GetDefaultFlags()
{
    return nCommon::ProcessSwitches().fDefaultOutputFlags.load(std::memory_order_relaxed);
}

}  // namespace nDataStore
