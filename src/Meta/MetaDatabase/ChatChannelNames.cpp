/*
 * Builds channel names from a channel's text and a campaign's name, and takes them apart again at
 * the first "@". The campaign's name comes from the file that two server settings point to.
 */
#include "Meta/MetaDatabase/ChatChannelNames.h"

#include "Meta/MetaDatabase/CampaignTemplate.h"
#include "common/DataStore/SettingsInstances.h"
#include "platform/FileNames.h"

namespace nChatChannelNames {

std::string GetCampaignTemplateName()
{
    std::string folder;
    std::string file;
    tServerSettings* settings = tServerSettings::Instance();
    settings->GetString(kCampaignsFolderKey, &folder);
    settings->GetString(kCampaignFileKey, &file);
    // Without a file name the join would name the folder itself.
    if (file.empty())
        return std::string();
    // The folder must end with its own separator, since the two texts are simply put together.
    // Slashes are unified before the name is resolved.
    const std::string path = nPlatform::ResolveFileName(nPlatform::ToSlashes(folder + file));
    tGFSection campaign;
    std::string name;
    if (nCampaignTemplate::ReadTemplateFile(path, &campaign))
        nCampaignTemplate::TakeTemplateText(campaign, nCampaignTemplate::kNameKey, &name);
    return name;
}

std::string Decorate(const std::string& campaign, const std::string& channel)
{
    return channel + CampaignSuffix(campaign);
}

std::string CampaignSuffix(const std::string& campaign)
{
    return "@" + campaign;
}

std::string ChannelBaseName(const std::string& name)
{
    // Without an "@" find gives npos, which substr takes as "to the end", so "Lobby" comes back
    // whole.
    return name.substr(0, name.find('@'));
}

std::string ChannelCampaignPart(const std::string& name)
{
    const std::size_t at = name.find('@');
    // Here npos would be a start position, and substr would throw, so this case is handled apart.
    return at == std::string::npos ? std::string() : name.substr(at);
}

std::string StripLeadingAt(const std::string& text)
{
    const std::size_t first = text.find_first_not_of('@');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace nChatChannelNames
