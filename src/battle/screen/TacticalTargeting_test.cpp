/*
 * Runs the targeting commands by their codes against a fake entity list and checks the messages,
 * camera moves, take-overs and script notices they leave behind. The fixture installs services
 * that hold the fake world, and the commands reach it through the battle state. A queued message
 * does not change the fake list, so a target changes here only when a test writes it. The fake
 * world takes FindCandidate from the base class, so it is that walk by IDs which the cycling tests
 * cover.
 */
#include "battle/screen/TacticalTargeting.h"

#include "app/GameStateMgr.h"
#include "battle/screen/StateTactical.h"
#include "battle/screen/testing/BattleKit.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace nTacticalTargetingTest {

using namespace tState_Namespace_Tactical;
using nBattleKit::tBattleKit;

constexpr int32_t kOwn = 100;

// Left at its defaults an entity is a targetable, visible ship 1000 away with relation 0, which
// the searches count neither as friend nor as foe; the tables below name only what differs.
struct tFakeEntity {
    int32_t fId = -1;
    bool fShip = true;
    int32_t fRelation = 0;
    int32_t fVisibility = 0;
    bool fWeapon = false;
    bool fTargetable = true;
    bool fPlanet = false;
    bool fWarpedOut = false;
    int32_t fTarget = -1;
    float fDistance = 1000.0f;
    bool fJumpable = false;
};

// The entity list in its order; the player's ship is kOwn when listed and fHasShip.
class tFakeTargetingWorld final : public tTargetingWorld {
public:
    // A set flag is not enough: the ship also has to be in the list, so a list that leaves out 100
    // means no player's ship.
    int32_t PlayerShipId() const override { return fHasShip && mFind(kOwn) != nullptr ? kOwn : -1; }
    int32_t FirstId() const override { return fList.empty() ? -1 : fList.front().fId; }
    int32_t LastId() const override { return fList.empty() ? -1 : fList.back().fId; }
    int32_t NextId(int32_t id) const override { return mNeighbour(id, 1); }
    int32_t PreviousId(int32_t id) const override { return mNeighbour(id, -1); }
    bool Exists(int32_t id) const override { return mFind(id) != nullptr; }
    bool IsShip(int32_t id) const override { return mFind(id) != nullptr && mFind(id)->fShip; }
    bool IsPlanet(int32_t id) const override { return mFind(id) != nullptr && mFind(id)->fPlanet; }
    bool IsWeapon(int32_t id) const override { return mFind(id) != nullptr && mFind(id)->fWeapon; }
    bool IsTargetable(int32_t id) const override { return mFind(id) != nullptr && mFind(id)->fTargetable; }
    bool HasWarpedOut(int32_t id) const override { return mFind(id) != nullptr && mFind(id)->fWarpedOut; }
    int32_t TargetOf(int32_t id) const override { return mFind(id) != nullptr ? mFind(id)->fTarget : -1; }
    int32_t VisibilityToPlayer(int32_t id) const override
    {
        return mFind(id) != nullptr ? mFind(id)->fVisibility : kHiddenVisibility;
    }
    int32_t RelationToPlayer(int32_t id) const override { return mFind(id) != nullptr ? mFind(id)->fRelation : 0; }
    float SurfaceDistanceToPlayer(int32_t id) const override
    {
        return mFind(id) != nullptr ? mFind(id)->fDistance : -1.0f;
    }
    bool IsJumpableTeamShip(int32_t id) const override { return mFind(id) != nullptr && mFind(id)->fJumpable; }
    bool IsShiftDown() const override { return fShift; }
    bool IsKeyDown(int32_t key) const override { return fKeys.count(key) != 0; }

    tFakeEntity* mFind(int32_t id)
    {
        for (tFakeEntity& entity : fList)
            if (entity.fId == id)
                return &entity;
        return nullptr;
    }
    const tFakeEntity* mFind(int32_t id) const { return const_cast<tFakeTargetingWorld*>(this)->mFind(id); }

