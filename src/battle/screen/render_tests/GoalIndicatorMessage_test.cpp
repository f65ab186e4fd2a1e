// The mission scripts' goal-indicator message on the head-up display: the shown flag,
// a ship's position or a map cell's point as the goal, and what it leaves alone.
#include "battle/screen/GoalIndicatorMessage.h"

#include "battle/screen/Hud3D.h"
#include "battle/screen/testing/RenderKit.h"
#include "entity/testing/FlightTestSupport.h"
#include "network/msg/NetMsgScript.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace nGoalIndicatorMessageTest {

using namespace tState_Namespace_Tactical;
using namespace nRenderKit;

constexpr int32_t kOwn = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kCarrier = 2001;
constexpr int32_t kGoal = 2002;

// Takes the fields in one fixed order: shown flag, goal ship or -1 for a map cell, column, row,
// and last the ship whose indicator changes.
tNetMsg_kSetGoalIndicator Message(int32_t show, int32_t target, int32_t column, int32_t row, int32_t ship)
{
    tNetMsg_kSetGoalIndicator message;
    message.fShow = show;
    message.fTarget = target;
    message.fColumn = column;
    message.fRow = row;
    message.fShipId = ship;
    return message;
}

class GoalIndicatorMessage : public ::testing::Test {
protected:
    void SetUp() override
    {
        fView.mOpen(800, 600);
        fWorld.AddShip(kOwn, {0, 0, 0});
        ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kOwn));
        fCarrier = fWorld.AddShip(kCarrier, {10, 20, 0});
        fGoal = fWorld.AddShip(kGoal, {300, -40, 0});
    }
    void Handle(const tNetMsg_kSetGoalIndicator& message)
    {
        HandleSetGoalIndicator(message, fHud, fWorld.fManager, [this](int16_t column, int16_t row) {
            fCells.emplace_back(column, row);
            return fHasMap ? std::optional<tVector3>(tVector3(column * 2.0f, row * 3.0f, 0.0f)) : std::nullopt;
        });
    }

    nShipTest::tFlightWorld fWorld;
    tPassView fView;
    // Holds on to the view and the manager, so it must be declared after fWorld and fView: members
    // are constructed in declaration order.
    tKitRenderServices fServices{fView, fWorld.fManager};
    tMyHud3D fHud;
    tEntityShip* fCarrier = nullptr;
    tEntityShip* fGoal = nullptr;
    bool fHasMap = true;
    std::vector<std::pair<int16_t, int16_t>> fCells;
};

TEST_F(GoalIndicatorMessage, ShowsTheGoalOfAShipOrOfAMapCell)
{
    struct tCase {
        const char* fWhat;
        tNetMsg_kSetGoalIndicator fMessage;
        bool fHasMap;
        uint8_t fShown;
        tVector3 fPoint;
        std::vector<std::pair<int16_t, int16_t>> fCells;
    };
    const tVector3 start(5, 5, 5);
    // Target -1 selects the map cell, and cell (7, 8) becomes (14, 24, 0); with a ship target the
    // cell is never looked up. When the goal can't be found the flag is still set but the old
    // point stays. For 70000 and -70000 the cell is (32767, -32768), giving (65534, -98304, 0).
    const tCase cases[] = {
        {"a ship's position", Message(1, kGoal, 7, 8, kCarrier), true, 1, {300, -40, 0}, {}},
        {"a map cell", Message(1, -1, 7, 8, kCarrier), true, 1, {14, 24, 0}, {{7, 8}}},
        {"hidden: the goal stays", Message(0, -1, 7, 8, kCarrier), true, 0, start, {}},
        {"no such goal ship", Message(1, 12345, 7, 8, kCarrier), true, 1, start, {}},
        {"no mission map", Message(1, -1, 7, 8, kCarrier), false, 1, start, {{7, 8}}},
        {"cells beyond 16 bits saturate",
         Message(1, -1, 70000, -70000, kCarrier),
         true,
         1,
         {65534, -98304, 0},
         {{32767, -32768}}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fWhat);
        // The flag starts as the opposite of the expected value, so each case passes only if the
        // handler really writes it.
        fCarrier->fGoalIndicatorShown = c.fShown == 0 ? 1 : 0;
        fCarrier->fGoalPoint = start;
        fHasMap = c.fHasMap;
        fCells.clear();
        Handle(c.fMessage);
        EXPECT_EQ(fCarrier->fGoalIndicatorShown, c.fShown);
        EXPECT_EQ(fCarrier->fGoalPoint, c.fPoint);
        EXPECT_EQ(fCells, c.fCells);
    }
}

TEST_F(GoalIndicatorMessage, AMessageForNoShipChangesNothingAndShownGoalsDrawTheirArrows)
{
    // The target is -1, which would normally ask for a cell, yet fCells stays empty: an unknown
    // ship ends the handling before any lookup.
    Handle(Message(1, -1, 1, 1, 9999));
    Handle(Message(1, kCarrier, 0, 0, 4000));
    EXPECT_TRUE(fCells.empty());
    EXPECT_EQ(fCarrier->fGoalIndicatorShown, 0);
    EXPECT_EQ(fGoal->fGoalIndicatorShown, 0);

    // The two forms are mixed on purpose: the carrier's goal is cell (50, 0), that is (100, 0, 0),
    // and the other ship's goal is the carrier's position.
    Handle(Message(1, -1, 50, 0, kCarrier));
    Handle(Message(1, kCarrier, 0, 0, kGoal));
    fView.mForgetCalls();
    // The arrows are drawn around the player's ship, which has no goal of its own; the goals come
    // from the other ships in the manager.
    fHud.DrawGoalIndicators(*fWorld.fManager.GetPlayerShip(), &fView);
    EXPECT_EQ(fView.mCallsNamed("object").size(), 2u) << "one arrow for each ship with a goal";
    Handle(Message(0, -1, 0, 0, kCarrier));
    fView.mForgetCalls();
    // Hiding the carrier's goal removes only its arrow; the other ship's remains.
    fHud.DrawGoalIndicators(*fWorld.fManager.GetPlayerShip(), &fView);
    EXPECT_EQ(fView.mCallsNamed("object").size(), 1u);
}

}  // namespace nGoalIndicatorMessageTest
