/*
 * Answers processor identification queries with the cpuid instruction on x86-64 and with zeros
 * elsewhere.
 */
#include "platform/CpuId.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace nPlatform {

namespace {

class tProcessorCpuIdReader final : public tCpuIdReader {
public:
    // On x86-64 the ID bit can always be toggled.
    bool mIsAvailable() const override { return true; }

    tCpuIdRegisters mRead(uint32_t function) const override
    {
        // The registers start at zero, which is the whole answer where there is no instruction to
        // run.
        tCpuIdRegisters registers;
#if defined(__x86_64__)
        __cpuid(function, registers.fEax, registers.fEbx, registers.fEcx, registers.fEdx);
#else
        (void)function;
#endif
        return registers;
    }
};

}  // namespace

const tCpuIdReader& GetProcessorCpuIdReader()
{
    // The reader holds no state, so all callers share one.
    static const tProcessorCpuIdReader reader;
    return reader;
}

}  // namespace nPlatform