    std::vector<tFakeEntity> fList;
    bool fHasShip = true;
    bool fShift = false;
    std::set<int32_t> fKeys;

private:
    int32_t mNeighbour(int32_t id, int32_t step) const
    {
        for (size_t i = 0; i < fList.size(); ++i)
            if (fList[i].fId == id) {
                // A step of -1 becomes the largest size_t and the sum wraps round: from index 3 it
                // gives 2, from index 0 it gives the largest value, which is not below size(), so
                // the front has no neighbour before it and the answer is -1.
                const size_t next = i + static_cast<size_t>(step);
                return next < fList.size() ? fList[next].fId : -1;
            }
        return -1;
    }
};

class tFollowCamera final : public nBattleKit::tKitCamera {
public:
    void SetFollowID(int32_t id) override { fFollow = id; }
    int32_t GetFollowID() const override { return fFollow; }
    // -1 names no entity, so stepping a camera that was never set takes the path for a followed
    // ship that is gone.
    int32_t fFollow = -1;
};

// The call log belongs to the services, not to the interface, because the interface is handed over
// through a unique_ptr and the test reads the log from outside.
class tSlidingInterface final : public tTacticalInterface {
public:
    explicit tSlidingInterface(std::vector<std::string>* calls) : fCalls(calls) {}
    void SlideOut() override { fCalls->push_back("slide out"); }
    void LockPanelsOut() override { fCalls->push_back("lock out"); }
    std::vector<std::string>* fCalls;
};

class tTargetingServices final : public nBattleKit::tKitServices {
public:
    tTargetingWorld& mTargetingWorld() override { return fWorld; }
    bool mIsObserverMode() override { return fObserverMode; }
    tBattleCamera& mCamera() override { return fFollowCamera; }
    std::unique_ptr<tTacticalInterface> mCreateInterface(tState_Tactical&) override
    {
        return std::make_unique<tSlidingInterface>(&fInterfaceCalls);
    }
    tFakeTargetingWorld fWorld;
    bool fObserverMode = false;
    tFollowCamera fFollowCamera;
    std::vector<std::string> fInterfaceCalls;
};

// The battle's list: an ally, an enemy, the own ship, a hidden enemy, a wreck, a planet,
// a warped-out ship, a seeking weapon aimed at the own ship and a neutral ship.
std::vector<tFakeEntity> BattleList()
{
    // The order matters as much as the values: without a target the cycling starts at entry 2, the
    // own ship. Relation 2 is a friend, 5 and 6 are foes and 4 is neither; 103 is the nearest
    // hostile ship but hidden, which tells the nearest search from the cycling.
    std::vector<tFakeEntity> list(9);
    list[0] = {.fId = 101, .fRelation = 2};
    list[1] = {.fId = 102, .fRelation = 5, .fDistance = 500.0f};
    list[2] = {.fId = kOwn, .fRelation = 1};
    list[3] = {.fId = 103, .fRelation = 6, .fVisibility = 13, .fDistance = 10.0f};
    list[4] = {.fId = 104, .fShip = false, .fTargetable = false};
    list[5] = {.fId = 105, .fRelation = 4, .fPlanet = true};
    list[6] = {.fId = 106, .fRelation = 5, .fWarpedOut = true, .fDistance = 700.0f};
    list[7] = {.fId = 107, .fShip = false, .fRelation = 5, .fWeapon = true, .fTarget = kOwn, .fDistance = 50.0f};
    list[8] = {.fId = 108, .fRelation = 4};
    return list;
}

class TacticalTargeting : public tBattleKit {
protected:
    void SetUp() override
    {
        tBattleKit::SetUp();
        SetBattleScreenServices(&fTargeting);
        fTargeting.fWorld.fList = BattleList();
    }
    tFakeTargetingWorld& World() { return fTargeting.fWorld; }
    tFakeEntity& Own() { return *World().mFind(kOwn); }
    // Also asserts that the command lets the frame's later ones go on. A test that expects a
    // refusal uses Dispatch and judges the answer itself.
    void Run(uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        EXPECT_TRUE(State().Dispatch(event));
    }
    bool Dispatch(uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        return State().Dispatch(event);
    }
    // 28 and 250 are written out here, not shared with the code under test, so a change to the
    // message there shows up as a failure.
    static tBattleNetMessage Select(int32_t target) { return {28, kOwn, 250.0, {target}}; }
    std::vector<tBattleNetMessage>& Messages() { return fTargeting.fMessages; }

