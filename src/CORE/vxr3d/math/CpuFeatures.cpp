/*
 * Turns the answers of a CPUID reader into one word of feature bits. Function 0 is read first,
 * because the vendor it names decides which further functions are read and which bits are looked
 * at. The second overload runs the same decoding on the processor's own reader.
 */
#include "CORE/vxr3d/math/CpuFeatures.h"

#include <cstring>

namespace {

// Stores the low byte first and adds no terminator: 0x756E6547 becomes "Genu".
void PutRegister(char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

// Family, model and stepping from the signature of function 1, each where asked for.
void StoreSignature(uint32_t signature, int32_t* family, int32_t* model, int32_t* stepping)
{
    // Takes only the four-bit base fields, so each result is 0 to 15; extended family and model
    // bits are not added.
    if (family != nullptr)
        *family = static_cast<int32_t>((signature >> 8) & 0xFu);
    if (model != nullptr)
        *model = static_cast<int32_t>((signature >> 4) & 0xFu);
    if (stepping != nullptr)
        *stepping = static_cast<int32_t>(signature & 0xFu);
}

}  // namespace

uint32_t GetCPUFeatures(const nPlatform::tCpuIdReader& reader, char* vendor, int32_t* family, int32_t* model,
                        int32_t* stepping, int32_t* /*reserved*/)
{
    if (!reader.mIsAvailable())
        return 0;
    uint32_t features = kCpuIdentification;

    char ownVendor[kCpuVendorSize];
    // The vendor comparison needs the name even when the caller passes null.
    char* name = vendor != nullptr ? vendor : ownVendor;
    const nPlatform::tCpuIdRegisters identity = reader.mRead(0);
    // The name is spelled by EBX, EDX, ECX in that order, not in register order.
    PutRegister(name, identity.fEbx);
    PutRegister(name + 4, identity.fEdx);
    PutRegister(name + 8, identity.fEcx);
    name[12] = '\0';
    const bool intel = std::memcmp(name, "GenuineIntel", 12) == 0;
    const bool amd = std::memcmp(name, "AuthenticAMD", 12) == 0;
    if (intel)
        features |= kCpuVendorIntel;
    if (amd)
        features |= kCpuVendorAmd;

    if (intel) {
        const nPlatform::tCpuIdRegisters basic = reader.mRead(1);
        StoreSignature(basic.fEax, family, model, stepping);
        if ((basic.fEdx & (1u << 23)) != 0)
            features |= kCpuMmx;
        if ((basic.fEdx & (1u << 25)) != 0)
            features |= kCpuSse;
    } else if (amd) {
        const nPlatform::tCpuIdRegisters basic = reader.mRead(1);
        StoreSignature(basic.fEax, family, model, stepping);
        if ((basic.fEdx & (1u << 23)) != 0)
            features |= kCpuMmx;
        // The highest extended function is asked for first; the short circuit keeps 0x80000001
        // from being read where it is not reported.
        if (reader.mRead(0x80000000u).fEax >= 0x80000001u && (reader.mRead(0x80000001u).fEdx & (1u << 31)) != 0)
            features |= kCpu3DNow;
    }
    return features;
}

uint32_t GetCPUFeatures(char* vendor, int32_t* family, int32_t* model, int32_t* stepping, int32_t* reserved)
{
    return GetCPUFeatures(nPlatform::GetProcessorCpuIdReader(), vendor, family, model, stepping, reserved);
}
