/*
 * Moves texts into and out of the fixed-size fields of the shared records.
 */
#include "missions/records/MissionSetup.h"

#include <cstring>

namespace nMissionSetup {

void StoreText(char (&field)[kTextSize], const char* text)
{
    // Stopping at 79 leaves at least one byte for the clearing below, so a terminator always
    // follows.
    const std::size_t length = text != nullptr ? strnlen(text, kTextSize - 1) : 0;
    std::memcpy(field, text != nullptr ? text : "", length);
    // Records compare their fields byte for byte, so remains of a longer earlier text would make
    // equal texts differ.
    std::memset(field + length, 0, kTextSize - length);
}

std::string_view ReadText(const char (&field)[kTextSize])
{
    return std::string_view(field, strnlen(field, kTextSize));
}

}  // namespace nMissionSetup