    tTargetingServices fTargeting;
};

struct tCycleCase {
    const char* fName;
    uint32_t fCode;
    bool fShift;
    int32_t fCurrent;
    int32_t fExpected;  // -2: no message
};

TEST_F(TacticalTargeting, CyclingQueuesTheNextAcceptedEntityAndWraps)
{
    // Trace of the second case: nothing comes before 101, so the first search starts at -1 and
    // fails, and the second starts at the last entity, 108, a visible ship. In the third the walk
    // leaves 100 and passes 103 (visibility 13) and 104 (untargetable) before it takes the planet
    // 105, which counts as a ship.
    const tCycleCase cases[] = {
        {"any kind, no target: back from the own ship", 0x10014, false, -1, 102},
        {"any kind from the first entity wraps to the last", 0x10014, false, 101, 108},
        {"any kind forwards skips hidden and untargetable", 0x10014, true, -1, 105},
        {"any kind forwards from the planet takes the next ship", 0x10014, true, 105, 106},
        {"a target that is gone starts at the own ship", 0x10014, false, 999, 102},
        {"ally forwards wraps to the first", 0x10015, false, -1, 101},
        {"ally backwards finds the one before", 0x10015, true, -1, 101},
        {"enemy forwards from the enemy skips the hidden one", 0x10016, false, 102, 106},
        {"enemy backwards from the neutral ship", 0x10016, true, 108, 106},
        {"enemy backwards from the warped-out ship skips the hidden one", 0x10016, true, 106, 102},
        {"enemy forwards from the last enemy wraps", 0x10016, false, 106, 102},
    };
    for (const tCycleCase& c : cases) {
        SCOPED_TRACE(c.fName);
        Messages().clear();
        World().fShift = c.fShift;
        Own().fTarget = c.fCurrent;
        Run(c.fCode);
        if (c.fExpected == -2)
            EXPECT_TRUE(Messages().empty());
        else
            EXPECT_EQ(Messages(), std::vector<tBattleNetMessage>{Select(c.fExpected)});
        EXPECT_EQ(Own().fTarget, c.fCurrent) << "the target changes only through the message";
    }
}

TEST_F(TacticalTargeting, RelationsSortCandidatesIntoFriendsAndFoes)
{
    // relation, accepted as an ally, accepted as an enemy
    const int32_t cases[][3] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 0, 0}, {5, 0, 1}, {6, 0, 1}, {7, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        // With one other entity the walk forward can only end at 101, so the number of messages is
        // 1 or 0 by relation alone: 3 is the last friendly value, 4 belongs to neither side.
        World().fList = {{.fId = kOwn, .fRelation = 1}, {.fId = 101, .fRelation = c[0]}};
        Messages().clear();
        Run(0x10015);
        EXPECT_EQ(Messages().size(), static_cast<size_t>(c[1]));
        Messages().clear();
        Run(0x10016);
        EXPECT_EQ(Messages().size(), static_cast<size_t>(c[2]));
    }
}

TEST_F(TacticalTargeting, OnlyHiddenEnemiesKeepTheTarget)
{
    // The target 105 is not in this list, so the search starts at the own ship; with Shift and
    // without, the two passes meet both hidden foes and nothing is sent.
    World().fList = {{.fId = 101, .fRelation = 5, .fVisibility = 13},
                     {.fId = kOwn, .fRelation = 1, .fTarget = 105},
                     {.fId = 102, .fRelation = 6, .fVisibility = 13}};
    Run(0x10016);
    World().fShift = true;
    Run(0x10016);
    EXPECT_TRUE(Messages().empty());
    // Visibility 12 is still seen.
    World().mFind(102)->fVisibility = 12;
    // Shift is still held: backwards from 100 comes 101, still hidden, then the wrapped search
    // starts at 102 and takes it, as 12 is below 13.
    Run(0x10016);
    EXPECT_EQ(Messages(), std::vector<tBattleNetMessage>{Select(102)});
}

