#pragma once
// Texts that come from other machines (campaign records, messages of the day, the
// presence service's words), made safe to show: cut to a length and stripped of '~',
// which starts a font marker in the texts they are put into.
#include "MetaClient/TextCut.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace nCampaignScreens {

constexpr std::size_t kRemoteNameLength = 64;
constexpr std::size_t kRemoteDescriptionLength = 1024;
constexpr std::size_t kRemoteMessageLength = 4096;

inline std::string CleanRemoteText(const std::string& text, std::size_t limit)
{
    std::string clean = text;
    clean.erase(std::remove(clean.begin(), clean.end(), '~'), clean.end());
    clean.erase(std::remove(clean.begin(), clean.end(), '\0'), clean.end());
    return nMetaClient::CutToBytes(clean, limit);
}

}  // namespace nCampaignScreens
