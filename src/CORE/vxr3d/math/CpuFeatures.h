#pragma once
// Processor identification: the feature bits below, the vendor string and the family,
// model and stepping, decoded from the answers of a CPUID reader (the processor's own,
// or one a test presents).
//   - no identification instruction: 0, nothing written;
//   - any vendor but the two known ones: exactly kCpuIdentification, and the family,
//     model and stepping outputs are not written;
//   - "GenuineIntel": function 1 gives family (bits 8-11), model (4-7), stepping (0-3),
//     MMX (feature word bit 23) and SSE (bit 25);
//   - "AuthenticAMD": the same from function 1 but SSE, then 3DNow! (extended feature
//     word bit 31) when the highest extended function is at least 0x80000001.
// Every output pointer may be null; the vendor buffer takes 12 characters and a zero;
// the fifth pointer is accepted and never written.
#include "platform/CpuId.h"

#include <cstdint>

constexpr uint32_t kCpuIdentification = 0x1;
constexpr uint32_t kCpuVendorIntel = 0x2;
constexpr uint32_t kCpuVendorAmd = 0x4;
constexpr uint32_t kCpuMmx = 0x100;
constexpr uint32_t kCpu3DNow = 0x200;
constexpr uint32_t kCpuSse = 0x400;

constexpr int32_t kCpuVendorSize = 13;

uint32_t GetCPUFeatures(const nPlatform::tCpuIdReader& reader, char* vendor, int32_t* family, int32_t* model,
                        int32_t* stepping, int32_t* reserved);

// The same over the processor this program runs on.
uint32_t GetCPUFeatures(char* vendor, int32_t* family, int32_t* model, int32_t* stepping, int32_t* reserved);
