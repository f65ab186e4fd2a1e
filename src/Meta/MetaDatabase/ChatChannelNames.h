#pragma once
// Names of the campaign's chat channels: a channel's own text, "@" and the campaign's
// template name. Free functions over texts, keeping no state.
#include <string>

namespace nChatChannelNames {

inline constexpr const char* kCampaignsFolderKey = "Assets/Paths/Campaigns";
inline constexpr const char* kCampaignFileKey = "ServerSetup/Settings/CampaignFile";

// The "Name" of the campaign file named by the server settings: the campaigns folder
// and the file name joined as they stand (the folder in any spelling of slashes and
// case that names it). Empty when a key, the file or its "Name" is missing. The file
// is read again at every call; no campaign record is built.
std::string GetCampaignTemplateName();

// channel + "@" + campaign.
std::string Decorate(const std::string& campaign, const std::string& channel);
// "@" + campaign.
std::string CampaignSuffix(const std::string& campaign);
// Up to the first "@"; the whole name when it has none.
std::string ChannelBaseName(const std::string& name);
// From the first "@" on; empty when there is none.
std::string ChannelCampaignPart(const std::string& name);
// Without the run of "@" at its start.
std::string StripLeadingAt(const std::string& text);

}  // namespace nChatChannelNames