TEST_F(TacticalTargeting, NearestEnemyAndSeekingWeaponWithinRange)
{
    struct tCase {
        const char* fName;
        bool fShift;
        uint32_t fCode;
        std::vector<tFakeEntity> fExtra;
        int32_t fExpected;  // -2: no message
    };
    // fExtra is added behind the standard list. There 103 at 10 beats 102 at 500 and 106 at 700,
    // until 109 at 5 comes in. Weapon 107 at 50 aims at the own ship, relation 1; 110 at 1 is
    // nearer, but counts only when it is targetable and its own target is a friend, as 101 with
    // relation 2 is.
    const tCase cases[] = {
        {"the nearest hostile ship, hidden or not", false, 0x10017, {}, 103},
        {"a nearer enemy wins", false, 0x10017, {{.fId = 109, .fRelation = 5, .fDistance = 5.0f}}, 109},
        {"the weapon aimed at us", false, 0x10018, {}, 107},
        {"a nearer weapon aimed at the enemy does not count",
         false,
         0x10018,
         {{.fId = 110, .fShip = false, .fRelation = 5, .fWeapon = true, .fTarget = 102, .fDistance = 1.0f}},
         107},
        {"an untargetable weapon does not count",
         false,
         0x10018,
         {{.fId = 110, .fShip = false, .fWeapon = true, .fTargetable = false, .fTarget = kOwn, .fDistance = 1.0f}},
         107},
        {"a weapon aimed at an ally counts",
         false,
         0x10018,
         {{.fId = 110, .fShip = false, .fWeapon = true, .fTarget = 101, .fDistance = 1.0f}},
         110},
        {"with Shift the search sets nothing", true, 0x10018, {}, -2},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        World().fList = BattleList();
        World().fList.insert(World().fList.end(), c.fExtra.begin(), c.fExtra.end());
        World().fShift = c.fShift;
        Messages().clear();
        Run(c.fCode);
        if (c.fExpected == -2)
            EXPECT_TRUE(Messages().empty());
        else
            EXPECT_EQ(Messages(), std::vector<tBattleNetMessage>{Select(c.fExpected)});
    }
    // Nothing at 100000 or beyond.
    World().fShift = false;
    // The limit itself is excluded, as a distance must be less than 100000 to replace the starting
    // value: 100000 gives no message, 99999 does.
    World().fList = {{.fId = kOwn, .fRelation = 1}, {.fId = 102, .fRelation = 5, .fDistance = 100000.0f}};
    Messages().clear();
    Run(0x10017);
    EXPECT_TRUE(Messages().empty());
    World().mFind(102)->fDistance = 99999.0f;
    Run(0x10017);
    EXPECT_EQ(Messages(), std::vector<tBattleNetMessage>{Select(102)});
}

TEST_F(TacticalTargeting, DeselectRememberAndRecall)
{
    Own().fTarget = 102;
    Run(0x10019);
    // The recall run starts at 0x100E5, so 0x100E7 reads index 2, which still holds -1 and
    // therefore sends what the deselect before it sent.
    Run(0x100E7);  // slot 3 was never set
    EXPECT_EQ(Messages(), (std::vector<tBattleNetMessage>{Select(-1), Select(-1)}));
    Run(0x100E2);  // remember 102 in slot 2
    // Changed by hand, since the queued messages do not reach the fake list and a second remember
    // would store 102 again.
    Own().fTarget = 108;
    Run(0x100E4);  // remember 108 in slot 4
    EXPECT_EQ(State().GetRememberedTarget(1), 102);
    EXPECT_EQ(State().GetRememberedTarget(3), 108);
    EXPECT_EQ(State().GetRememberedTarget(4), -1);
    Messages().clear();
    Run(0x100E6);
    Run(0x100E8);
    EXPECT_EQ(Messages(), (std::vector<tBattleNetMessage>{Select(102), Select(108)}));
}

