#pragma once
// Where the image loader's errors come from: every failure to read a BMP or PCX image
// is thrown as a tErrInfo located at the source kTexBmpSource and one of these lines,
// with the text beside it. The lines are fixed so that a report names the same place
// whatever the build.
#include <cstdint>

namespace nTexBmpError {

inline constexpr const char* kTexBmpSource = "common\\texBmp";

struct tSite {
    int32_t fLine;
    const char* fText;
};

// BMP headers.
inline constexpr tSite kFileHeaderShort{199, "Unable to read BITMAPFILEHEADER section, outer"};
inline constexpr tSite kNoSignature{208, "Invalid bitmap file (no 'BM' signature), inner"};
inline constexpr tSite kInfoHeaderShort{218, "Unable to read BITMAPINFOHEADER section"};
inline constexpr tSite kCompressed{226, "Unsupported bitmap compression"};
inline constexpr tSite kInfoHeaderSeek{268, "Error seeking file"};
inline constexpr tSite kBadBmpSize{284, "Invalid bitmap size"};
inline constexpr tSite kBadColourCount{292, "Invalid bitmap colour count"};

// PCX header.
inline constexpr tSite kPcxByteShort{370, "Unexpected read error"};
inline constexpr tSite kPcxPaletteShort{406, "Unexpected read error"};
inline constexpr tSite kPcxFillerShort{416, "Unexpected seek error"};
inline constexpr tSite kPcxManufacturer{425, "Invalid or unsupported PCX file"};
inline constexpr tSite kPcxVersion{429, "Invalid or unsupported PCX file"};
inline constexpr tSite kPcxEncoding{433, "Invalid or unsupported PCX file"};
inline constexpr tSite kPcxBitsPerPixel{437, "Invalid or unsupported PCX file"};
inline constexpr tSite kPcxPlanes{449, "Invalid or unsupported PCX file"};
inline constexpr tSite kPcxWidth{458, "Invalid or unsupported PCX file"};
inline constexpr tSite kPcxHeight{462, "Invalid or unsupported PCX file"};
inline constexpr tSite kPcxSize{470, "Invalid or unsupported PCX file"};
inline constexpr tSite kPcxPaletteMarker{491, "Invalid or unsupported PCX file"};

// Description and locking.
inline constexpr tSite kInitNoFile{536, "tTexBmp::mInit(): Unable to create tBasicFile object"};
inline constexpr tSite kLockNoFile{871, "tTexBmp::mLock(): Unable to create tBasicFile object"};
inline constexpr tSite kLockNoMemory{886, "Out of memory"};
inline constexpr tSite kLockBadKind{905, "Internal error"};

// BMP bits.
inline constexpr tSite kBmpPaletteSeek{644, "Error seeking file"};
inline constexpr tSite kBmpPaletteNoMemory{652, "Out of memory"};
inline constexpr tSite kBmpTriplesShort{664, "Unable to read RGBTRIPLE array"};
inline constexpr tSite kBmpQuadsShort{685, "Unable to read RGBQUAD array"};
inline constexpr tSite kBmpBitsSeek{707, "Error seeking file"};
inline constexpr tSite kBmpBitsShort{713, "Error reading BMP pixel bits"};

// PCX bits.
inline constexpr tSite kPcxBadPlanes{733, "Internal error"};
inline constexpr tSite kPcxBitsSeek{738, "Error seeking file"};
inline constexpr tSite kPcxBitsShort{760, "Unexpected read error"};
inline constexpr tSite kPcxPaletteSeek{811, "Error seeking file"};
inline constexpr tSite kPcxPaletteNoMemory{819, "Out of memory"};
inline constexpr tSite kPcxTriplesShort{827, "Unable to read RGBTRIPLE array"};

// Throws the tErrInfo of a site.
[[noreturn]] void Throw(const tSite& site);

}  // namespace nTexBmpError
