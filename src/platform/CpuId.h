#pragma once
// The processor identification instruction. A reader is an interface so that tests can
// present any processor (vendor, features) to the code that decodes the answers; the
// processor's own reader is GetProcessorCpuIdReader. Reading never fails: where the
// instruction does not exist (a processor that is not x86-64) the reader says it is
// available and answers zero for every function, which names no known vendor.
#include <cstdint>

namespace nPlatform {

struct tCpuIdRegisters {
    uint32_t fEax = 0;
    uint32_t fEbx = 0;
    uint32_t fEcx = 0;
    uint32_t fEdx = 0;
};

class tCpuIdReader {
public:
    virtual ~tCpuIdReader() = default;
    // Whether the instruction exists (the ID bit of the flags register can be toggled).
    virtual bool mIsAvailable() const = 0;
    // The four result registers of the given function (basic or extended, 0x80000000 up).
    virtual tCpuIdRegisters mRead(uint32_t function) const = 0;
};

// The reader of the processor this program runs on; lives as long as the process.
const tCpuIdReader& GetProcessorCpuIdReader();

}  // namespace nPlatform
