#pragma once
// A game text as the 8-bit string the scripts and their messages carry; empty when the
// text has no 8-bit form.
#include "Vantor/Base/String/String.h"

#include <string>

namespace nMissions {

inline std::string NarrowText(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

}  // namespace nMissions