TEST_F(TacticalTargeting, WithoutAShipNothingIsSent)
{
    World().fHasShip = false;
    // The commands that cycle, search, clear, remember or recall all stop at an own ID of -1. As
    // the services are not in observer mode either, the camera is not stepped.
    for (uint32_t code : {0x10014u, 0x10015u, 0x10016u, 0x10017u, 0x10018u, 0x10019u, 0x100E1u, 0x100E5u})
        Run(code);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(fTargeting.fFollowCamera.fFollow, -1);
    EXPECT_FALSE(State().IsObserver());
}

TEST_F(TacticalTargeting, AWarpedOutShipOrAnObserverStepsTheCamera)
{
    Own().fWarpedOut = true;
    Run(0x10014);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(fTargeting.fFollowCamera.fFollow, 101);
    EXPECT_TRUE(State().IsObserver());
    // Now there is no ship but observer mode: the command steps from 101 to the next entity, 102,
    // which is a ship and has not warped out.
    World().fHasShip = false;
    fTargeting.fObserverMode = true;
    Run(0x10016);
    EXPECT_EQ(fTargeting.fFollowCamera.fFollow, 102);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TacticalTargeting, ObservedShipSteps)
{
    struct tCase {
        const char* fName;
        std::vector<tFakeEntity> fList;
        int32_t fFollowed;
        int32_t fExpected;
        bool fSlides;
        bool fObserver;
    };
    // Traced from 101: 104 is no ship and is passed over, 102 is taken. From 102 the next entity
    // is 106, which has warped out, so the walk ends there and 108 is not reached. From 108 the
    // list ends and the search starts over, where the planet 105 is passed over for 101.
    const std::vector<tFakeEntity> list = {{.fId = 105, .fPlanet = true},    {.fId = 101},
                                           {.fId = 104, .fShip = false},     {.fId = 102},
                                           {.fId = 106, .fWarpedOut = true}, {.fId = 108}};
    const tCase cases[] = {
        {"the followed ship is gone: the first ship that is no planet", list, 999, 101, true, true},
        {"following the player's ship that is gone", list, -1, 101, true, true},
        {"the next ship, past what is no ship", list, 101, 102, false, false},
        {"a warped-out entity next: the camera stays", list, 102, 102, false, false},
        {"the last ship: back to the first", list, 108, 101, false, true},
        {"no ship at all: only the flag",
         {{.fId = 104, .fShip = false}, {.fId = 105, .fPlanet = true}},
         999,
         999,
         true,
         true},
    };
    // The slide calls are made only on an existing interface, so the battle is entered first to
    // have one created.
    EnterBattle();
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        // Following the first ship raises the flag and stepping does not lower it again, so each
        // case starts from false.
        State().SetObserver(false);
        World().fList = c.fList;
        World().fHasShip = false;
        fTargeting.fFollowCamera.fFollow = c.fFollowed;
        fTargeting.fInterfaceCalls.clear();
        State().FollowNextObservedShip();
        EXPECT_EQ(fTargeting.fFollowCamera.fFollow, c.fExpected);
        EXPECT_EQ(fTargeting.fInterfaceCalls,
                  c.fSlides ? (std::vector<std::string>{"slide out", "lock out"}) : std::vector<std::string>{});
        EXPECT_EQ(State().IsObserver(), c.fObserver);
    }
}

