/*
 * Turns the lobby settings into a block of bytes and back. Both functions walk the fields in the
 * same order, so a change to one needs the same change in the other.
 */
#include "network/transport/LobbySettings.h"

namespace direct_play {

using namespace nPlatform;

std::vector<uint8_t> WriteLobbySettings(const tLobbySettings& settings)
{
    tPeerWriter writer;
    writer.U32(settings.fFlags);
    WriteSessionDesc(writer, settings.fSession.fDesc, true);
    writer.Text(settings.fPlayer.fShort);
    writer.Text(settings.fPlayer.fLong);
    return std::move(writer.Bytes());
}

bool ReadLobbySettings(const void* data, uint32_t size, tLobbySettings& settings)
{
    if (data == nullptr || size > kLobbySettingsLimit)
        return false;
    tPeerReader reader(data, size);
    // Filled apart from the caller's record, which therefore stays unchanged when the block is
    // refused.
    tLobbySettings read;
    read.fFlags = reader.U32();
    if (!ReadSessionDesc(reader, read.fSession.fDesc, true))
        return false;
    read.fPlayer.fShort = reader.Text(kPeerNameLimit);
    read.fPlayer.fLong = reader.Text(kPeerNameLimit);
    if (!reader.Done())
        return false;
    settings = read;
    return true;
}

}  // namespace direct_play
