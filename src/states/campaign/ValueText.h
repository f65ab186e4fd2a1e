#pragma once
// The text of a string value as a std::string (empty for none).
#include "Vantor/Base/String/String.h"

#include <string>

namespace nCampaignScreens {

inline std::string ValueText(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

}  // namespace nCampaignScreens