TEST_F(TacticalTargeting, PickTakesTheMarkerFirstOrBindsTheEditor)
{
    fTargeting.fGameRunning = true;
    EnterBattle();
    Frame();
    ASSERT_TRUE(State().IsActive());
    // The mouse at 50, 60 lies in both rectangles set below, so the marker's 102 has to win over
    // the entity's 108.
    fTargeting.fMouseX = 50;
    fTargeting.fMouseY = 60;
    fTargeting.fEntities[108] = {};
    State().mEntityRects() = {{40, 50, 70, 80, 55, 65, 108}};
    State().mMarkerRects() = {{45, 55, 60, 70, 52, 62, 102}};
    Queue(0x10027);
    Frame();
    EXPECT_EQ(Messages(), std::vector<tBattleNetMessage>{Select(102)});
    // Without the marker the entity under the mouse.
    State().mMarkerRects().Clear();
    Messages().clear();
    Queue(0x10027);
    Frame();
    EXPECT_EQ(Messages(), std::vector<tBattleNetMessage>{Select(108)});
    // An untargetable entity or the own ship is not picked.
    Messages().clear();
    // A marker record is used as it is found: when its entity is turned down, the pick ends and
    // does not try the entity record instead. 104 fails as untargetable, 100 because it is the own
    // ship.
    for (int32_t id : {104, kOwn}) {
        State().mMarkerRects() = {{45, 55, 60, 70, 52, 62, id}};
        Queue(0x10027);
        Frame();
    }
    EXPECT_TRUE(Messages().empty());
    // With key 32 held the editor takes the entity and its scene is shown.
    World().fKeys = {32};
    State().mMarkerRects() = {{45, 55, 60, 70, 52, 62, 102}};
    Queue(0x10027);
    Frame();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(State().GetEditorEntityId(), 102);
    EXPECT_EQ(fTargeting.fScenes.back(), "show entityopts");
}

constexpr uint32_t kFleetShip1 = 0x100E9;
constexpr uint32_t kQuickJump = 0x10077;
constexpr int32_t kTakenOver = 0x20000;

