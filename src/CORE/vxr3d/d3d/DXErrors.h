#pragma once
// The DirectX side's small services: the probe of what the GL view needs, the text of
// a Direct3D failure, and an English sentence for each DirectDraw or Direct3D result
// code. Result codes keep their published 32-bit values; none of these fails.
#include <cstdint>
#include <string>

using tHResult = int32_t;

// Version numbers with the major version in bits 8 to 15: 0x600 when an OpenGL
// compatibility context of at least 2.1 can be made (what the GL view needs), 0x500
// for a lower GL, 0 for none. Trace lines go to the debugger output.
uint32_t ProbeDirectXVersion();

// "Direct3D Error <name>\nin file <file> at line <line>"; the name of a result the
// list does not hold is "Unknown Error". Built and returned, not shown.
std::string ReportD3DError(tHResult result, const char* file, int line);

// "No error." for 0; "Unrecognized error value." for a positive or unlisted value.
const char* DDErrorText(tHResult result);

// The symbolic name of a result as the error records show it ("DDERR_SURFACELOST");
// "Unknown Error" for an unlisted one, "DD_OK" for 0.
const char* DDErrorName(tHResult result);

namespace nDDErr {
constexpr tHResult Make(uint32_t code)
{
    return static_cast<tHResult>(0x88760000u + code);
}
constexpr tHResult kGeneric = static_cast<tHResult>(0x80004005u);
constexpr tHResult kInvalidParams = static_cast<tHResult>(0x80070057u);
constexpr tHResult kOutOfMemory = static_cast<tHResult>(0x8007000Eu);
constexpr tHResult kUnsupported = static_cast<tHResult>(0x80004001u);
constexpr tHResult kSurfaceLost = Make(450);
constexpr tHResult kInvalidMode = Make(120);
constexpr tHResult kNoHwnd = Make(569);
constexpr tHResult kTextureLocked = Make(727);
}  // namespace nDDErr
