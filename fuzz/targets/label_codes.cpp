// Label texts with layout codes. The input is the text as 16-bit little-endian units
// (an odd last byte is dropped); the codes are parsed in place, without a terminator,
// so a read past the text's end is caught, and the parse must describe a part of the
// text. A state label is then set from the same text: its text is what follows the
// codes.
#include "FuzzSupport.h"
#include "Vantor/Base/String/String.h"
#include "ui/LabelCodes.h"
#include "ui/StateLabels.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t count = size / 2;
    // Exactly the text's units: one past them is outside the allocation.
    auto units = std::make_unique<char16_t[]>(count == 0 ? 1 : count);
    for (size_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const auto length = static_cast<int32_t>(count);
    const tLabelCodes codes = ParseLabelCodes(count == 0 ? nullptr : units.get(), length);
    if (codes.fTextStart < 0 || codes.fTextLength < 0 || codes.fTextStart + codes.fTextLength != length ||
        static_cast<int32_t>(codes.fFontName.size()) > tLabelCodes::kMaxValue)
        std::abort();
    nFuzz::Observe(static_cast<uint64_t>(static_cast<uint32_t>(codes.fX) ^ static_cast<uint32_t>(codes.fY)));
    // The value reader from every position of the text.
    std::string value;
    for (int32_t start = 0; start < length; ++start) {
        int32_t position = start;
        ReadLabelCodeValue(units.get(), length, position, value);
        if (position < start || position > length || static_cast<int32_t>(value.size()) > tLabelCodes::kMaxValue)
            std::abort();
    }
    if (count != 0) {
        tStateLabel label;
        label.mSetFromText(tString(units.get(), length), 0x7FFF, 0x030C);
        if (label.mGetText().mLength() != codes.fTextLength || label.mGetX() != codes.fX || label.mGetY() != codes.fY)
            std::abort();
    }
    return 0;
}
