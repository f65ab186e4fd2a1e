/*
 * Turns seeds into IRC channel names, stripping spaces last so that those in the base name and in
 * the decoration both go: a plain "Lobby Room" becomes "#LobbyRoom".
 */
#include "Meta/Servers/Chat/ChannelSeed.h"

#include "Meta/MetaDatabase/ChatChannelNames.h"

#include <algorithm>

namespace nChat {

std::string tChannelSeed::WithoutSpaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string tChannelSeed::GetName() const
{
    return WithoutSpaces("#" + fBaseName);
}

std::string tDecoratedChannelSeed::GetName() const
{
    return WithoutSpaces("#" +
                         nChatChannelNames::Decorate(nChatChannelNames::GetCampaignTemplateName(), GetBaseName()));
}

}  // namespace nChat
