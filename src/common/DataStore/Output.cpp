#include "common/DataStore/Output.h"

#include "common/Debug/Validate.h"
#include "common/ProcessSwitches.h"

namespace nDataStore {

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

void tOutput::SetDefaultFlags(uint32_t flags)
{
    nCommon::ProcessSwitches().fDefaultOutputFlags.store(flags, std::memory_order_relaxed);
}

uint32_t tOutput::GetDefaultFlags()
{
    return nCommon::ProcessSwitches().fDefaultOutputFlags.load(std::memory_order_relaxed);
}

}  // namespace nDataStore
