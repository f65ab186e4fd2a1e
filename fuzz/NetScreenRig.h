#pragma once
// Fuzz support for the screens of the network road: the quiet screen UI and controls, a
// counting transport whose IP connection is chosen, and the given game, installed as the
// front end's services for the rig's life; and an enumerated session read from the input,
// whose settings record often names the scenario the target's catalogue knows.
#include "FuzzSupport.h"
#include "network/NetControl.h"
#include "network/testing/CountingNet.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "states/testing/QuietScreenServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nFuzz {

class tNetScreenRig {
public:
    // The transport offers its own connections.
    explicit tNetScreenRig(tFrontEndGame& game) { Install(game); }
    // The transport offers the connections named.
    tNetScreenRig(tFrontEndGame& game, std::vector<std::string> connections)
    {
        fTransport.fConnections = std::move(connections);
        Install(game);
    }
    ~tNetScreenRig()
    {
        SetFrontEndNetControl(nullptr);
        SetFrontEndGame(nullptr);
        SetScreenControls(nullptr);
        SetScreenUI(nullptr);
    }
    tNetScreenRig(const tNetScreenRig&) = delete;
    tNetScreenRig& operator=(const tNetScreenRig&) = delete;

    nScreenTest::tQuietUI fUI;
    nScreenTest::tQuietControls fControls;
    nNetControlTest::tCountingNet fTransport;
    tNetControl fNet;

private:
    void Install(tFrontEndGame& game)
    {
        fNet.mSetTransport(&fTransport);
        fNet.mConnect();
        fNet.mSelectConnection(tNetControl::kConnectionIP);
        SetScreenUI(&fUI);
        SetScreenControls(&fControls);
        SetFrontEndGame(&game);
        SetFrontEndNetControl(&fNet);
    }
};

// A session of any name, counts and data; when its data holds two bytes and its first
// is odd, its scenario id is the known one.
inline tNetSessionBase ReadSession(tReader& in, uint16_t knownScenario)
{
    tNetSessionBase session;
    session.fName = in.Text(260);
    session.fCurrentPlayers = in.U16();
    const uint16_t limit = in.U16();
    const std::size_t length = in.U8() % 24;
    std::vector<uint8_t> data = in.Bytes(length);
    if (data.size() >= 2 && (data[0] & 1) != 0) {
        data[0] = static_cast<uint8_t>(knownScenario & 0xFF);
        data[1] = static_cast<uint8_t>(knownScenario >> 8);
    }
    session.mSetLimitAndData(limit, data.data(), static_cast<uint32_t>(data.size()));
    session.fGuid.fBytes[0] = in.U8();
    return session;
}

}  // namespace nFuzz
