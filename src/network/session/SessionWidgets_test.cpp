#include "entity/core/EntityMgr.h"
#include "entity/testing/EntityServiceSlots.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "missions/testing/RecordingScriptNet.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/msg/NetMsgId.h"
#include "network/session/SessionProgram.h"
#include "network/testing/NetControlTestSupport.h"
#include "network/transport/NullNet.h"
#include "ui/FleetWorld.h"
#include "ui/WidgetServices.h"

#include <gtest/gtest.h>

namespace nSessionWidgetsTest {

using namespace nNetControlTest;

// The program's network control in a session of its own for the test's length.
struct tProgramSession {
    tProgramSession()
    {
        fClock.mSet(1000);
        fNull.mCreateSession("s", 0, "", 1, nullptr, 0);
        NetControl().mOpenSession(fNull, kNetConnectionNull);
    }
    ~tProgramSession() { NetControl().mCloseSession(); }

    tSteppingNetClock fClock;
    tNullNet fNull{fClock};
};

// The script manager's queue swapped for a record while the test runs.
struct tRecordedScripts {
    tRecordedScripts() : fSaved(ProgramScriptManager().Parts().fNet) { ProgramScriptManager().Parts().fNet = &fNet; }
    ~tRecordedScripts() { ProgramScriptManager().Parts().fNet = fSaved; }

    tScriptNet* fSaved;
    nScriptHostTest::tRecordingScriptNet fNet;
};

TEST(SessionWidgets, TheProgramsWorldAnswersTheWidgetsWhileBound)
{
    tProgramSession session;
    tRecordedScripts scripts;
    const int32_t speed = GameClock().GetSpeedIndex();
    ASSERT_NE(NetControl().GetSessionState(), 0u);

    BindWidgetsToProgramWorld(true);
    // The fleet rows see the program's world: its player's ship, where there is one.
    ASSERT_NE(FleetWorld(), nullptr);
    EXPECT_EQ(FleetWorld()->Ship(EntityMgr().GetPlayerShipID()).fExists, EntityMgr().GetPlayerShip() != nullptr);
    EXPECT_EQ(WidgetSessionState(), static_cast<int32_t>(NetControl().GetSessionState()));
    GameClock().SetSpeedIndex(7);
    EXPECT_EQ(WidgetGameSpeedStep(), 7);
    GameClock().SetSpeedIndex(3);
    EXPECT_EQ(WidgetGameSpeedStep(), 3);
    EXPECT_EQ(WidgetPlayerShipId(), EntityMgr().GetPlayerShipID());
    {
        // The turn-rate bar reads the world's turning-rate setting, as the ships' turns
        // do, not its time scale.
        nEntityTest::tServiceSlots clocks(EntityMgr());
        clocks.fTimeScale = [] { return 1.0f / 35.0f; };
        clocks.fTurnRate = [] { return 2.5f; };
        EXPECT_EQ(WidgetTurnRate(), 2.5f);
    }
    // An answered flashing control's event goes to every machine through the script
    // manager's queue, without delay.
    WidgetPostScriptEvent(kAnsweredFlashEvent);
    ASSERT_EQ(scripts.fNet.Ids(), std::vector<uint8_t>{tNetMsgId::kScriptEvent});
    EXPECT_EQ(scripts.fNet.fQueued[0].fPlayer, 0);
    EXPECT_EQ(scripts.fNet.fQueued[0].fDelay, -1.0);

    BindWidgetsToProgramWorld(false);
    EXPECT_EQ(FleetWorld(), nullptr);
    EXPECT_EQ(WidgetSessionState(), 0);
    EXPECT_EQ(WidgetGameSpeedStep(), 1);
    EXPECT_EQ(WidgetPlayerShipId(), -1);
    WidgetPostScriptEvent(kAnsweredFlashEvent);
    EXPECT_EQ(scripts.fNet.fQueued.size(), 1u);
    GameClock().SetSpeedIndex(speed);
}

}  // namespace nSessionWidgetsTest
