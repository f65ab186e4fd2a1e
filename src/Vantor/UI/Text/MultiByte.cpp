/*
 * Converts text between engine strings and Windows-1252 one character at a time, with a fixed
 * buffer each way: a shared static one for narrowing and a stack one for widening.
 */
#include "Vantor/UI/Text/MultiByte.h"

#include "Vantor/Base/String/Cp1252.h"

#include <cstring>

namespace {

char gNarrow[kMultiByteBufferSize];

}  // namespace

const char* StringToMultiByte(const tString& text)
{
    const int32_t length = text.mLength();
    // The terminator needs a byte too, so 4095 characters are the most that fit.
    if (static_cast<size_t>(length) >= kMultiByteBufferSize)
        return text.mGetChars();
    const char16_t* characters = text.mGetData();
    for (int32_t i = 0; i < length; ++i)
        gNarrow[i] = static_cast<char>(NarrowCp1252(characters[i]));
    gNarrow[length] = 0;
    return gNarrow;
}

tString MultiByteToString(const char* text)
{
    if (text == nullptr)
        return tString();
    const size_t length = std::strlen(text);
    if (length >= kMultiByteBufferSize)
        return tString(text);
    char16_t wide[kMultiByteBufferSize];
    for (size_t i = 0; i < length; ++i)
        wide[i] = WidenCp1252(static_cast<unsigned char>(text[i]));
    return tString(wide, static_cast<int32_t>(length));
}