TEST_F(TacticalTargeting, AFleetShipIsTakenOverAndGivenTheFormerShipAsTarget)
{
    struct tCase {
        const char* fName;
        std::vector<int32_t> fFleet;
        uint32_t fCode;
        int32_t fNewTarget;  // of ship 101
        bool fHasShip;
        bool fAnswer;  // of the entity manager
        bool fGoesOn;  // the Update goes on
        // The ships asked for, not those obtained: the refused take-over still expects 101 here,
        // but neither message nor notice.
        std::vector<int32_t> fTaken;
        std::vector<tBattleNetMessage> fMessages;
        std::vector<std::array<int32_t, 3>> fNotices;
    };
    // The code's offset from kFleetShip1 is the index into fFleet, so kFleetShip1 + 2 with {100,
    // 108, 101} means 101. An index beyond the fleet lets the frame go on, whereas the own ship or
    // an ID that is no ship ends it. The former ship becomes the target only when there is one and
    // 101 has none of its own.
    const tCase cases[] = {
        {"a one-ship fleet has no second ship", {kOwn}, kFleetShip1 + 1, -1, true, true, true, {}, {}, {}},
        {"the second ship without a target takes the former one",
         {kOwn, 101},
         kFleetShip1 + 1,
         -1,
         true,
         true,
         true,
         {101},
         {{28, 101, 250.0, {kOwn}}},
         {{kOwn, kTakenOver, 101}}},
        {"a target of its own is kept",
         {kOwn, 101},
         kFleetShip1 + 1,
         102,
         true,
         true,
         true,
         {101},
         {},
         {{kOwn, kTakenOver, 101}}},
        {"the third ship",
         {kOwn, 108, 101},
         kFleetShip1 + 2,
         -1,
         true,
         true,
         true,
         {101},
         {{28, 101, 250.0, {kOwn}}},
         {{kOwn, kTakenOver, 101}}},
        {"the own ship leaves the Update", {kOwn, 101}, kFleetShip1, -1, true, true, false, {}, {}, {}},
        {"an entry naming no entity leaves the Update",
         {kOwn, 999},
         kFleetShip1 + 1,
         -1,
         true,
         true,
         false,
         {},
         {},
         {}},
        {"an entry naming no ship leaves the Update", {kOwn, 104}, kFleetShip1 + 1, -1, true, true, false, {}, {}, {}},
        {"without a player's ship: no target, no event",
         {kOwn, 101},
         kFleetShip1 + 1,
         -1,
         false,
         true,
         true,
         {101},
         {},
         {}},
        {"a ship the manager refuses changes nothing",
         {kOwn, 101},
         kFleetShip1 + 1,
         -1,
         true,
         false,
         true,
         {101},
         {},
         {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        World().fList = BattleList();
        World().fHasShip = c.fHasShip;
        World().mFind(101)->fTarget = c.fNewTarget;
        fTargeting.fFleet = c.fFleet;
        fTargeting.fTakeOverAnswer = c.fAnswer;
        fTargeting.fPlayersShips.clear();
        fTargeting.fScriptNotices.clear();
        Messages().clear();
        EXPECT_EQ(Dispatch(c.fCode), c.fGoesOn);
        EXPECT_EQ(fTargeting.fPlayersShips, c.fTaken);
        EXPECT_EQ(Messages(), c.fMessages);
        EXPECT_EQ(fTargeting.fScriptNotices, c.fNotices);
    }
}

TEST_F(TacticalTargeting, TheCommandsAfterAFailedTakeOverWaitForTheNextFrame)
{
    fTargeting.fGameRunning = true;
    EnterBattle();
    Frame();
    ASSERT_TRUE(State().IsActive());
    fTargeting.fFleet = {kOwn, 101};
    // Entry 0 of the fleet is the own ship, so this command answers false and the deselect queued
    // behind it has to wait; the second Frame runs it and sends Select(-1).
    Queue(kFleetShip1);
    Queue(0x10019);
    Frame();
    EXPECT_TRUE(Messages().empty());
    Frame();
    EXPECT_EQ(Messages(), std::vector<tBattleNetMessage>{Select(-1)});
}

TEST_F(TacticalTargeting, QuickJumpTakesOverTheTargetedShipOfTheOwnTeam)
{
    struct tCase {
        const char* fName;
        int32_t fOwnTarget;
        bool fJumpable;
        int32_t fItsTarget;  // of ship 101
        bool fHasShip;
        std::vector<int32_t> fTaken;
        std::vector<tBattleNetMessage> fMessages;
    };
    // A ship taken over by the jump gets a message in either case: its own target 102 again, or
    // 100 when it had -1. A missing target, the weapon 107 and the gone 999 all fail the ship test
    // before a take-over is asked for.
    const tCase cases[] = {
        {"without a target it takes the former ship", 101, true, -1, true, {101}, {{28, 101, 250.0, {kOwn}}}},
        {"its own target is set again", 101, true, 102, true, {101}, {{28, 101, 250.0, {102}}}},
        {"a ship the player may not jump to", 101, false, -1, true, {}, {}},
        {"no target", -1, true, -1, true, {}, {}},
        {"a target that is no ship", 107, true, -1, true, {}, {}},
        {"a target that is gone", 999, true, -1, true, {}, {}},
        {"no player's ship", 101, true, -1, false, {}, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.fName);
        World().fList = BattleList();
        World().fHasShip = c.fHasShip;
        Own().fTarget = c.fOwnTarget;
        World().mFind(101)->fJumpable = c.fJumpable;
        World().mFind(101)->fTarget = c.fItsTarget;
        // 107 is made jumpable too, so that only the ship test can turn it down.
        World().mFind(107)->fJumpable = c.fJumpable;
        fTargeting.fPlayersShips.clear();
        fTargeting.fScriptNotices.clear();
        Messages().clear();
        Run(kQuickJump);
        EXPECT_EQ(fTargeting.fPlayersShips, c.fTaken);
        EXPECT_EQ(Messages(), c.fMessages);
        using tNotices = std::vector<std::array<int32_t, 3>>;
        const tNotices notices = c.fTaken.empty() ? tNotices{} : tNotices{{kOwn, kTakenOver, 101}};
        EXPECT_EQ(fTargeting.fScriptNotices, notices);
    }
    // A ship the manager refuses: no target order, no event.
    World().fList = BattleList();
    World().fHasShip = true;
    Own().fTarget = 101;
    World().mFind(101)->fJumpable = true;
    // The jump's own tests pass here, so the refusal is what stops it: QuickJump returns before it
    // queues the message or notifies the script.
    fTargeting.fTakeOverAnswer = false;
    Messages().clear();
    fTargeting.fScriptNotices.clear();
    Run(kQuickJump);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(fTargeting.fScriptNotices.empty());
}

}  // namespace nTacticalTargetingTest
