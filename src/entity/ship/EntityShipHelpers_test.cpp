// The ship's mine and bomb helpers, the bay's clear when the ship dies, and the mission
// scripts' reset.
#include "entity/core/EntityMgr.h"
#include "entity/fired/Mine.h"
#include "entity/fired/Transporter.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/BoardingTestSupport.h"
#include "entity/testing/FlightTestSupport.h"
#include "entity/testing/RecordedRuns.h"
#include "network/msg/NetMsgId.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nEntityShipHelpersTest {

using namespace nShipTest;

namespace {

constexpr int32_t kShip = tFlightWorld::kLocalID;
constexpr int32_t kRemote = tFlightWorld::kRemoteID;
constexpr int32_t kMineID = 1500;

// Each test starts with one locally driven ship at (5, 6, 7) that is also the player's ship.
class ShipHelpers : public ::testing::Test {
protected:
    ShipHelpers()
    {
        fShip = fWorld.AddShip(kShip, {5, 6, 7});
        // The maker remembers only the set it made last, so this must be read before another ship
        // is added.
        fSet = fMaker.fLast;
        EXPECT_TRUE(fWorld.fManager.SetPlayersShip(kShip));
    }
    // Counts plays of the sound by the fixture's ship only, as the recorded pair holds both sound
    // and ship id.
    int32_t Played(int32_t sound) const
    {
        const auto& played = fWorld.fSound.fPlayed;
        return static_cast<int32_t>(
            std::count(played.begin(), played.end(), std::pair<int32_t, int32_t>{sound, kShip}));
    }
    // Walks the manager's whole entity list, since a beam's id is drawn at run time and the tests
    // cannot look it up. The class type check makes the static cast valid.
    std::vector<tEntity_Transporter*> Beams()
    {
        std::vector<tEntity_Transporter*> beams;
        for (tEntity* entity = fWorld.fManager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
            if (entity->GetClassType() == tEntity_Transporter::kClassType)
                beams.push_back(static_cast<tEntity_Transporter*>(entity));
        return beams;
    }
    // Null when nothing holds the id or when its holder is not a mine, so tests assert it before
    // reading.
    tEntity_Mine* Mine() { return dynamic_cast<tEntity_Mine*>(fWorld.fManager.GetEntity(kMineID)); }

    // Drawn below the world so that it outlives the ships' sets.
    tFlightMaker fMaker;
    tFlightWorld fWorld;
    tEntityShip* fShip = nullptr;
    tFlightShipSystems* fSet = nullptr;
};

TEST_F(ShipHelpers, ALaidMineWithItsBeamCarriesParentAndTypeAndPlaysItsCues)
{
    const tVector3 at{40, 0, 0};
    fShip->LayMine(at, kMineID, 2, 1);
    const std::vector<tEntity_Transporter*> beams = Beams();
    ASSERT_EQ(beams.size(), 1u);
    // The beam was allocated with a point as its end, not an entity. It starts at the ship, while
    // the mine lies at the given position.
    EXPECT_FALSE(beams[0]->EndsOnEntity());
    EXPECT_EQ(beams[0]->GetPosition(), fShip->GetPosition());
    EXPECT_GE(beams[0]->fID, 1024);
    tEntity_Mine* mine = Mine();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->GetPosition(), at);
    EXPECT_EQ(mine->GetParentID(), kShip);
    EXPECT_EQ(mine->GetType(), 2);
    // The damage follows the type: 35 for type 2 here, 10 for type 0 in the next test.
    EXPECT_EQ(mine->GetMineDamage(), 35);
    EXPECT_EQ(Played(121), 1);
    EXPECT_EQ(Played(117), 1);
    EXPECT_EQ(fWorld.fVoiceCues, std::vector<int32_t>{6});
}

TEST_F(ShipHelpers, WithoutTheBeamFlagTheMineComesAloneWithoutTheBeamSound)
{
    fShip->LayMine({40, 0, 0}, kMineID, 0, 0);
    EXPECT_TRUE(Beams().empty());
    EXPECT_EQ(Played(121), 0);
    EXPECT_EQ(Played(117), 1);
    ASSERT_NE(Mine(), nullptr);
    EXPECT_EQ(Mine()->GetMineDamage(), 10);
}

// TransportBomb hands the beam a sound of -1 and turns the mine's cues off, so neither sound nor
// voice is recorded. The 77 is the argument the method ignores.
TEST_F(ShipHelpers, ATransportedBombAlwaysShowsTheBeamAndPlaysNothing)
{
    fShip->TransportBomb(2, kMineID, {0, 30, 0}, 77);
    EXPECT_EQ(Beams().size(), 1u);
    ASSERT_NE(Mine(), nullptr);
    EXPECT_EQ(Mine()->GetParentID(), kShip);
    EXPECT_EQ(Mine()->GetType(), 2);
    EXPECT_EQ(Played(121), 0);
    EXPECT_EQ(Played(117), 0);
    EXPECT_TRUE(fWorld.fVoiceCues.empty());
}

TEST_F(ShipHelpers, ADyingShipEmptiesItsBay)
{
    tShuttleBaySystem* bay = AddShuttleBay(*fSet);
    bay->GetCraftEntry(0)->SetCount(3);
    bay->GetCraftEntry(3)->SetCount(2);
    // Destroy alone leaves the bay as it was, since the clearing hangs on the kill message. The
    // count is still 3 until RunRecorded runs the one message that was sent.
    fShip->Destroy();
    // The bay lets its craft go when the ship's kill message runs.
    EXPECT_EQ(bay->GetCraftCount(0), 3);
    EXPECT_EQ(RunRecorded(fWorld.fSent, fWorld.fManager, tNetMsgId::kKillEntity), 1);
    for (int32_t kind = 0; kind < tShuttleBaySystem::kCraftKinds; ++kind)
        EXPECT_EQ(bay->GetCraftCount(kind), 0) << kind;
}

TEST_F(ShipHelpers, TheScriptResetOpensTheFirstCraftKindAndResetsTheTrackerOnlyWhereTheShipIsDriven)
{
    tEntityShip* remote = fWorld.AddShip(kRemote, {100, 0, 0});
    for (tEntityShip* ship : {fShip, remote}) {
        auto* set = static_cast<tFlightShipSystems*>(ship->GetSystems());
        set->fHasTargetTracker = true;
        // Both bays start with a maximum of 4 and a minimum of 1, so a reset to 99999 and 0 shows
        // in both bounds.
        AddShuttleBay(*set)->GetCraftEntry(0)->SetRange(4.0f, 1);
    }
    // Clears what the setup logged, so that the only line left at the end is the local ship's
    // tracker reset.
    fMaker.fLog.clear();
    remote->ResetForScript();
    const tMinMaxFloat& untouched = remote->GetSystems()->GetShuttleBay()->GetCraftEntry(0)->Mirror();
    EXPECT_EQ(untouched.mGetMax(), 4.0f);
    EXPECT_TRUE(fMaker.fLog.empty());
    fShip->ResetForScript();
    const tMinMaxFloat& opened = fSet->GetShuttleBay()->GetCraftEntry(0)->Mirror();
    EXPECT_EQ(opened.mGetMax(), 99999.0f);
    EXPECT_EQ(opened.mGetMin(), 0.0f);
    EXPECT_EQ(fMaker.fLog, std::vector<std::string>{"tracker reset"});
}

TEST_F(ShipHelpers, TheScriptResetWithoutBayOrTrackerDoesNothing)
{
    fMaker.fLog.clear();
    fShip->ResetForScript();
    EXPECT_TRUE(fMaker.fLog.empty());
}

// Adds the sources from the weakest to the strongest, so each step must override the one before:
// own position, then order point, then target, then captain. The starting (9, 9, 9) shows that
// even the fallback writes the result.
TEST_F(ShipHelpers, TheDestinationIsTheCaptainsThenTheTargetsThenTheOrderPointThenHere)
{
    tVector3 out{9, 9, 9};
    fShip->GetDestination(out);
    EXPECT_EQ(out, tVector3(5, 6, 7));
    ASSERT_NE(fShip->GetHelm(), nullptr);
    fShip->GetHelm()->OrderMoveTo(100, 6, 7);
    fShip->GetDestination(out);
    EXPECT_EQ(out, tVector3(100, 6, 7));
    fWorld.AddShip(kShip + 1, {0, 50, 0});
    fShip->SetTargetID(kShip + 1);
    fShip->GetDestination(out);
    EXPECT_EQ(out, tVector3(0, 50, 0));
    fWorld.fSlots.fCaptainDestination = [](const tEntity&, tVector3& to) {
        to = {1, 2, 3};
        return true;
    };
    // The captain's destination is now on offer, but the target still wins until the ship is AI
    // controlled.
    fShip->GetDestination(out);
    EXPECT_EQ(out, tVector3(0, 50, 0));
    fShip->SetAIControlled(true);
    fShip->GetDestination(out);
    EXPECT_EQ(out, tVector3(1, 2, 3));
}

TEST_F(ShipHelpers, TheOrderHeadingOfAMoveToIsItsBearingAgainstTheHeading)
{
    tVector3 point;
    bool ordered = true;
    fShip->GetControlOrder(point, ordered);
    EXPECT_FALSE(ordered);
    EXPECT_EQ(fShip->GetOrderHeading(), fShip->GetControllerHeading(false));
    // A heading other than zero makes the subtraction in the last check count. The order point
    // differs from the ship's position only by 100 in y.
    fShip->SetHeading(1000);
    ASSERT_NE(fShip->GetHelm(), nullptr);
    fShip->GetHelm()->OrderMoveTo(5, 106, 7);
    fShip->GetControlOrder(point, ordered);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(point, tVector3(5, 106, 7));
    const int32_t bearing = fWorld.fManager.RelativeBearingToPoint(fShip, 5, 106, 7);
    EXPECT_EQ(fShip->GetOrderHeading(), 1000 - bearing);
}

// This ship is built directly and not through the world's AddShip, and has no helm. Both outputs
// start with other values, which proves that GetControlOrder clears the flag and zeroes the point
// rather than leaving them alone.
TEST_F(ShipHelpers, AShipWithoutHelmHasNoOrder)
{
    auto* bare = new tEntityShip(fWorld.fManager);
    bare->fID = kShip + 2;
    ASSERT_TRUE(fWorld.fManager.AddEntity(bare));
    tVector3 point{1, 1, 1};
    bool ordered = true;
    bare->GetControlOrder(point, ordered);
    EXPECT_FALSE(ordered);
    EXPECT_EQ(point, tVector3(0, 0, 0));
}

// The log must hold exactly one line per call, in call order, so a pass-through that called the
// set twice or not at all would fail here. The controller flag goes to the helm and leaves no line
// in the log, so it is read back there.
TEST_F(ShipHelpers, ThePassThroughsMakeOneCallOfTheSetOrTheHelm)
{
    fMaker.fLog.clear();
    fShip->SetSystemsFlag(1);
    fShip->FireWeapons(1, 1);
    fShip->SetSystemsFlag(0);
    EXPECT_EQ(fMaker.fLog, (std::vector<std::string>{"select 1", "fire 1 1", "select 0"}));
    EXPECT_EQ(fShip->GetSystemsValue(), 1 << 24);
    ASSERT_NE(fShip->GetHelm(), nullptr);
    EXPECT_FALSE(fShip->GetHelm()->GetFlag());
    fShip->SetControllerFlag(1);
    EXPECT_TRUE(fShip->GetHelm()->GetFlag());
    fShip->SetControllerFlag(0);
    EXPECT_FALSE(fShip->GetHelm()->GetFlag());
}

TEST_F(ShipHelpers, ThePassThroughsOfAShipWithoutSetOrHelmDoNothing)
{
    // Must be set before the ship is made, so that the maker hands out no set. The two asserts
    // below confirm that set and helm are really missing, without which the calls would prove
    // nothing about the null paths. The getters then answer 0.
    fMaker.fNoSet = true;
    auto* bare = new tEntityShip(fWorld.fManager);
    bare->fID = kShip + 3;
    ASSERT_TRUE(fWorld.fManager.AddEntity(bare));
    ASSERT_EQ(bare->GetSystems(), nullptr);
    ASSERT_EQ(bare->GetHelm(), nullptr);
    bare->SetSystemsFlag(1);
    bare->FireWeapons(1, 1);
    bare->SetControllerFlag(1);
    EXPECT_EQ(bare->GetSystemsValue(), 0);
    EXPECT_EQ(bare->GetHealth(), 0);
}

}  // namespace

}  // namespace nEntityShipHelpersTest
