#pragma once
// The lobby's screen tests: the front end's recording screen, the lobby's services over
// real records, a test clipboard, and the session of the lobby's machines, in which the
// lobby runs on one of them.
#include "app/GameStateMgr.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgSession.h"
#include "platform/ClipboardText.h"
#include "states/ConnectionParts.h"
#include "states/Multiplayer.h"
#include "states/testing/MultiplayerTestSupport.h"
#include "states/testing/NetworkGameTestSupport.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace nMultiplayerTest {

using tState_Namespace_Multiplayer::tState_Multiplayer;

class tLobbyClipboard : public nPlatform::tClipboardSource {
public:
    bool GetText(std::string& utf8) override
    {
        utf8 = fText;
        return true;
    }
    bool SetText(const std::string& utf8) override
    {
        fText = utf8;
        return true;
    }
    std::string fText;
};

class LobbyScreenTest : public nScreenTest::ScreenTest {
protected:
    void SetUp() override
    {
        nScreenTest::ScreenTest::SetUp();
        nMultiplayerTest::LoadLobbyShipTable();
        fGame.fMissions = {ClashMission()};
        SetMultiplayerServices(&fServices);
        nPlatform::SetClipboardSource(&fClipboard);
    }
    void TearDown() override
    {
        nPlatform::SetClipboardSource(nullptr);
        SetMultiplayerServices(nullptr);
        fNetwork.reset();
        fSettings.reset();
        ShipSpecManager().Reset();
        nScreenTest::ScreenTest::TearDown();
    }
    // The session of n machines; the lobby runs on machine `at` (0 the host).
    void Join(std::size_t machines, std::size_t at, const tNetControl::tSessionParams& params = ClashRecord())
    {
        fNetwork = std::make_unique<tLobbyNetwork>(machines, params);
        ASSERT_TRUE(fNetwork->mOpen());
        fAt = at;
        SetFrontEndNetControl(&Here().fNet);
        fServices.fPlayer.SetPlayersNetID(static_cast<int32_t>(at) + 1);
    }
    void Settings(const std::string& text) { fSettings.emplace(text); }
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("multiplayer"));
        Step();
    }
    // The others run what was sent; the lobby takes a frame.
    void Step()
    {
        if (fNetwork)
            fNetwork->Run();
        Frame();
        if (fNetwork)
            fNetwork->Run();
    }
    void Do(uint32_t code)
    {
        Command(code);
        Step();
    }
    // A box the player clicked to that value, then its command.
    void Click(int32_t id, int32_t value)
    {
        fControls.mSetControlValue(id, value);
        Do(static_cast<uint32_t>(id));
    }
    tLobbyMachine& Here() { return (*fNetwork)[fAt]; }
    tLobbyMachine& Machine(std::size_t i) { return (*fNetwork)[i]; }
    tState_Multiplayer& Lobby() { return tState_Multiplayer::Instance(); }
    int32_t Value(uint32_t id) { return fControls.mGetControlValue(static_cast<int32_t>(id)); }
    bool Shown(uint32_t id)
    {
        const auto found = fControls.fShownControls.find(static_cast<int32_t>(id));
        return found != fControls.fShownControls.end() && found->second;
    }

    tLobbyServices fServices;
    tLobbyClipboard fClipboard;
    std::optional<nNetworkGameTest::tSettings> fSettings;
    std::unique_ptr<tLobbyNetwork> fNetwork;
    std::size_t fAt = 0;
    nShellTest::tRecordingState fMenu{"TestMenu", nullptr};
    nShellTest::tRecordingState fBrowserState{"GameBrowser", nullptr};
};

}  // namespace nMultiplayerTest
