#pragma once
// The session dispatcher's player-list seam on the network control: the lobby setters
// set the control's entries, a chat line goes to its chat store, a rejection leaves the
// session for the connection and shows the state this machine chooses ("GameBrowser"
// over IPX or IP, else "GameConnections"; never a name the peer sent), a host change
// makes this machine the transport's host, and a poll from a player is answered with
// the local player's entry while the multiplayer lobby is the current state.
// Main thread only.
#include "network/session/SessionSeams.h"

#include <functional>
#include <string>

class tNetControl;

class tNetSessionPlayers final : public tSessionPlayers {
public:
    // Pushes the named game state.
    using tPushState = std::function<void(const char*)>;
    // Whether the multiplayer lobby is the current state.
    using tLobbyCurrent = std::function<bool()>;

    tNetSessionPlayers(tNetControl& net, tPushState pushState, tLobbyCurrent lobbyCurrent)
        : fNet(net),
          fPushState(std::move(pushState)),
          fLobbyCurrent(std::move(lobbyCurrent))
    {
    }

    void mSetReady(int32_t player, bool ready) override;
    void mSetTeam(int32_t player, int32_t team) override;
    void mSetTag(int32_t player, int32_t tag) override;
    void mSetRace(int32_t player, int32_t race) override;
    void mSetFleetInfo(int32_t player, int32_t value1, int32_t value2) override;
    void mSetBPVLimit(int32_t player, int32_t limit) override;
    void mSetChecksums(int32_t player, uint32_t spec, uint32_t script, uint32_t modelSize, bool compare) override;
    void mSetOptionFlag(int32_t player, uint8_t flag) override;
    bool mPlayerName(int32_t player, std::string& name) override;
    std::string mShowChat(int32_t player, const std::string& text, bool plain, int32_t colour) override;
    void mReject(const std::string& reasonKey) override;
    void mBecomeHost() override;
    void mAnswerPolling(int32_t player) override;

private:
    tNetControl& fNet;
    tPushState fPushState;
    tLobbyCurrent fLobbyCurrent;
};
