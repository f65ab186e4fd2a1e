// The shuttle bay: its counts, the launch bays' recharge, the launch check and its
// warnings, the seekers and craft it launches, following, ordering, recovering and
// rearming its craft, the holding energy and the conversions.
#include "shipsys/bay/ShuttleBaySystem.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/damage/BPVTable.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/CreateShipMessage.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/ShipSystemsFighter.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/UIBayAdapters.h"
#include "shipsys/set/WeaponMaker.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using nShipSysTest::CaseName;
using nShipSysTest::tFakeShipServices;
using tScrolling = tFakeShipServices::tScrolling;
using tCraftOrder = tShipServices::tCraftOrder;

constexpr int32_t kShip = 7;
constexpr int32_t kTarget = 40;
// The fake services hand out new entity ids from here up: the first craft or seeker of a test gets
// kCraft, the second kCraft + 1, so the tests can name an id before the launch that takes it.
constexpr int32_t kCraft = 1000;
// Message ids as plain numbers. Sent() filters the queue by them, so a renumbered message shows up
// in these tests as an empty list.
constexpr uint8_t kCreateSeeker = 10;
constexpr uint8_t kModeChange = 15;

// The mirror is a float copy of the integer count. 7.0f is exact in a float, so a plain equality
// holds.
TEST(BayCraftCount, SetCountSetsTheCountAndItsMirror)
{
    tBayCraftCount craft;
    craft.SetCount(7);
    EXPECT_EQ(craft.GetCount(), 7);
    EXPECT_EQ(craft.Mirror().Get(), 7.0f);
}

// Taking from an empty kind has to change nothing: neither the count nor its mirror may drop to
// -1.
TEST(BayCraftCount, TakeOneLeavesBothOneLowerAndRefusesAnEmptyKind)
{
    tBayCraftCount craft;
    craft.SetCount(1);
    EXPECT_TRUE(craft.TakeOne());
    EXPECT_EQ(craft.GetCount(), 0);
    EXPECT_EQ(craft.Mirror().Get(), 0.0f);
    EXPECT_FALSE(craft.TakeOne());
    EXPECT_EQ(craft.GetCount(), 0);
    EXPECT_EQ(craft.Mirror().Get(), 0.0f);
}

// With an upper bound of 4 a count of 9 stays 9 while the mirror is cut to 4. The count is
// therefore the number to rely on, and the mirror may lag behind it. After the range is opened the
// count is set again, so the mirror is read after a fresh write and not after the range change
// alone.
TEST(BayCraftCount, TheRangeBoundsTheMirrorOnly)
{
    tBayCraftCount craft;
    craft.SetRange(4.0f, 1);
    craft.SetCount(9);
    EXPECT_EQ(craft.GetCount(), 9);
    EXPECT_EQ(craft.Mirror().Get(), 4.0f);
    craft.SetRange(tBayCraftCount::kOpenMaximum, 0);
    craft.SetCount(9);
    EXPECT_EQ(craft.Mirror().Get(), 9.0f);
}

// A conversion of a kind the test picks, done after a number of updates.
class tTestConversion : public tShuttleConversionBase {
public:
    // updatesToGo counts calls of Update, not time. With 2 the first call answers 50 and the
    // second kDone; with 1 the first call is already the last.
    tTestConversion(int32_t kind, bool paused, float need, int32_t updatesToGo)
        : fKind(kind),
          fPaused(paused),
          fNeed(need),
          fToGo(updatesToGo)
    {
    }
    // The step is ignored. The counter is lowered before it is compared, and a conversion already
    // at zero or below keeps answering kDone.
    int32_t Update(float) override
    {
        // A paused conversion answers 0 and leaves its counter alone, so it never finishes however
        // often the bay updates it.
        if (fPaused)
            return 0;
        // 50 serves as an answer other than kDone: the bay has to keep an entry that gives it.
        return --fToGo <= 0 ? kDone : 50;
    }
    int32_t GetKind() const override { return fKind; }
    bool IsPaused() const override { return fPaused; }
    float GetEnergyNeed() const override { return fNeed; }

private:
    int32_t fKind;
    bool fPaused;
    float fNeed;
    int32_t fToGo;
};

// A drone rack for the recovery of scatter packs: a plain system filed under a rack's
// kind, standing in for the weapon the weapons layer makes (the set only carries the
// weapon view back to the maker, which alone looks into it).
class tFakeRack : public tRepairableShipSystem {
public:
    // Answered by GetDroneBytes as the first drone byte. The recovery tests get three drones a
    // pack for a rack with 3 here and six for one with 1.
    uint8_t fFirstByte = 3;
    // The sum of the counts given to AddDroneReloads, which the tests read back through RackOf.
    int32_t fReloads = 0;
};

// Takes the place of the global weapon maker while it lives and puts the earlier one back when it
// goes. It has to be declared before the test calls CreateWeapons, or the racks are made by
// whichever maker was installed before. It can't be copied, since a second destructor would put
// the earlier maker back twice.
class tRackMaker : public tWeaponMaker {
public:
    // SetWeaponMaker answers the maker it replaces, so installing this one and remembering the
    // earlier one is a single step.
    tRackMaker() : fPrevious(SetWeaponMaker(this)) {}
    ~tRackMaker() override { SetWeaponMaker(fPrevious); }
    tRackMaker(const tRackMaker&) = delete;
    tRackMaker& operator=(const tRackMaker&) = delete;

    // Undoes the cast made in Make. The weapon reference is really the address of a tFakeRack, so
    // it must not be used as a tBaseWeapon, and a weapon from another maker must not be passed
    // here. The const_cast is needed because the getters receive a const weapon.
    static tFakeRack& RackOf(const tBaseWeapon& weapon)
    {
        return *reinterpret_cast<tFakeRack*>(const_cast<tBaseWeapon*>(&weapon));
    }

    // The arguments are ignored, so a weapon of any kind becomes the same plain rack. Both members
    // of the result hold one address: the system view the set works with, and the weapon view it
    // hands back to this maker.
    tMade Make(tShipSystems*, int32_t, int32_t, int32_t, int32_t, uint8_t) override
    {
        auto* rack = new tFakeRack;
        // The byte is copied when the rack is made, so a test that wants another value sets the
        // maker's fFirstByte before it calls CreateWeapons.
        rack->fFirstByte = fFirstByte;
        return {rack, reinterpret_cast<tBaseWeapon*>(rack)};
    }
    // From here on most overrides do nothing or give a fixed answer: the rack is never ready,
    // never in arc and never selected. The recovery of scatter packs is tested through
    // GetDroneBytes and AddDroneReloads alone.
    void SetSystemTableIndex(tBaseWeapon&, int32_t) override {}
    int32_t GetArcCode(const tBaseWeapon&) override { return 0; }
    bool IsReady(const tBaseWeapon&) override { return false; }
    int32_t GetDamagePriority(const tBaseWeapon&) override { return 0; }
    bool IsBearingInArc(const tBaseWeapon&, int16_t) override { return false; }
    void SetNumberOfRacks(tBaseWeapon&, int32_t) override {}
    void SetReloadMultiple(tBaseWeapon&, int32_t) override {}
    bool IsSelected(const tBaseWeapon&) override { return false; }
    int32_t Fire(tBaseWeapon&, bool) override { return 8; }
    void SetTargetID(tBaseWeapon&, int32_t) override {}
    bool IsTargetInArc(const tBaseWeapon&) override { return false; }
    int32_t CheckRange(tBaseWeapon&) override { return 2; }
    void OnDestroyed(tBaseWeapon&) override {}
    void SetSelected(tBaseWeapon&, bool) override {}
    int32_t GetWeaponType(const tBaseWeapon&) override { return 0; }
    int32_t GetLoad(const tBaseWeapon&) override { return 0; }
    void SetLoad(tBaseWeapon&, int32_t) override {}
    int32_t GetRadiusSetting(const tBaseWeapon&) override { return 3; }
    void SetRadiusSetting(tBaseWeapon&, int32_t) override {}
    // Answers true for each rack, a discriminator asked for included, with the second byte zero,
    // so the first byte alone tells the racks of two tests apart.
    bool GetDroneBytes(const tBaseWeapon& weapon, uint8_t& first, uint8_t& second) override
    {
        first = RackOf(weapon).fFirstByte;
        second = 0;
        return true;
    }
    // Adds up instead of storing the last count, so the total holds whether the bay reloads pack
    // by pack or in one call.
    void AddDroneReloads(tBaseWeapon& weapon, int32_t count) override { RackOf(weapon).fReloads += count; }

    // The first drone byte for racks made from now on; racks already made keep theirs.
    uint8_t fFirstByte = 3;

private:
    tWeaponMaker* fPrevious;
};

// A squadron in the world: its own set over its own services.
struct tSquadron {
    // The set is filled in the body because building needs both members to exist already.
    explicit tSquadron(int32_t count, int32_t hitPoints)
    {
        BuildShipSystems(fSet, nShipRows::Squadron(count, hitPoints));
    }
    // Declared before fSet, which keeps a reference to it. Members are destroyed in reverse order,
    // so the set goes while its services still exist.
    tFakeShipServices fServices;
    tShipSystemsFighter fSet{nullptr, fServices};
};

// Helpers are public: the case tables' set-ups call them.
class ShuttleBay : public testing::Test {
public:
    // The ship under test is the player's own ship, so its id and target match those of the
    // player's ship. Tests that need the two apart change fPlayerShip, fPlayerShipID or fTargetID
    // one by one.
    ShuttleBay()
    {
        fServices.fShipID = kShip;
        fServices.fTargetID = kTarget;
        fServices.fTeam = 0;
        fServices.fPlayerShip = true;
        fServices.fPlayerShipID = kShip;
        fServices.fPlayerShipTargetID = kTarget;
        // Well past 100000, the time at which a new bay's timed part is seen to run in the test of
        // the timed part, so the first Update of a bay is due at once.
        fServices.fEngineTime = 1.0e6;
    }
    // The ship table is shared by the tests of the program, so it is reset at both ends: a row
    // added by one test must not be found by the next. The file root is moved first, so that the
    // table works with the test's own folder from the reset on.
    void SetUp() override
    {
        SetCRTFileRootForTesting(fFolder.Path());
        ShipSpecManager().Reset();
    }
    void TearDown() override { ShipSpecManager().Reset(); }

    // A bay of boxes at index 16, its bay 0 ready.
    tShuttleBaySystem& MakeBay(int32_t boxes = 4)
    {
        // Health counts 128 to a box, so the default of four boxes gives 512.
        const tSystemDescriptor whole = WholeSystem(kKindShuttleBay, boxes * 128);
        fSet.CreateSystems(kKindShuttleBay, tShipSystemsExt::kShuttleBayIndex, &whole, 1);
        tShuttleBaySystem& bay = *fSet.GetShuttleBay();
        // A launch needs bay 0 completely ready. Setting it here spares the tests a recharge, and
        // those about recharging set it back themselves.
        bay.GetBayReadiness(0)->mSetValue(1.0f);
        return bay;
    }
    // A row of that class name in the ship table.
    static void AddRow(const char* name, int32_t bpv = 0, int32_t extraDamage = 0)
    {
        tShipSpecs row = nShipRows::AllZero();
        // Copies at most one character fewer than the field holds. The row starts as zeros, so the
        // terminator is there even when a long name is cut.
        std::strncpy(row.fClassName, name, sizeof row.fClassName - 1);
        row.fBPV = bpv;
        row.fExtraDamage = extraDamage;
        ShipSpecManager().AddSpecCopy(row);
    }
    // Fighters of type "G-FT" (grade 1) ready in the slot.
    static void ReadyFighters(tShuttleBaySystem& bay, int16_t slot, int32_t count)
    {
        // The type goes before the grade, because SetFighterType may work out a grade from the
        // type's row and would overwrite one set earlier. A row without extra damage leaves the
        // grade as it is.
        bay.SetFighterType(slot, "G-FT");
        bay.SetFighterGrade(slot, 1);
        bay.SetFightersReady(slot, count);
    }
    // A hostile ship as the target.
    void HostileTarget()
    {
        // Three things make the target fit for a seeker: it is a ship, its team differs from the
        // own team 0, and the relation is neither 2 nor 3. SeekerRefusal breaks them one at a
        // time.
        fServices.fShips[kTarget] = {};
        fServices.fOthers[kTarget].fTeam = 1;
        fServices.fRelation = 0;
    }
    void MakeTractor()
    {
        // A tractor group that neither holds nor is held, which does not stop a launch. Tests call
        // SetOnLine or AcceptHold on it to get a refusal.
        const tSystemDescriptor beams = WholeSystem(kKindTractors, 256);
        fSet.CreateSystems(kKindTractorGroup, tShipSystemsExt::kTractorIndex, &beams, 1);
    }
    void MakeOfficers()
    {
        // Both officers come from one call, as two descriptors of the same group. The helm officer
        // is needed for erratic maneuvers and for the weasel's slowing down, the weapons officer
        // for the bombs.
        const tSystemDescriptor officers[] = {WholeSystem(kKindHelmOfficer, 0), WholeSystem(kKindWeaponsOfficer, 0)};
        fSet.CreateSystems(kKindOfficerGroup, tShipSystemsExt::kOfficerGroupIndex, officers, 2);
    }
    void BreakDown(bool on)
    {
        // Goes through the set's message handler, so the state changes the way a received message
        // changes it and not by setting a member.
        tNetMsg_kBreakDown message;
        message.fFlag = on ? 1 : 0;
        fSet.HandleBreakDown(message);
    }
    std::vector<tScrolling> Warnings() const { return fServices.fScrollingMessages; }
    template <class T>
    static T Body(const nShipSysTest::tRecordingNetQueue::tQueued& queued)
    {
        T body;
        // The read has to use up the whole body. A body longer or shorter than the type T fails
        // here, before the fields are compared. EXPECT is used because ASSERT can't leave a
        // function that returns a value.
        EXPECT_EQ(tNetMsg::mStreamIn(body, queued.fBody.data(), queued.fBody.size()),
                  static_cast<int32_t>(queued.fBody.size()));
        return body;
    }
    std::vector<nShipSysTest::tRecordingNetQueue::tQueued> Sent(uint8_t id) const { return fServices.fNet.Sent(id); }
    // The squadron of the world at id, counted as a ship of the world.
    void PlaceCraft(int32_t id, tShipSystems* set)
    {
        // Two entries are needed: fOthers makes the id exist in the world, fShips makes it a ship
        // with a set. Erasing the fOthers entry is how the tests let a craft vanish. A null set
        // will do for a shuttle.
        fServices.fOthers[id] = {};
        fServices.fShips[id].fSet = set;
    }
    // A bay whose squadron of four "G-FT" (slot 0) and a shuttle (slot 0) are out, as
    // craft kCraft and kCraft + 1.
    tShuttleBaySystem& SquadronAndShuttleOut()
    {
        // A squadron's row is named by its fighter type, a colon and the number launched, so four
        // "G-FT" need "G-FT:4".
        AddRow("G-FT:4");
        AddRow("V-SH");
        tShuttleBaySystem& bay = MakeBay();
        ReadyFighters(bay, 0, 4);
        // The squadron goes first and takes kCraft, the shuttle then takes kCraft + 1. A
        // squadron's launch leaves bay 0 ready, so the shuttle can follow without a recharge in
        // between.
        bay.LaunchSquadron(0);
        bay.SetShuttleCount(1);
        bay.LaunchShuttle();
        return bay;
    }
    // Runs the bay's timed update once with that step.
    void Tick(tShuttleBaySystem& bay, float step)
    {
        // The jump is longer than the wait between two timed parts, so each call runs one. The
        // step is then worth what the test says, since nothing is left waiting from an earlier
        // call.
        fServices.fEngineTime += 300000.0;
        bay.Update(step);
    }

    // The order of these three matters. The set refers to the services and its bay ends its craft
    // through them when it is destroyed, so the services must be declared first and go last.
    nPlatform::tTestFolder fFolder;
    tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

// The bay is reached by its index in the set, so GetShuttleBay answers null until CreateSystems
// has filled that index, and then the very system that call returned.
TEST_F(ShuttleBay, TheFullSetAnswersItsBayAtTheBayIndex)
{
    EXPECT_EQ(fSet.GetShuttleBay(), nullptr);
    const tSystemDescriptor whole = WholeSystem(kKindShuttleBay, 256);
    tIndividualShipSystem* made = fSet.CreateSystems(kKindShuttleBay, tShipSystemsExt::kShuttleBayIndex, &whole, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(fSet.GetShuttleBay(), made);
    EXPECT_EQ(made->GetKind(), kKindShuttleBay);
    EXPECT_EQ(made->GetMaxHealth(), 256);
    EXPECT_EQ(made->GetPowerPriority(), 20);
}

// The two weasels are there without any row or setter, which is why later tests see a count of 1
// after a single weasel launch.
TEST_F(ShuttleBay, ANewBayHoldsTwoWeaselsAndOrdersItsCraftToDefendTheShip)
{
    tShuttleBaySystem& bay = MakeBay();
    EXPECT_EQ(bay.GetWildWeaselCount(), 2);
    EXPECT_EQ(bay.GetShuttleCount(), 0);
    EXPECT_EQ(bay.GetCraftOrder(), tShuttleBaySystem::kOrderDefendPlayer);
    EXPECT_EQ(bay.GetLaunchKind(), tShuttleBaySystem::kLaunchNone);
    EXPECT_EQ(bay.GetLaunchRate(), 1);
    for (int32_t index = 0; index < tShuttleBaySystem::kShuttleSlots; ++index)
        EXPECT_EQ(bay.GetShuttleID(index), -1) << index;
}

TEST_F(ShuttleBay, TheFighterKindOfASlotIsItsGradeAndAPlainShuttleSlotCountsAsPatrol)
{
    tShuttleBaySystem& bay = MakeBay();
    // Grade by slot: 0 (plain shuttles), 2, 4, and a grade out of range.
    const int32_t grades[] = {0, 2, 4, 7};
    for (int16_t slot = 0; slot < tShuttleBaySystem::kFighterSlots; ++slot)
        bay.SetFighterGrade(slot, grades[slot]);
    // Grade 0 counts as kind 1, 2 and 4 stay themselves, and 7 is cut to 4. Slots -1 and 4 lie
    // outside and answer 0, a value that no valid slot gives here.
    EXPECT_EQ((std::vector<int32_t>{bay.GetFighterKind(-1), bay.GetFighterKind(0), bay.GetFighterKind(1),
                                    bay.GetFighterKind(2), bay.GetFighterKind(3), bay.GetFighterKind(4)}),
              (std::vector<int32_t>{0, 1, 2, 4, 4, 0}));
}

TEST_F(ShuttleBay, CraftCountsAreTheFightersReadyOfTheSlotsAndTheClearEmptiesThem)
{
    tShuttleBaySystem& bay = MakeBay();
    // The kinds 0 to 3 get the counts 2 to 5, all different, so an answer taken from the wrong
    // slot would be noticed.
    for (int32_t kind = 0; kind < tShuttleBaySystem::kCraftKinds; ++kind)
        bay.GetCraftEntry(kind)->SetCount(kind + 2);
    EXPECT_EQ(bay.GetCraftCount(3), 5);
    // GetFightersReady reads the same count as GetCraftCount: a change made through the entry
    // shows in both.
    EXPECT_EQ(bay.GetFightersReady(3), 5);
    EXPECT_EQ(bay.GetCraftCount(4), 0);
    EXPECT_EQ(bay.GetCraftCount(-1), 0);
    EXPECT_EQ(bay.GetCraftEntry(4), nullptr);
    EXPECT_EQ(bay.GetCraftEntry(-1), nullptr);
    bay.Clear(0);
    for (int32_t kind = 0; kind < tShuttleBaySystem::kCraftKinds; ++kind) {
        EXPECT_EQ(bay.GetCraftCount(kind), 0) << kind;
        // The mirror must fall with the count, or whoever watches it would go on showing craft
        // that are gone.
        EXPECT_EQ(bay.GetCraftEntry(kind)->Mirror().Get(), 0.0f) << kind;
    }
}

TEST_F(ShuttleBay, TheBuilderFillsTheBayFromTheRow)
{
    // The row comes before the build because the builder looks up each fighter type. A value of
    // 120 over an extra damage of 10 gives 12, which is grade 2 below.
    AddRow("G-FT", 120, 10);
    tShipSpecs row = nShipRows::Cruiser();
    row.fShuttleSize = 4;
    row.fReplShuttles = 3;
    row.fShuttlesGenBase = 5;
    row.fShuttlesGenMax = 8;
    row.fShuttlesWWBase = 1;
    row.fShuttlesSPBase = 2;
    row.fShuttlesSuBase = 3;
    row.fShuttleLaunchRate = 2;
    row.fFighterBay[1] = 6;
    row.fFighterType[1] = "G-FT";
    row.fFighterBay[2] = 4;
    row.fFighterType[2] = "missing";
    BuildShipSystems(fSet, row);
    tShuttleBaySystem* bay = fSet.GetShuttleBay();
    ASSERT_NE(bay, nullptr);
    EXPECT_EQ(bay->GetReplacementShuttles(), 3);
    EXPECT_EQ(bay->GetShuttleCount(), 5);
    // Five shuttles mark the slots 0 to 4 as aboard, so slot 5 is the first empty one.
    EXPECT_EQ(bay->GetShuttleInBay(4), 1);
    EXPECT_EQ(bay->GetShuttleInBay(5), 0);
    EXPECT_EQ(bay->GetBaseShuttles(), 5);
    EXPECT_EQ(bay->GetMaxShuttles(), 8);
    EXPECT_EQ(bay->GetWildWeaselCount(), 1);
    EXPECT_EQ(bay->GetScatterPackCount(), 2);
    EXPECT_EQ(bay->GetSuicideShuttleCount(), 3);
    // Set by hand after the build, so that each of the five kinds has a count other than zero.
    bay->SetAssaultShuttleCount(4);
    // The kinds run from 0: plain shuttles 5, suicide shuttles 3, scatter packs 2, wild weasels 1,
    // assault shuttles 4. The conversions number their kinds the same way. Outside 0 to 4 the
    // answer is 0.
    EXPECT_EQ(
        (std::vector<int32_t>{bay->CountShuttlesOfKind(-1), bay->CountShuttlesOfKind(0), bay->CountShuttlesOfKind(1),
                              bay->CountShuttlesOfKind(2), bay->CountShuttlesOfKind(3), bay->CountShuttlesOfKind(4),
                              bay->CountShuttlesOfKind(5)}),
        (std::vector<int32_t>{0, 5, 3, 2, 1, 4, 0}));
    EXPECT_EQ(bay->GetLaunchRate(), 2);
    // Slot 1's type has a row: its counts stay and its grade comes from the row; slot 2's
    // has none and is emptied.
    EXPECT_EQ(bay->GetFightersReady(1), 6);
    // The two further counts of a slot start out equal to the fighters ready.
    EXPECT_EQ(bay->GetFighterCountB(1), 6);
    EXPECT_EQ(bay->GetFighterCountC(1), 6);
    EXPECT_EQ(bay->GetFighterType(1), "G-FT");
    EXPECT_EQ(bay->GetFighterGrade(1), 2);
    EXPECT_EQ(bay->GetFightersReady(2), 0);
    EXPECT_EQ(bay->GetFighterCountB(2), 0);
}

// Bay recharge.

struct tRechargeCase {
    const char* fName;
    int32_t fLaunchRate;
    int32_t fHealth;  // of 512
    // The number of bays, counted from bay 0, that are expected to gain charge; the bays after
    // them are expected to be emptied.
    int32_t fCharging;
};

class BayRecharge : public ShuttleBay, public testing::WithParamInterface<tRechargeCase> {};

// Bays beyond the working number lose their charge at once instead of keeping it: from 0.5 a step
// of 0.25 takes a working bay to 0.75 and the others to 0. These values are exact in a float.
TEST_P(BayRecharge, ChargesTheWorkingBaysAndEmptiesTheRest)
{
    const tRechargeCase& c = GetParam();
    tShuttleBaySystem& bay = MakeBay(4);
    bay.SetLaunchRate(c.fLaunchRate);
    bay.SetHealth(c.fHealth);
    for (int32_t i = 0; i < tShuttleBaySystem::kLaunchBays; ++i)
        bay.GetBayReadiness(i)->mSetValue(0.5f);
    Tick(bay, 0.25f);
    for (int32_t i = 0; i < tShuttleBaySystem::kLaunchBays; ++i)
        EXPECT_EQ(bay.GetBayReadiness(i)->Get(), i < c.fCharging ? 0.75f : 0.0f) << i;
}

// Health cuts the launch rate: rate 2 charges two bays at 512 but one at 256. At 100 of 512 a rate
// of 1 still charges one bay, while at 32, a quarter of one box, nothing charges. A rate of 7 is
// held to the four bays there are.
INSTANTIATE_TEST_SUITE_P(Rates, BayRecharge,
                         testing::Values(tRechargeCase{"RateTwoAtHalfHealthChargesOne", 2, 256, 1},
                                         tRechargeCase{"RateTwoAtFullHealthChargesTwo", 2, 512, 2},
                                         tRechargeCase{"AnyHealthLeftChargesOne", 1, 100, 1},
                                         tRechargeCase{"NoMoreThanFourBays", 7, 512, 4},
                                         tRechargeCase{"NoBoxBegunChargesNone", 2, 32, 0}),
                         CaseName<tRechargeCase>);

// The second step would reach 1.5, and the value's upper bound cuts it to 1.
TEST_F(ShuttleBay, ReadinessStopsAtOne)
{
    tShuttleBaySystem& bay = MakeBay();
    bay.GetBayReadiness(0)->mSetValue(0.0f);
    Tick(bay, 0.75f);
    EXPECT_EQ(bay.GetBayReadiness(0)->Get(), 0.75f);
    Tick(bay, 0.75f);
    EXPECT_EQ(bay.GetBayReadiness(0)->Get(), 1.0f);
}

TEST_F(ShuttleBay, LaunchReadinessIsBayZerosFractionOfItsRange)
{
    tShuttleBaySystem& bay = MakeBay();
    // Bay 1 is full while bay 0 is empty, so an answer above 0 here would mean that the wrong bay
    // is read.
    bay.GetBayReadiness(1)->mSetValue(1.0f);
    bay.GetBayReadiness(0)->mSetValue(0.0f);
    EXPECT_EQ(bay.GetLaunchReadiness(), 0.0f);
    Tick(bay, 0.75f);
    EXPECT_EQ(bay.GetLaunchReadiness(), 0.75f);
    Tick(bay, 0.75f);
    EXPECT_EQ(bay.GetLaunchReadiness(), 1.0f);
    // A range moved by a script: the fraction of the new range.
    bay.GetBayReadiness(0)->mSetRange(0.5f, 1.5f);
    // The fraction is the value's distance from the lower bound over the width of the range: (1.0
    // - 0.5) / (1.5 - 0.5) is 0.5.
    EXPECT_EQ(bay.GetLaunchReadiness(), 0.5f);
    bay.GetBayReadiness(0)->mSetRange(1.0f, 1.0f);
    // A range without width would divide by zero, so the answer is 0.
    EXPECT_EQ(bay.GetLaunchReadiness(), 0.0f);
}

// Not a full sort. One round of swaps between neighbours turns 0.2, 0.9, 0.1, 0.5 into 0.9, 0.2,
// 0.5, 0.1, and bay 2 stays readier than bay 1. Code that needs the bays in complete order can't
// rely on a single call.
TEST_F(ShuttleBay, SortBaysBringsTheReadierBayTowardsBayZero)
{
    tShuttleBaySystem& bay = MakeBay();
    const float values[] = {0.2f, 0.9f, 0.1f, 0.5f};
    for (int32_t i = 0; i < 4; ++i)
        bay.GetBayReadiness(i)->mSetValue(values[i]);
    bay.SortBays();
    EXPECT_EQ(bay.GetBayReadiness(0)->Get(), 0.9f);
    EXPECT_EQ(bay.GetBayReadiness(1)->Get(), 0.2f);
    EXPECT_EQ(bay.GetBayReadiness(2)->Get(), 0.5f);
    EXPECT_EQ(bay.GetBayReadiness(3)->Get(), 0.1f);
}

// Both bays charge first, 0.1 to 0.35 and 0.6 to 0.85, and then change places, so the next launch
// finds the readier one in bay 0. The comparison allows for rounding, because 0.1 and 0.6 are not
// exact in a float.
TEST_F(ShuttleBay, AfterARechargeTheReadierOfTwoChargingBaysIsBayZero)
{
    tShuttleBaySystem& bay = MakeBay(4);
    bay.SetLaunchRate(2);
    bay.GetBayReadiness(0)->mSetValue(0.1f);
    bay.GetBayReadiness(1)->mSetValue(0.6f);
    Tick(bay, 0.25f);
    EXPECT_FLOAT_EQ(bay.GetBayReadiness(0)->Get(), 0.85f);
    EXPECT_FLOAT_EQ(bay.GetBayReadiness(1)->Get(), 0.35f);
}

TEST_F(ShuttleBay, TheTimedPartWaitsForTheTickAndDrawsItsNextOneFromTheSharedSequence)
{
    tShuttleBaySystem& bay = MakeBay();
    bay.GetBayReadiness(0)->mSetValue(0.0f);
    fServices.fEngineTime = 50000.0;
    bay.Update(0.25f);
    // No draw from the sequence means that the timed part has not run. The step of 0.25 is kept
    // for later and not lost.
    EXPECT_EQ(fServices.fSequence.fScaledDraws, 0u);
    fServices.fEngineTime = 100000.0;
    bay.Update(0.25f);
    const uint32_t draws = fServices.fSequence.fScaledDraws;
    // Asks for more than zero draws and not for an exact number, so the test does not fix how many
    // draws one tick takes.
    EXPECT_GT(draws, 0u);
    // Both steps came with the tick.
    EXPECT_EQ(bay.GetBayReadiness(0)->Get(), 0.5f);
    // Too soon: the step waits and comes with the next tick.
    fServices.fEngineTime = 150000.0;
    bay.Update(0.25f);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, draws);
    EXPECT_EQ(bay.GetBayReadiness(0)->Get(), 0.5f);
    // A whole turn runs at once.
    bay.Update(1.0f);
    // The clock has not moved since the step that had to wait. The length of the step alone, a
    // whole turn, makes the timed part run, and the 0.25 still waiting is used with it.
    EXPECT_GT(fServices.fSequence.fScaledDraws, draws);
    EXPECT_EQ(bay.GetBayReadiness(0)->Get(), 1.0f);
}

// The launch check.

struct tRefusalCase {
    const char* fName;
    // Gets the fixture as well as the bay, since many refusals come from the services, the
    // officers or the tractor beams.
    std::function<void(ShuttleBay&, tShuttleBaySystem&)> fSetUp;
    int32_t fVariant;  // -1: no text
    // The third value of the expected message. It is compared only when fVariant is not -1.
    float fGuard;
};

class LaunchRefusal : public ShuttleBay, public testing::WithParamInterface<tRefusalCase> {};

// The whole list of warnings is compared, so a second warning, or one from a check that should
// stay silent, fails the case too.
TEST_P(LaunchRefusal, RefusesInOrderAndTellsThePlayerWhy)
{
    const tRefusalCase& c = GetParam();
    tShuttleBaySystem& bay = MakeBay();
    c.fSetUp(*this, bay);
    EXPECT_FALSE(bay.CanLaunch());
    std::vector<tScrolling> expected;
    if (c.fVariant >= 0)
        expected.push_back({"ShuttleWarning", c.fVariant, c.fGuard});
    EXPECT_EQ(Warnings(), expected);
}

// When several reasons hold at once, the first check in order decides what is shown: the nebula,
// then the ship's own locked tractor beam, then bay 0. The cases that set more than one reason fix
// that order. Bay 0 at 0.99 is still refused, so only a full charge counts.
INSTANTIATE_TEST_SUITE_P(
    Checks, LaunchRefusal,
    testing::Values(
        tRefusalCase{"WithoutShip", [](ShuttleBay& t, tShuttleBaySystem&) { t.fServices.fHasShip = false; }, -1, 0},
        tRefusalCase{"ErraticManeuvers",
                     [](ShuttleBay& t, tShuttleBaySystem&) {
                         // Erratic maneuvers are kept by the helm officer, so the case has to make
                         // one first.
                         t.MakeOfficers();
                         t.fSet.GetHelmOfficer()->SetErraticManeuvers(true);
                     },
                     -1, 0},
        tRefusalCase{"BrokenDown", [](ShuttleBay& t, tShuttleBaySystem&) { t.BreakDown(true); }, -1, 0},
        tRefusalCase{"NoBoxes", [](ShuttleBay&, tShuttleBaySystem& bay) { bay.SetHealth(0); }, -1, 0},
        tRefusalCase{"Nebula", [](ShuttleBay& t, tShuttleBaySystem&) { t.fServices.fNebulaActive = true; }, 1, 0.25f},
        tRefusalCase{"NebulaBeforeEverythingElse",
                     [](ShuttleBay& t, tShuttleBaySystem& bay) {
                         // Three reasons at once: nebula, locked tractor beam and an empty bay 0.
                         // Only variant 1, the nebula's, may appear.
                         t.fServices.fNebulaActive = true;
                         t.MakeTractor();
                         t.fSet.GetTractor()->SetOnLine();
                         bay.GetBayReadiness(0)->mSetValue(0.0f);
                     },
                     1, 0.25f},
        tRefusalCase{"OwnTractorLocked",
                     [](ShuttleBay& t, tShuttleBaySystem& bay) {
                         // The locked beam and the empty bay 0 together: variant 2 comes before
                         // variant 3.
                         t.MakeTractor();
                         t.fSet.GetTractor()->SetOnLine();
                         bay.GetBayReadiness(0)->mSetValue(0.0f);
                     },
                     2, 0.25f},
        tRefusalCase{"HeldInAnothersBeam",
                     [](ShuttleBay& t, tShuttleBaySystem&) {
                         t.MakeTractor();
                         // Being held refuses without a word, unlike the ship's own locked beam
                         // above.
                         t.fSet.GetTractor()->AcceptHold(55, 1);
                     },
                     -1, 0},
        tRefusalCase{"BayZeroNotReadyHasNoGuard",
                     [](ShuttleBay&, tShuttleBaySystem& bay) { bay.GetBayReadiness(0)->mSetValue(0.99f); }, 3, 0.0f},
        tRefusalCase{"OnlyThePlayersShipIsTold",
                     [](ShuttleBay& t, tShuttleBaySystem&) {
                         // The nebula still refuses the launch; only the text is left out.
                         t.fServices.fPlayerShip = false;
                         t.fServices.fNebulaActive = true;
                     },
                     -1, 0}),
    CaseName<tRefusalCase>);

// A tractor group is present but idle: having one is no reason to refuse.
TEST_F(ShuttleBay, AReadyBayMayLaunch)
{
    tShuttleBaySystem& bay = MakeBay();
    MakeTractor();
    EXPECT_TRUE(bay.CanLaunch());
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ShuttleBay, LaunchSelectedWithNoKindShowsVariantZero)
{
    tShuttleBaySystem& bay = MakeBay();
    // No launch kind has been chosen, so the bay stands at kLaunchNone. The bay itself is ready,
    // which shows that the warning comes from the missing choice.
    EXPECT_FALSE(bay.LaunchSelected());
    EXPECT_EQ(Warnings(), (std::vector<tScrolling>{{"ShuttleWarning", 0, 0.25f}}));
}

// Launches of shuttles and squadrons.

TEST_F(ShuttleBay, SetShuttleCountMarksAtMostAllThirtyTwoSlots)
{
    tShuttleBaySystem& bay = MakeBay();
    bay.SetShuttleCount(40);
    // The count is not cut to the number of slots: 40 shuttles are counted although only 32 can be
    // marked as aboard.
    EXPECT_EQ(bay.GetShuttleCount(), 40);
    for (int32_t index = 0; index < tShuttleBaySystem::kShuttleSlots; ++index)
        EXPECT_EQ(bay.GetShuttleInBay(index), 1) << index;
}

// The recall order is checked by LaunchShuttle and LaunchSelected but not by LaunchSquadron. A new
// caller of LaunchSquadron that has to respect the order must check it itself.
TEST_F(ShuttleBay, RecallOrderBlocksTheShuttleAndSelectedSquadronsButNotTheSquadronItself)
{
    AddRow("V-SH");
    AddRow("G-FT:3");
    tShuttleBaySystem& bay = MakeBay();
    bay.SetShuttleCount(2);
    ReadyFighters(bay, 0, 3);
    bay.SetCraftOrder(tShuttleBaySystem::kOrderRecall);
    EXPECT_FALSE(bay.LaunchShuttle());
    bay.SetLaunchKind(tShuttleBaySystem::kLaunchFirstSquadron);
    EXPECT_FALSE(bay.LaunchSelected());
    EXPECT_TRUE(Sent(tNetMsgId::kCreateShipFromSpec).empty());
    EXPECT_TRUE(bay.LaunchSquadron(0));
    EXPECT_EQ(Sent(tNetMsgId::kCreateShipFromSpec).size(), 1u);
    EXPECT_EQ(bay.GetFightersReady(0), 0);
    EXPECT_EQ(bay.GetFightersOut(0), 3);
    EXPECT_EQ(bay.GetSquadronID(0), kCraft);
    // A squadron plays one sound, 132, where a shuttle's launch plays 130 and 131.
    EXPECT_EQ(fServices.fSounds, std::vector<int32_t>{132});
    // The squadron's launch leaves the bay ready.
    EXPECT_EQ(bay.GetBayReadiness(0)->Get(), 1.0f);
}

// Follows one launch through all it touches: the count, the slot, the readiness, the list of
// pending craft, the sounds and the message that makes the ship.
TEST_F(ShuttleBay, AShuttleLeavesFromTheFirstSlotAboard)
{
    AddRow("V-SH");
    tShuttleBaySystem& bay = MakeBay();
    bay.SetShuttleCount(2);
    fServices.fPosition = {10.0f, 20.0f, 0.0f};
    fServices.fHeading = 2048;
    ASSERT_TRUE(bay.LaunchShuttle());
    EXPECT_EQ(bay.GetShuttleCount(), 1);
    EXPECT_EQ(bay.GetShuttleInBay(0), 0);
    EXPECT_EQ(bay.GetShuttleOut(0), 1);
    EXPECT_EQ(bay.GetShuttleID(0), kCraft);
    EXPECT_EQ(bay.GetShuttleInBay(1), 1);
    // The launch uses up bay 0's charge, so with a launch rate of one the next shuttle waits for a
    // recharge.
    EXPECT_EQ(bay.GetBayReadiness(0)->Get(), 0.0f);
    // The id stays pending until a ship with it exists, which keeps the refresh from taking the
    // slot for a lost craft.
    EXPECT_EQ(bay.GetPendingCraft(), std::set<int32_t>{kCraft});
    EXPECT_EQ(fServices.fSounds, (std::vector<int32_t>{130, 131}));
    const auto sent = Sent(tNetMsgId::kCreateShipFromSpec);
    ASSERT_EQ(sent.size(), 1u);
    // Addressed to -1, whereas a seeker's message goes to the id of the launching ship.
    EXPECT_EQ(sent[0].fTarget, -1);
    EXPECT_EQ(sent[0].fDelay, 0.0);
    const auto message = Body<tNetMsg_kCreateShipFromSpec>(sent[0]);
    EXPECT_EQ(message.fPosition.fX, 10.0f);
    EXPECT_EQ(message.fPosition.fY, 20.0f);
    // It faces the way its carrier faces (+y).
    EXPECT_NEAR(message.fFacingPoint.fX, 10.0f, 1e-5f);
    // The facing point lies one unit ahead of the launch position, from (10, 20) to (10, 21). The
    // direction travels in this point, while the message's heading stays 0.
    EXPECT_NEAR(message.fFacingPoint.fY, 21.0f, 1e-5f);
    EXPECT_EQ(message.fHeading, 0);
    EXPECT_STREQ(message.fShipName, "Shuttle");
    EXPECT_EQ(message.fEntityID, kCraft);
    EXPECT_EQ(message.fAIFlag, 1);
    EXPECT_EQ(message.fTeam, 0);
    tShipSpecs row;
    // The ship's row travels inside the message, so it is read back from there and not from the
    // table.
    ASSERT_TRUE(ReadCreateShipSpec(message, row));
    EXPECT_STREQ(row.fClassName, "V-SH");
}

TEST_F(ShuttleBay, AShuttleCountedWithoutASlotAboardIsTakenWithoutACraft)
{
    AddRow("V-SH");
    tShuttleBaySystem& bay = MakeBay();
    // Writes the count directly and so passes by SetShuttleCount, which would also mark a slot as
    // aboard. Count and slots now disagree: the launch takes the count and the charge, but finds
    // no slot to send a craft from.
    bay.GetShuttleCountValue()->SetAndNotify(1);
    EXPECT_FALSE(bay.LaunchShuttle());
    EXPECT_EQ(bay.GetShuttleCount(), 0);
    EXPECT_EQ(bay.GetBayReadiness(0)->Get(), 0.0f);
    EXPECT_TRUE(Sent(tNetMsgId::kCreateShipFromSpec).empty());
}

// A cloaked ship is refused before anything is taken, so the shuttle stays counted.
TEST_F(ShuttleBay, ACloakedShipLaunchesNoShuttle)
{
    AddRow("V-SH");
    tShuttleBaySystem& bay = MakeBay();
    bay.SetShuttleCount(1);
    fServices.fCloaked = true;
    EXPECT_FALSE(bay.LaunchShuttle());
    EXPECT_EQ(bay.GetShuttleCount(), 1);
}

// Slots without fighters are passed over and use up no id, so slot 2 gets the id right after slot
// 0's. The second call finds nothing ready and answers false.
TEST_F(ShuttleBay, LaunchAllSquadronsLaunchesEverySlotWithFightersReady)
{
    AddRow("G-FT:3");
    AddRow("G-FT:2");
    tShuttleBaySystem& bay = MakeBay();
    for (int16_t slot : {0, 2}) {
        bay.SetFighterType(slot, "G-FT");
        bay.SetFighterGrade(slot, 1);
    }
    bay.SetFightersReady(0, 3);
    bay.SetFightersReady(2, 2);
    EXPECT_TRUE(bay.LaunchAllSquadrons());
    EXPECT_EQ(bay.GetSquadronID(0), kCraft);
    EXPECT_EQ(bay.GetSquadronID(1), -1);
    EXPECT_EQ(bay.GetSquadronID(2), kCraft + 1);
    EXPECT_FALSE(bay.LaunchAllSquadrons());
}

// Seekers.

struct tSeekerCase {
    const char* fName;
    int32_t fLaunchKind;
    uint8_t fWeaponKind;
    // Expected in the message's fMode, which tells the two kinds of shuttle sent as weapon kind 36
    // apart.
    uint8_t fDroneType;
    int16_t fWarhead;
    // Whether the launch also uses up the wild weasel that is already out.
    bool fSpendsWeasel;
};

class SeekerLaunch : public ShuttleBay, public testing::WithParamInterface<tSeekerCase> {};

// Each store starts with one, so a sum of 2 afterwards means that exactly one was taken. The three
// kinds share the checks and the message and differ in the numbers of their case.
TEST_P(SeekerLaunch, GoesToTheOwnShipAtTheHostileTarget)
{
    const tSeekerCase& c = GetParam();
    tShuttleBaySystem& bay = MakeBay();
    bay.SetScatterPackCount(1);
    bay.SetSuicideShuttleCount(1);
    bay.SetAssaultShuttleCount(1);
    HostileTarget();
    // Stands for a weasel already out. A scatter pack or suicide shuttle spends it, with a warning
    // and sound 131; an assault shuttle leaves it alone.
    fServices.fWildWeasel = 55;
    bay.SetLaunchKind(c.fLaunchKind);
    ASSERT_TRUE(bay.LaunchSelected());
    const auto sent = Sent(kCreateSeeker);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fTarget, kShip);
    EXPECT_EQ(sent[0].fDelay, 0.0);
    const auto body = Body<tNetMsg_kCreateSeeker>(sent[0]);
    EXPECT_EQ(body.fTargetID, kTarget);
    EXPECT_EQ(body.fNewEntityID, kCraft);
    EXPECT_EQ(body.fWeaponKind, c.fWeaponKind);
    EXPECT_EQ(body.fWeaponIndex, 255);
    EXPECT_EQ(body.fMode, c.fDroneType);
    EXPECT_EQ(body.fMaxDamage, c.fWarhead);
    EXPECT_EQ(body.fSpecialDamageFlags, 0);
    EXPECT_EQ(bay.GetBayReadiness(0)->Get(), 0.0f);
    EXPECT_EQ(bay.GetScatterPackCount() + bay.GetSuicideShuttleCount() + bay.GetAssaultShuttleCount(), 2);
    EXPECT_EQ(fServices.fWeaselsSpent, c.fSpendsWeasel ? 1 : 0);
    if (c.fSpendsWeasel) {
        EXPECT_EQ(Warnings(), (std::vector<tScrolling>{{"WeaselWarning", 4, 0.25f}}));
        EXPECT_EQ(fServices.fSounds, std::vector<int32_t>{131});
    } else {
        EXPECT_TRUE(Warnings().empty());
        EXPECT_TRUE(fServices.fSounds.empty());
    }
}

// Launch kinds 3, 1 and 4. The suicide shuttle alone carries a warhead, 25.
INSTANTIATE_TEST_SUITE_P(Kinds, SeekerLaunch,
                         testing::Values(tSeekerCase{"ScatterPack", 3, 35, 0, 0, true},
                                         tSeekerCase{"SuicideShuttle", 1, 36, 0, 25, true},
                                         tSeekerCase{"AssaultShuttle", 4, 36, 1, 0, false}),
                         CaseName<tSeekerCase>);

struct tSeekerRefusalCase {
    const char* fName;
    std::function<void(tFakeShipServices&, tShuttleBaySystem&)> fSetUp;
};

class SeekerRefusal : public ShuttleBay, public testing::WithParamInterface<tSeekerRefusalCase> {};

// A pack aboard, a hostile target and a ready bay would let the launch through, so each refusal is
// due to the one thing its case changes.
TEST_P(SeekerRefusal, LaunchesNothingAndKeepsTheStore)
{
    tShuttleBaySystem& bay = MakeBay();
    bay.SetScatterPackCount(1);
    HostileTarget();
    GetParam().fSetUp(fServices, bay);
    // Read after the case's set-up, because one case empties the store itself.
    const int32_t before = bay.GetScatterPackCount();
    EXPECT_FALSE(bay.LaunchScatterPack());
    EXPECT_TRUE(Sent(kCreateSeeker).empty());
    EXPECT_EQ(bay.GetScatterPackCount(), before);
    EXPECT_EQ(fServices.fWeaselsSpent, 0);
}

// A full id block is also refused with the pack still aboard, so the id must be found before the
// store is touched. A shuttle's launch differs: there the shuttle is gone even when no id is free.
INSTANTIATE_TEST_SUITE_P(
    Checks, SeekerRefusal,
    testing::Values(
        tSeekerRefusalCase{"NoneAboard",
                           [](tFakeShipServices&, tShuttleBaySystem& bay) { bay.SetScatterPackCount(0); }},
        tSeekerRefusalCase{"NoTarget", [](tFakeShipServices& s, tShuttleBaySystem&) { s.fTargetID = -1; }},
        tSeekerRefusalCase{"TargetNoShip", [](tFakeShipServices& s, tShuttleBaySystem&) { s.fShips.clear(); }},
        tSeekerRefusalCase{"TargetOfTheSameTeam",
                           [](tFakeShipServices& s, tShuttleBaySystem&) { s.fOthers[kTarget].fTeam = 0; }},
        tSeekerRefusalCase{"TargetFriendly", [](tFakeShipServices& s, tShuttleBaySystem&) { s.fRelation = 2; }},
        tSeekerRefusalCase{"TargetAllied", [](tFakeShipServices& s, tShuttleBaySystem&) { s.fRelation = 3; }},
        tSeekerRefusalCase{"Cloaked", [](tFakeShipServices& s, tShuttleBaySystem&) { s.fCloaked = true; }},
        tSeekerRefusalCase{"BayNotReady",
                           [](tFakeShipServices&, tShuttleBaySystem& bay) { bay.GetBayReadiness(0)->mSetValue(0.5f); }},
        tSeekerRefusalCase{"IdBlockFull", [](tFakeShipServices& s, tShuttleBaySystem&) { s.fNextFreeID = -1; }}),
    CaseName<tSeekerRefusalCase>);

TEST_F(ShuttleBay, WithoutSensorLockNoScatterPackLeaves)
{
    tShuttleBaySystem& bay = MakeBay();
    bay.SetScatterPackCount(1);
    HostileTarget();
    // The other seeker tests have no sensor group and launch all the same. The lock is asked for
    // only once sensors exist, and these have none.
    const tSystemDescriptor sensors = WholeSystem(kKindSensors, 256);
    fSet.CreateSystems(kKindSensorGroup, tShipSystemsExt::kSensorGroupIndex, &sensors, 1);
    EXPECT_FALSE(bay.LaunchScatterPack());
    EXPECT_EQ(bay.GetScatterPackCount(), 1);
    EXPECT_EQ(Warnings(), (std::vector<tScrolling>{{"NoLockOn", 0, 0.25f}}));
}

// Wild weasels.

TEST_F(ShuttleBay, AWeaselWaitsForTheShipToSlowDownAndGoesAtForty)
{
    // The helm officer is needed for the request to slow down; the next test shows that without
    // one no mode change is asked.
    MakeOfficers();
    tShuttleBaySystem& bay = MakeBay();
    fServices.fSpeed = 41.0f;
    // False means not launched yet, not given up: the request stays pending and Update tries it
    // again.
    EXPECT_FALSE(bay.LaunchWildWeasel());
    EXPECT_TRUE(bay.IsWeaselPending());
    EXPECT_EQ(Warnings(), (std::vector<tScrolling>{{"WeaselWarning", 0, 0.25f}}));
    const auto modes = Sent(kModeChange);
    ASSERT_EQ(modes.size(), 1u);
    const auto mode = Body<tNetMsg_kEnableShipModeChange>(modes[0]);
    EXPECT_EQ(mode.fValue, 10);
    EXPECT_EQ(mode.fMode, 1);
    EXPECT_TRUE(Sent(kCreateSeeker).empty());
    // Retried every update while pending.
    bay.Update(0.01f);
    // Each retry goes through the whole launch again, warning included, so one more update makes
    // two warnings.
    EXPECT_EQ(Warnings().size(), 2u);
    // The limit itself is allowed: 41 waits, 40 launches.
    fServices.fSpeed = 40.0f;
    bay.Update(0.01f);
    EXPECT_FALSE(bay.IsWeaselPending());
    EXPECT_EQ(fServices.fVoidedWeaselClears, 1);
    EXPECT_EQ(bay.GetWildWeaselCount(), 1);
    EXPECT_EQ(bay.GetBayReadiness(0)->Get(), 0.0f);
    const auto sent = Sent(kCreateSeeker);
    ASSERT_EQ(sent.size(), 1u);
    const auto body = Body<tNetMsg_kCreateSeeker>(sent[0]);
    // A weasel has no target of its own, so the message carries -1 and no hostile ship has to be
    // set up.
    EXPECT_EQ(body.fTargetID, -1);
    EXPECT_EQ(body.fNewEntityID, kCraft);
    EXPECT_EQ(body.fWeaponKind, 37);
    EXPECT_EQ(body.fWeaponIndex, 255);
}

// No officers are made here. The weasel still becomes pending and waits for the speed to fall by
// other means.
TEST_F(ShuttleBay, WithoutADecelerationReadyTheWeaselAsksNoModeChange)
{
    tShuttleBaySystem& bay = MakeBay();
    fServices.fSpeed = 41.0f;
    EXPECT_FALSE(bay.LaunchWildWeasel());
    EXPECT_TRUE(bay.IsWeaselPending());
    EXPECT_TRUE(Sent(kModeChange).empty());
}

// The pending request is dropped by the next Update, not by the breakdown message itself, so the
// weasel does not launch later by itself.
TEST_F(ShuttleBay, ABreakdownClearsThePendingWeasel)
{
    tShuttleBaySystem& bay = MakeBay();
    fServices.fSpeed = 41.0f;
    bay.LaunchWildWeasel();
    ASSERT_TRUE(bay.IsWeaselPending());
    BreakDown(true);
    bay.Update(0.01f);
    EXPECT_FALSE(bay.IsWeaselPending());
}

// Stocks and a hostile target are in place, so being held is the sole reason. The queue must be
// entirely empty, which also rules out the weasel's request for a mode change.
TEST_F(ShuttleBay, NoLaunchOfAnyKindWhileHeld)
{
    AddRow("V-SH");
    MakeTractor();
    tShuttleBaySystem& bay = MakeBay();
    fSet.GetTractor()->AcceptHold(55, 1);
    bay.SetShuttleCount(1);
    bay.SetScatterPackCount(1);
    HostileTarget();
    EXPECT_FALSE(bay.LaunchShuttle());
    EXPECT_FALSE(bay.LaunchScatterPack());
    EXPECT_FALSE(bay.LaunchWildWeasel());
    EXPECT_TRUE(fServices.fNet.fQueued.empty());
}

// Craft.

struct tRowNameCase {
    const char* fName;
    int32_t fRace;
    int32_t fGrade;
    int32_t fSpecialRole;
    // Used by the grades 1 to 4. Grade 0 takes its row from the race instead.
    const char* fType;
    const char* fRow;  // null: nothing sent
};

// Fighter types whose row names with ":3" have 31 and 32 characters.
constexpr const char* k29 = "LLLLLLLLLLLLLLLLLLLLLLLLLLLLL";
constexpr const char* k29Count = "LLLLLLLLLLLLLLLLLLLLLLLLLLLLL:3";
constexpr const char* k30 = "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLL";

class CraftRow : public ShuttleBay, public testing::WithParamInterface<tRowNameCase> {};

// LaunchSquadron answers true even when no row fits and nothing is sent, so its result says that
// the fighters were taken and not that a craft is on its way.
TEST_P(CraftRow, NamesTheRowByRaceOrFighterType)
{
    const tRowNameCase& c = GetParam();
    for (const char* row : {"V-SH", "D-SH", "B-SH", "G-FT:3", "G-FT"})
        AddRow(row);
    AddRow(std::string(29, 'L').append(":3").c_str());
    fServices.fRace = c.fRace;
    fServices.fSpecialRole = c.fSpecialRole;
    tShuttleBaySystem& bay = MakeBay();
    bay.SetFighterType(0, c.fType);
    bay.SetFighterGrade(0, c.fGrade);
    bay.SetFightersReady(0, 3);
    EXPECT_TRUE(bay.LaunchSquadron(0));
    const auto sent = Sent(tNetMsgId::kCreateShipFromSpec);
    if (c.fRow == nullptr) {
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(bay.GetPendingCraft().empty());
        // The fighters taken stay taken.
        EXPECT_EQ(bay.GetFightersReady(0), 0);
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    const auto message = Body<tNetMsg_kCreateShipFromSpec>(sent[0]);
    // The name shown follows the grade: a slot of grade 0 launches plain shuttles.
    EXPECT_STREQ(message.fShipName, c.fGrade == 0 ? "Shuttle" : "Fighter");
    tShipSpecs row;
    ASSERT_TRUE(ReadCreateShipSpec(message, row));
    EXPECT_STREQ(row.fClassName, c.fRow);
}

// Races 0, 1 and 8 give the letters V, D and B before "-SH"; race 9 gives no name. Grades 1 to 4
// use the fighter type with ":3" for the three launched, except for role 18, which leaves the
// count off. Grade 5 names nothing even though a row for its type exists.
INSTANTIATE_TEST_SUITE_P(Names, CraftRow,
                         testing::Values(tRowNameCase{"RaceZeroIsV", 0, 0, 0, "", "V-SH"},
                                         tRowNameCase{"RaceOneIsD", 1, 0, 0, "", "D-SH"},
                                         tRowNameCase{"RaceEightIsB", 8, 0, 0, "", "B-SH"},
                                         tRowNameCase{"RaceNineHasNone", 9, 0, 0, "", nullptr},
                                         tRowNameCase{"AFighterTypeWithItsCount", 0, 2, 0, "G-FT", "G-FT:3"},
                                         tRowNameCase{"RoleEighteenWithoutCount", 0, 4, 18, "G-FT", "G-FT"},
                                         tRowNameCase{"ThirtyOneCharactersFit", 0, 1, 0, k29, k29Count},
                                         tRowNameCase{"ThirtyTwoCharactersAreRefused", 0, 1, 0, k30, nullptr},
                                         tRowNameCase{"AMissingRowSendsNothing", 0, 1, 0, "H-FT", nullptr},
                                         tRowNameCase{"GradeFiveNamesNoRow", 0, 5, 0, "G-FT", nullptr}),
                         CaseName<tRowNameCase>);

// The shuttle and its id are used up before the team is found unfit. The id must not stay pending,
// because a pending id keeps its slot until a ship appears, and here none ever does.
TEST_F(ShuttleBay, ATeamOutsideTheGameSendsNothingAndTheSlotKeepsItsID)
{
    AddRow("V-SH");
    tShuttleBaySystem& bay = MakeBay();
    bay.SetShuttleCount(1);
    fServices.fTeam = 20;
    EXPECT_TRUE(bay.LaunchShuttle());
    EXPECT_TRUE(Sent(tNetMsgId::kCreateShipFromSpec).empty());
    EXPECT_EQ(bay.GetShuttleID(0), kCraft);
    EXPECT_EQ(bay.GetShuttleCount(), 0);
    // No ship ever has the id: the refresh frees the slot.
    Tick(bay, 0.1f);
    EXPECT_EQ(bay.GetShuttleID(0), -1);
    EXPECT_EQ(bay.GetShuttleOut(0), 0);
}

// The launch still answers true and the shuttle is lost, but no id enters the pending list, where
// it would wait for a ship that can't come.
TEST_F(ShuttleBay, AFullIdBlockSendsNothing)
{
    AddRow("V-SH");
    tShuttleBaySystem& bay = MakeBay();
    bay.SetShuttleCount(1);
    fServices.fNextFreeID = -1;
    EXPECT_TRUE(bay.LaunchShuttle());
    EXPECT_TRUE(Sent(tNetMsgId::kCreateShipFromSpec).empty());
    EXPECT_TRUE(bay.GetPendingCraft().empty());
    EXPECT_EQ(bay.GetShuttleCount(), 0);
}

class CraftFollowing : public ShuttleBay {
public:
    // A launched squadron of slot 0 that now exists in the world.
    tShuttleBaySystem& LaunchedSquadron(tSquadron& squadron)
    {
        // The services keep a plain pointer to the squadron's set, so the squadron passed in has
        // to outlive the ticks that follow.
        AddRow("G-FT:4");
        tShuttleBaySystem& bay = MakeBay();
        ReadyFighters(bay, 0, 4);
        EXPECT_TRUE(bay.LaunchSquadron(0));
        EXPECT_EQ(bay.GetPendingCraft(), std::set<int32_t>{kCraft});
        PlaceCraft(kCraft, &squadron.fSet);
        return bay;
    }
};

TEST_F(CraftFollowing, PendingCraftHoldTheRefreshUntilTheirShipsExist)
{
    tSquadron squadron(4, 10);
    tShuttleBaySystem& bay = LaunchedSquadron(squadron);
    // Takes the entity out of the world again, so the id belongs to no ship, as in the time
    // between sending the message and the ship's arrival.
    fServices.fOthers.erase(kCraft);
    Tick(bay, 0.1f);
    EXPECT_EQ(bay.GetPendingCraft(), std::set<int32_t>{kCraft});
    EXPECT_EQ(squadron.fSet.GetLaunchGroup(), -1);
    EXPECT_TRUE(fServices.fCraftOrders.empty());
    PlaceCraft(kCraft, &squadron.fSet);
    Tick(bay, 0.1f);
    EXPECT_TRUE(bay.GetPendingCraft().empty());
    EXPECT_EQ(squadron.fSet.GetLaunchGroup(), kShip);
    // Joining gives the craft the bay's standing order, which is 2, defend the player's ship, in a
    // new bay. The launch itself orders nothing.
    EXPECT_EQ(fServices.fCraftOrders, (std::vector<tCraftOrder>{{2, kCraft, kShip}}));
    EXPECT_EQ(fServices.fVoiceRequests, std::vector<int32_t>{21});
    // Joined once: the next refresh orders nothing.
    Tick(bay, 0.1f);
    EXPECT_EQ(fServices.fCraftOrders.size(), 1u);
}

// The number out is read from the squadron's own set at each refresh and not counted down by the
// bay: one lost of four gives 3. Once the id has no ship left, the slot is free for another
// launch.
TEST_F(CraftFollowing, TheRefreshFollowsTheSurvivorsAndFreesTheSlotOfASquadronLost)
{
    tSquadron squadron(4, 10);
    tShuttleBaySystem& bay = LaunchedSquadron(squadron);
    Tick(bay, 0.1f);
    EXPECT_EQ(bay.GetFightersOut(0), 4);
    squadron.fSet.LoseFighters(1);
    Tick(bay, 0.1f);
    EXPECT_EQ(bay.GetFightersOut(0), 3);
    fServices.fOthers.erase(kCraft);
    Tick(bay, 0.1f);
    EXPECT_EQ(bay.GetSquadronID(0), -1);
    EXPECT_EQ(bay.GetFightersOut(0), 0);
}

// Orders.

struct tOrderCase {
    const char* fName;
    int32_t fOrder;
    int32_t fTarget;
    int32_t fVoice;
    // Only the sign is used: below zero no recall is expected, otherwise the craft's own id.
    int32_t fRecall;
};

class CraftOrder : public ShuttleBay, public testing::WithParamInterface<tOrderCase> {};

TEST_P(CraftOrder, GoesToTheAIAndSetsTheRecall)
{
    const tOrderCase& c = GetParam();
    tShuttleBaySystem& bay = SquadronAndShuttleOut();
    fServices.fVoiceRequests.clear();
    bay.OrderSquadron(0, c.fOrder);
    bay.OrderShuttle(0, c.fOrder);
    // The order list is not cleared after the launches, so this also shows that launching alone
    // gives the AI no order.
    EXPECT_EQ(fServices.fCraftOrders,
              (std::vector<tCraftOrder>{{c.fOrder, kCraft, c.fTarget}, {c.fOrder, kCraft + 1, c.fTarget}}));
    // Only the squadron's order is spoken.
    EXPECT_EQ(fServices.fVoiceRequests, std::vector<int32_t>{c.fVoice});
    EXPECT_EQ(bay.GetSquadronRecall(0), c.fRecall < 0 ? -1 : kCraft);
    EXPECT_EQ(bay.GetShuttleRecall(0), c.fRecall < 0 ? -1 : kCraft + 1);
}

// Orders 0, 1 and 3 name the target of the player's ship, order 2 the player's ship itself, and
// the recall, 4, names nobody and passes -1.
INSTANTIATE_TEST_SUITE_P(Orders, CraftOrder,
                         testing::Values(tOrderCase{"Overrun", 0, kTarget, 18, -1},
                                         tOrderCase{"DefendTheTarget", 1, kTarget, 20, -1},
                                         tOrderCase{"DefendThePlayersShip", 2, kShip, 21, -1},
                                         tOrderCase{"Snipe", 3, kTarget, 19, -1}, tOrderCase{"Recall", 4, -1, 22, 1}),
                         CaseName<tOrderCase>);

TEST_F(ShuttleBay, AnOrderClearsARecallAndWithoutAPlayerShipNoAttackOrderIsGiven)
{
    tShuttleBaySystem& bay = MakeBay();
    bay.OrderSquadron(1, 4);
    EXPECT_EQ(bay.GetSquadronRecall(1), -1);  // the squadron id of an empty slot
    fServices.fPlayerShip = false;
    fServices.fPlayerShipID = -1;
    // With no player's ship there is no target to name, so the order is dropped whole: neither the
    // order list nor the voices grow.
    bay.OrderSquadron(1, 0);
    EXPECT_EQ(fServices.fCraftOrders.size(), 1u);
    EXPECT_EQ(fServices.fVoiceRequests, std::vector<int32_t>{22});
}

// In a battle where no ship is the player's (every ship the computer's), the orders that
// name the player's ship or its target are not given; the recall names neither: it goes
// to the squadron and the shuttle, which are then taken aboard within reach.
TEST_F(ShuttleBay, WithoutAPlayerShipTheRecallStillBringsTheCraftHome)
{
    tSquadron squadron(4, 10);
    tShuttleBaySystem& bay = SquadronAndShuttleOut();
    // Only the squadron gets a ship in the world; the shuttle has nothing but its id.
    PlaceCraft(kCraft, &squadron.fSet);
    fServices.fPlayerShip = false;
    fServices.fPlayerShipID = -1;
    fServices.fCraftOrders.clear();
    // Runs through the orders 0 to 3, those that need the player's ship or its target.
    for (int32_t order = 0; order < tShuttleBaySystem::kOrderRecall; ++order) {
        bay.OrderSquadron(0, order);
        bay.OrderShuttle(0, order);
    }
    EXPECT_TRUE(fServices.fCraftOrders.empty());
    EXPECT_EQ(bay.GetSquadronRecall(0), -1);
    bay.OrderSquadron(0, tShuttleBaySystem::kOrderRecall);
    bay.OrderShuttle(0, tShuttleBaySystem::kOrderRecall);
    EXPECT_EQ(fServices.fCraftOrders, (std::vector<tCraftOrder>{{tShuttleBaySystem::kOrderRecall, kCraft, -1},
                                                                {tShuttleBaySystem::kOrderRecall, kCraft + 1, -1}}));
    EXPECT_EQ(bay.GetSquadronRecall(0), kCraft);
    EXPECT_EQ(bay.GetShuttleRecall(0), kCraft + 1);
    EXPECT_TRUE(fServices.fVoiceRequests.empty()) << "not the player's ship: nothing spoken";
    fServices.fSurfaceDistances[kCraft] = 0.5f;
    fServices.fPhysical.insert(kCraft);
    fServices.fClassNames[kCraft] = "G-FT";
    Tick(bay, 0.1f);
    EXPECT_EQ(bay.GetSquadronID(0), -1);
    EXPECT_EQ(bay.GetRearmCount(), 1u);
    // The flag is true for a craft taken aboard; a craft ended because its bay goes away carries
    // false.
    EXPECT_EQ(fServices.fEndedCraft, (std::vector<std::pair<int32_t, bool>>{{kCraft, true}}));
}

TEST_F(ShuttleBay, OrdersToASquadronOfAnotherShipsBayAreNotSpoken)
{
    tShuttleBaySystem& bay = MakeBay();
    fServices.fPlayerShip = false;
    // Some other ship is the player's. Its target can be named, so the order is given, but an
    // order from this bay is not spoken. The empty slot passes its squadron id of -1.
    fServices.fPlayerShipID = 99;
    bay.OrderSquadron(0, 1);
    EXPECT_EQ(fServices.fCraftOrders, (std::vector<tCraftOrder>{{1, -1, kTarget}}));
    EXPECT_TRUE(fServices.fVoiceRequests.empty());
}

// Slot and index arguments.

TEST_F(ShuttleBay, SlotsAndIndexesOutsideTheirRangesAreRefused)
{
    tShuttleBaySystem& bay = MakeBay();
    // The values next to the valid slots 0 to 3 on both sides. Setters have to ignore them and
    // getters answer a neutral value, so a wrong slot from a caller never touches a neighbouring
    // member.
    for (const int32_t slot : {-1, 4}) {
        bay.SetFightersReady(slot, 5);
        bay.SetFighterCountB(slot, 5);
        bay.SetFighterCountC(slot, 5);
        bay.SetFighterGrade(slot, 3);
        bay.SetFighterType(static_cast<int16_t>(slot), "G-FT");
        EXPECT_EQ(bay.GetFightersReady(slot), 0) << slot;
        EXPECT_EQ(bay.GetFighterCountB(slot), 0) << slot;
        EXPECT_EQ(bay.GetFighterCountC(slot), 0) << slot;
        EXPECT_EQ(bay.GetFighterGrade(slot), 0) << slot;
        EXPECT_EQ(bay.GetFighterType(static_cast<int16_t>(slot)), "") << slot;
        EXPECT_EQ(bay.GetSquadronID(slot), -1) << slot;
        EXPECT_EQ(bay.GetFightersOut(slot), 0) << slot;
        EXPECT_FALSE(bay.LaunchSquadron(slot)) << slot;
        bay.OrderSquadron(slot, 0);
    }
    for (const int32_t index : {-1, 32}) {
        EXPECT_EQ(bay.GetShuttleID(index), -1) << index;
        EXPECT_EQ(bay.GetShuttleOut(index), 0) << index;
        bay.OrderShuttle(index, 0);
    }
    // A kind beyond the known ones launches nothing.
    bay.SetLaunchKind(9);
    EXPECT_FALSE(bay.LaunchSelected());
    EXPECT_TRUE(fServices.fCraftOrders.empty());
    EXPECT_EQ(bay.GetConversion(-1), nullptr);
    EXPECT_EQ(bay.GetConversion(0), nullptr);
    EXPECT_EQ(bay.GetRearmRecord(0), nullptr);
    EXPECT_EQ(bay.GetBayReadiness(4), nullptr);
}

// Recovery.

class Recovery : public CraftFollowing {
public:
    // The squadron of slot 0 recalled and within reach.
    tShuttleBaySystem& RecalledSquadron(tSquadron& squadron)
    {
        tShuttleBaySystem& bay = LaunchedSquadron(squadron);
        Recall(bay);
        return bay;
    }
    // Slot 0's squadron joined, recalled and within reach.
    void Recall(tShuttleBaySystem& bay)
    {
        // The tick lets the squadron join and get its standing order first, so that the recall is
        // the last order it has.
        Tick(bay, 0.1f);
        bay.OrderSquadron(0, tShuttleBaySystem::kOrderRecall);
        // Exactly the farthest distance still within reach; the case just beyond uses 0.51.
        fServices.fSurfaceDistances[kCraft] = 0.5f;
        fServices.fPhysical.insert(kCraft);
        fServices.fClassNames[kCraft] = "G-FT";
        // Drops the launch's sound, so that the tests hear only the recovery.
        fServices.fSounds.clear();
    }
};

struct tRecoveryCase {
    const char* fName;
    std::function<void(Recovery&)> fSetUp;
    bool fAboard;
};

class RecoveryReach : public Recovery, public testing::WithParamInterface<tRecoveryCase> {};

TEST_P(RecoveryReach, TakesARecalledCraftAboardOnlyWithinReach)
{
    tSquadron squadron(4, 10);
    tShuttleBaySystem& bay = RecalledSquadron(squadron);
    GetParam().fSetUp(*this);
    Tick(bay, 0.1f);
    if (!GetParam().fAboard) {
        // A craft out of reach keeps its slot and its recall, so a later update can still bring it
        // in.
        EXPECT_EQ(bay.GetSquadronID(0), kCraft);
        EXPECT_EQ(bay.GetSquadronRecall(0), kCraft);
        EXPECT_TRUE(fServices.fEndedCraft.empty());
        return;
    }
    EXPECT_EQ(bay.GetSquadronID(0), -1);
    EXPECT_EQ(bay.GetSquadronRecall(0), -1);
    EXPECT_EQ(bay.GetFightersOut(0), 0);
    EXPECT_EQ(fServices.fEndedCraft, (std::vector<std::pair<int32_t, bool>>{{kCraft, true}}));
    EXPECT_EQ(fServices.fSounds, std::vector<int32_t>{139});
    // The squadron does not go straight back to the fighters ready: it becomes a record that has
    // to run down first.
    EXPECT_EQ(bay.GetRearmCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Reach, RecoveryReach,
    testing::Values(tRecoveryCase{"AtHalfAUnit", [](Recovery&) {}, true},
                    tRecoveryCase{"FartherAway", [](Recovery& t) { t.fServices.fSurfaceDistances[kCraft] = 0.51f; },
                                  false},
                    tRecoveryCase{"InATractorBeam", [](Recovery& t) { t.fServices.fHeld.insert(kCraft); }, false},
                    tRecoveryCase{"NoPhysicalEntity", [](Recovery& t) { t.fServices.fPhysical.clear(); }, false},
                    tRecoveryCase{"ShipBrokenDown", [](Recovery& t) { t.BreakDown(true); }, false}),
    CaseName<tRecoveryCase>);

// Four return, and the one spare makes five, one short of the full six. The lead fighter's damage
// of 3 out of 10 hit points adds 0.3 of a turn to the reload.
TEST_F(Recovery, ASquadronBackWithFourOfSixAndOneSpareRearmsFive)
{
    tSquadron squadron(6, 10);
    AddRow("G-FT:6");
    tShuttleBaySystem& bay = MakeBay();
    ReadyFighters(bay, 0, 6);
    bay.LaunchSquadron(0);
    PlaceCraft(kCraft, &squadron.fSet);
    squadron.fSet.LoseFighters(2);
    // Leaves 3 points of damage on the lead fighter without killing it. The check after it guards
    // the 0.3 expected below.
    squadron.fSet.TakeVolley(0, 3, 5, 0, 0);
    ASSERT_EQ(squadron.fSet.GetLeadFighterDamage(), 3);
    fServices.fClassNames[kCraft] = "G-FT";
    bay.SetSpareFighters(1);
    bay.OrderSquadron(0, 4);
    // No tick and no distance are set: RecoverAll takes the recalled squadron in by itself, even
    // before the bay has let it join.
    bay.RecoverAll();
    const tRearmRecord* record = bay.GetRearmRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fCount, 5);
    EXPECT_EQ(record->fFullSize, 6);
    EXPECT_FLOAT_EQ(record->fReloadTime, 1.0f + 3.0f / 10.0f);
    EXPECT_EQ(record->fRearmTime, 2.0f);
    EXPECT_EQ(record->fClassName, "G-FT");
    EXPECT_EQ(bay.GetSpareFighters(), 0);
}

// Class type 1 is treated as one craft: three members come back as a count of 1, with a reload of
// one turn and no rearm time.
TEST_F(Recovery, APFSquadronRearmsOneAfterATurn)
{
    tSquadron squadron(3, 10);
    tShuttleBaySystem& bay = RecalledSquadron(squadron);
    fServices.fClassTypes[kCraft] = 1;
    bay.RecoverAll();
    const tRearmRecord* record = bay.GetRearmRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fCount, 1);
    EXPECT_EQ(record->fReloadTime, 1.0f);
    EXPECT_EQ(record->fRearmTime, 0.0f);
}

// A slot fits when its type contains the record's class name. "Big G-FT" in slot 2 therefore takes
// the fighters before the exact "G-FT" in slot 3, since the lowest free slot wins.
TEST_F(Recovery, AFinishedRecordFillsTheFirstFreeSlotOfItsClass)
{
    tSquadron squadron(4, 10);
    tShuttleBaySystem& bay = LaunchedSquadron(squadron);
    bay.SetFighterType(1, "X-FT");
    bay.SetFighterType(2, "Big G-FT");
    bay.SetFighterType(3, "G-FT");
    Recall(bay);
    Tick(bay, 0.1f);
    ASSERT_EQ(bay.GetRearmCount(), 1u);
    // Slot 0, the squadron's own, is taken again meanwhile.
    bay.SetFightersReady(0, 1);
    // Four back of four: no reload, rearm 2.0 turns.
    Tick(bay, 1.0f);
    ASSERT_EQ(bay.GetRearmCount(), 1u);
    Tick(bay, 1.0f);
    EXPECT_EQ(bay.GetRearmCount(), 0u);
    EXPECT_EQ(bay.GetFightersReady(0), 1);
    EXPECT_EQ(bay.GetFightersReady(1), 0);
    EXPECT_EQ(bay.GetFightersReady(2), 4);
    EXPECT_EQ(bay.GetFightersReady(3), 0);
}

// No slot holds the class "Z-FT", so the four fighters are gone when their record ends. It must
// not stay behind and be tried again at each update.
TEST_F(Recovery, AFinishedRecordWithoutASlotIsDeletedAllTheSame)
{
    tSquadron squadron(4, 10);
    tShuttleBaySystem& bay = RecalledSquadron(squadron);
    fServices.fClassNames[kCraft] = "Z-FT";
    Tick(bay, 0.1f);
    Tick(bay, 3.0f);
    EXPECT_EQ(bay.GetRearmCount(), 0u);
    for (int32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(bay.GetFightersReady(slot), 0) << slot;
}

TEST_F(ShuttleBay, AShuttleBackAboardRefillsItsSlotAndEmptiesEveryBay)
{
    AddRow("V-SH");
    tShuttleBaySystem& bay = MakeBay();
    bay.SetShuttleCount(1);
    bay.LaunchShuttle();
    PlaceCraft(kCraft, nullptr);
    Tick(bay, 0.1f);
    bay.OrderShuttle(0, 4);
    fServices.fSurfaceDistances[kCraft] = 0.25f;
    fServices.fPhysical.insert(kCraft);
    // Bay 0 also gains charge in the coming update, so its 0 at the end shows that the returning
    // shuttle's emptying outlasts the recharge.
    for (int32_t i = 0; i < 4; ++i)
        bay.GetBayReadiness(i)->mSetValue(0.5f);
    fServices.fSounds.clear();
    Tick(bay, 0.1f);
    EXPECT_EQ(bay.GetShuttleCount(), 1);
    EXPECT_EQ(bay.GetShuttleInBay(0), 1);
    EXPECT_EQ(bay.GetShuttleOut(0), 0);
    EXPECT_EQ(bay.GetShuttleID(0), -1);
    EXPECT_EQ(bay.GetShuttleRecall(0), -1);
    EXPECT_EQ(fServices.fEndedCraft, (std::vector<std::pair<int32_t, bool>>{{kCraft, true}}));
    EXPECT_EQ(fServices.fSounds, std::vector<int32_t>{139});
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(bay.GetBayReadiness(i)->Get(), 0.0f) << i;
}

TEST_F(ShuttleBay, RecoverAllTurnsTheStoresIntoShuttlesBombsMarinesAndDrones)
{
    // Installed before CreateWeapons runs, so that the weapons below are fake racks.
    tRackMaker maker;
    MakeOfficers();
    const tSystemDescriptor bridge = WholeSystem(kKindBridge, 256);
    fSet.CreateSystems(kKindBridgeGroup, tShipSystemsExt::kBridgeGroupIndex, &bridge, 1);
    // The first weapon is no drone rack and has to be passed over.
    fSet.CreateWeapons(nullptr, kKindDis1, 1, 1, 49, 255);
    fSet.CreateWeapons(nullptr, kKindDroA, 1, 1, 50, 255);
    fSet.CreateWeapons(nullptr, kKindDroB, 1, 1, 51, 255);
    tShuttleBaySystem& bay = MakeBay();
    bay.SetShuttleCount(1);
    bay.SetSuicideShuttleCount(2);
    bay.SetAssaultShuttleCount(1);
    bay.SetScatterPackCount(3);
    fSet.GetWeaponsOfficer()->SetTransporterBombs(1);
    fSet.GetBridgeGroup()->SetBoardingParties(2, true);
    bay.RecoverAll();
    // Each store turns back into a shuttle: 1 aboard + 2 suicide + 1 assault + 3 scatter packs =
    // 7. The bay's two wild weasels are not turned back.
    EXPECT_EQ(bay.GetShuttleCount(), 7);
    // Each suicide shuttle returns one bomb: 1 + 2 = 3.
    EXPECT_EQ(fSet.GetWeaponsOfficer()->GetTransporterBombs(), 3);
    // An assault shuttle returns four boarding parties: 2 + 4 = 6.
    EXPECT_EQ(fSet.GetBridgeGroup()->GetBoardingParties(true), 6);
    // Three packs of three drones go to the first drone rack, and the second gets none.
    EXPECT_EQ(tRackMaker::RackOf(*fSet.GetWeapon(50)).fReloads, 9);
    EXPECT_EQ(tRackMaker::RackOf(*fSet.GetWeapon(51)).fReloads, 0);
    EXPECT_EQ(bay.GetSuicideShuttleCount(), 0);
    EXPECT_EQ(bay.GetAssaultShuttleCount(), 0);
    EXPECT_EQ(bay.GetScatterPackCount(), 0);
}

TEST_F(ShuttleBay, RecoverAllGivesSixDronesAPackToAnyOtherRackAndKeepsThePacksWithoutOne)
{
    tShuttleBaySystem& bay = MakeBay();
    bay.SetScatterPackCount(2);
    bay.RecoverAll();
    // Without a rack to take the drones the packs stay as they are, and no shuttles are made of
    // them either.
    EXPECT_EQ(bay.GetScatterPackCount(), 2);
    EXPECT_EQ(bay.GetShuttleCount(), 0);
    tRackMaker maker;
    maker.fFirstByte = 1;
    fSet.CreateWeapons(nullptr, kKindDroA, 1, 1, 73, 255);
    bay.RecoverAll();
    // A first byte other than 3 means six drones a pack: 2 x 6 = 12.
    EXPECT_EQ(tRackMaker::RackOf(*fSet.GetWeapon(73)).fReloads, 12);
    EXPECT_EQ(bay.GetScatterPackCount(), 0);
    EXPECT_EQ(bay.GetShuttleCount(), 2);
}

// RecoverAll does not look at the distance, while the timed recovery would leave a craft at 500
// outside.
TEST_F(Recovery, RecoverAllTakesEveryRecalledCraftAboardWhereverItIs)
{
    tSquadron squadron(4, 10);
    tShuttleBaySystem& bay = RecalledSquadron(squadron);
    fServices.fSurfaceDistances[kCraft] = 500.0f;
    bay.RecoverAll();
    EXPECT_EQ(bay.GetSquadronID(0), -1);
    EXPECT_EQ(bay.GetRearmCount(), 1u);
    EXPECT_EQ(fServices.fEndedCraft, (std::vector<std::pair<int32_t, bool>>{{kCraft, true}}));
}

TEST_F(ShuttleBay, CraftStillOutWhenTheBayGoesAreEnded)
{
    AddRow("G-FT:4");
    AddRow("V-SH");
    // The set is made apart from the fixture's, so it can be destroyed while the services still
    // live and can be asked what happened.
    auto set = std::make_unique<tShipSystemsExt>(nullptr, fServices);
    const tSystemDescriptor whole = WholeSystem(kKindShuttleBay, 512);
    set->CreateSystems(kKindShuttleBay, tShipSystemsExt::kShuttleBayIndex, &whole, 1);
    tShuttleBaySystem& bay = *set->GetShuttleBay();
    bay.GetBayReadiness(0)->mSetValue(1.0f);
    ReadyFighters(bay, 0, 4);
    bay.LaunchSquadron(0);
    bay.SetShuttleCount(1);
    bay.LaunchShuttle();
    // An unfinished conversion is left in the bay, so that its destruction with one still running
    // is covered as well.
    bay.AddConversion(std::make_unique<tTestConversion>(0, false, 0.0f, 5));
    set.reset();
    // Shuttles are ended before squadrons, the reverse of the launch order here, with the flag
    // false because nobody came aboard.
    EXPECT_EQ(fServices.fEndedCraft, (std::vector<std::pair<int32_t, bool>>{{kCraft + 1, false}, {kCraft, false}}));
}

// Holding energy and conversions.

struct tHoldingCase {
    const char* fName;
    bool fPlayerShip;
    bool fPaused;
    float fCost;
};

class BayHolding : public ShuttleBay, public testing::WithParamInterface<tHoldingCase> {};

// Three weasels cost 0.5 each, 1.5 in all, on any ship. A running decoy conversion adds its need
// of 1.0 only on the player's ship, and a paused one adds nothing.
TEST_P(BayHolding, HoldsTheWeaselsAndTheRunningConversionsOfThePlayersShip)
{
    const tHoldingCase& c = GetParam();
    tShuttleBaySystem& bay = MakeBay();
    fServices.fPlayerShip = c.fPlayerShip;
    bay.SetWildWeaselCount(3);
    bay.AddConversion(std::make_unique<tTestConversion>(tShuttleConversionBase::kToSensorDecoy, c.fPaused, 1.0f, 5));
    EXPECT_EQ(bay.GetHoldingCost(), c.fCost);
}

INSTANTIATE_TEST_SUITE_P(Costs, BayHolding,
                         testing::Values(tHoldingCase{"ADecoyOnThePlayersShip", true, false, 2.5f},
                                         tHoldingCase{"APausedDecoy", true, true, 1.5f},
                                         tHoldingCase{"ADecoyElsewhere", false, false, 1.5f}),
                         CaseName<tHoldingCase>);

// Three weasels need 1.5: of 4.0 that leaves 2.5. When less than the cost is offered the rest is 0
// and never negative, so the caller can pass it on.
TEST_F(ShuttleBay, PayHoldingLeavesTheRestAndNeverLessThanNothing)
{
    tShuttleBaySystem& bay = MakeBay();
    bay.SetWildWeaselCount(3);
    EXPECT_EQ(bay.PayHolding(4.0f, 0.1f), 2.5f);
    EXPECT_EQ(bay.PayHolding(1.0f, 0.1f), 0.0f);
    EXPECT_EQ(bay.PayHolding(0.0f, 0.1f), 0.0f);
}

struct tConversionCase {
    const char* fName;
    int32_t fKind;
    int32_t fVoice;  // -1: none
};

class ConversionDone : public ShuttleBay, public testing::WithParamInterface<tConversionCase> {};

TEST_P(ConversionDone, IsDeletedWithItsSoundAndVoice)
{
    const tConversionCase& c = GetParam();
    tShuttleBaySystem& bay = MakeBay();
    // Two entries of one kind, alike except that the second is paused. Only the first may finish,
    // and it does so on the second tick.
    bay.AddConversion(std::make_unique<tTestConversion>(c.fKind, false, 0.0f, 2));
    bay.AddConversion(std::make_unique<tTestConversion>(c.fKind, true, 0.0f, 2));
    Tick(bay, 0.1f);
    EXPECT_EQ(bay.GetConversionCount(), 2u);
    EXPECT_TRUE(fServices.fSounds.empty());
    Tick(bay, 0.1f);
    EXPECT_EQ(bay.GetConversionCount(), 1u);
    // The paused entry has moved from index 1 to 0. An index does not stay with an entry, which is
    // why the keys exist.
    ASSERT_NE(bay.GetConversion(0), nullptr);
    EXPECT_TRUE(bay.GetConversion(0)->IsPaused());
    EXPECT_EQ(fServices.fSounds, std::vector<int32_t>{362});
    EXPECT_EQ(fServices.fVoiceRequests, c.fVoice < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.fVoice});
}

// The sound 362 comes with each kind, the voice only with the kinds 1 to 4.
INSTANTIATE_TEST_SUITE_P(Kinds, ConversionDone,
                         testing::Values(tConversionCase{"Admin", 0, -1}, tConversionCase{"Suicide", 1, 3},
                                         tConversionCase{"ScatterPack", 2, 4}, tConversionCase{"SensorDecoy", 3, 2},
                                         tConversionCase{"Assault", 4, 5}),
                         CaseName<tConversionCase>);

TEST_F(ShuttleBay, ConversionsElsewhereFinishQuietly)
{
    tShuttleBaySystem& bay = MakeBay();
    fServices.fPlayerShip = false;
    bay.AddConversion(std::make_unique<tTestConversion>(1, false, 0.0f, 1));
    // A null entry must neither be counted nor updated: a call through it in the tick below would
    // crash.
    bay.AddConversion(nullptr);
    Tick(bay, 0.1f);
    EXPECT_EQ(bay.GetConversionCount(), 0u);
    EXPECT_TRUE(fServices.fSounds.empty());
    EXPECT_TRUE(fServices.fVoiceRequests.empty());
}

TEST_F(ShuttleBay, ConversionsAreFoundAndRemovedByTheirKeys)
{
    tShuttleBaySystem& bay = MakeBay();
    for (const int32_t kind : {1, 2, 3})
        bay.AddConversion(std::make_unique<tTestConversion>(kind, false, 0.0f, 2));
    // Keys are taken down before anything is removed; they, and not the indexes, name the entries
    // from here on.
    const int32_t first = bay.GetConversionKey(0);
    const int32_t second = bay.GetConversionKey(1);
    const int32_t third = bay.GetConversionKey(2);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_EQ(bay.GetConversionKey(3), -1);
    EXPECT_EQ(bay.GetConversionKey(-1), -1);
    ASSERT_NE(bay.FindConversion(second), nullptr);
    EXPECT_EQ(bay.FindConversion(second)->GetKind(), 2);
    // -1 is the key answered for a missing index, so it must never find an entry.
    EXPECT_EQ(bay.FindConversion(-1), nullptr);

    EXPECT_TRUE(bay.RemoveConversion(second));
    EXPECT_FALSE(bay.RemoveConversion(second));
    EXPECT_EQ(bay.FindConversion(second), nullptr);
    EXPECT_EQ(bay.GetConversionCount(), 2u);
    // The third entry has moved up to index 1 but kept its key.
    EXPECT_EQ(bay.GetConversionKey(1), third);
    // A later entry never takes a removed entry's key.
    bay.AddConversion(std::make_unique<tTestConversion>(4, false, 0.0f, 2));
    EXPECT_NE(bay.GetConversionKey(2), second);
    EXPECT_EQ(bay.FindConversion(first)->GetKind(), 1);

    // A paused entry still answers 0 and stays; a done one is gone with its key.
    bay.AddConversion(std::make_unique<tTestConversion>(0, true, 0.0f, 1));
    const int32_t paused = bay.GetConversionKey(3);
    // Two ticks finish the entries made with two updates to go. The paused one never counts down,
    // so it alone remains under its old key.
    Tick(bay, 0.1f);
    Tick(bay, 0.1f);
    EXPECT_EQ(bay.FindConversion(first), nullptr);
    ASSERT_NE(bay.FindConversion(paused), nullptr);
    EXPECT_TRUE(bay.FindConversion(paused)->IsPaused());
}

// Fighter grades and spares.

struct tGradeCase {
    const char* fName;
    int32_t fBPV;
    int32_t fExtraDamage;
    int32_t fGrade;
};

class FighterGrade : public ShuttleBay, public testing::WithParamInterface<tGradeCase> {};

// The grade follows the row's value divided by its extra damage: 9 gives 1, 12 gives 2, 14.5 gives
// 3 and 15 gives 4. With no extra damage there is nothing to divide by, and the grade set before
// stays.
TEST_P(FighterGrade, ComesFromTheRowsValuePerExtraDamage)
{
    const tGradeCase& c = GetParam();
    AddRow("G-FT", c.fBPV, c.fExtraDamage);
    tShuttleBaySystem& bay = MakeBay();
    // Set before the type, so the case without extra damage has a grade to keep.
    bay.SetFighterGrade(0, 3);
    bay.SetFighterType(0, "G-FT");
    EXPECT_EQ(bay.GetFighterGrade(0), c.fGrade);
}

INSTANTIATE_TEST_SUITE_P(Grades, FighterGrade,
                         testing::Values(tGradeCase{"NineIsOne", 90, 10, 1}, tGradeCase{"TwelveIsTwo", 120, 10, 2},
                                         tGradeCase{"FourteenIsThree", 145, 10, 3},
                                         tGradeCase{"FifteenIsFour", 150, 10, 4},
                                         tGradeCase{"NoExtraDamageKeepsTheGrade", 150, 0, 3}),
                         CaseName<tGradeCase>);

TEST_F(ShuttleBay, ResettingTheSlotsGivesHalfTheDeckCrewsAsSpares)
{
    // Set before the bay is made, because a new bay already takes its spares from the deck crews.
    // Half of 7 is rounded down to 3.
    fServices.fDeckCrews = 7;
    tShuttleBaySystem& bay = MakeBay();
    EXPECT_EQ(bay.GetSpareFighters(), 3);
    bay.SetSpareFighters(0);
    bay.ResetFighterSlots();
    EXPECT_EQ(bay.GetSpareFighters(), 3);
}

// The value follows the number of boxes and not the raw health: two boxes are 256 of health but
// count as 2.
TEST_F(ShuttleBay, TheBayValueIsItsBoxesAtTheBayValue)
{
    tShuttleBaySystem& bay = MakeBay(2);
    EXPECT_EQ(bay.GetTotalBPV(), 2 * LookUpBPV("ShuttleBay", 10000));
}

// What the panels read of the bay and ask of it.

TEST_F(ShuttleBay, ASquadronsSlotValueIsItsLastOrderGiven)
{
    tSquadron squadron(4, 10);
    AddRow("G-FT:4");
    tShuttleBaySystem& bay = MakeBay();
    ReadyFighters(bay, 0, 4);
    bay.LaunchSquadron(0);
    // Slot 0 has a squadron out and still answers -1, because no order has been given through
    // OrderSquadron yet. The slots -1 and 4 lie outside the range.
    for (const int32_t slot : {-1, 0, 1, 4})
        EXPECT_EQ(bay.GetSlotValue(slot), -1) << slot;
    bay.OrderSquadron(0, 3);
    EXPECT_EQ(bay.GetSlotValue(0), 3);
    bay.OrderSquadron(0, 9);
    EXPECT_EQ(bay.GetSlotValue(0), 3) << "a refused order keeps the value";
    // Order 1 needs the target of the player's ship. Without that ship it is not given, and the
    // slot keeps the last order that was.
    fServices.fPlayerShipID = -1;
    bay.OrderSquadron(0, 1);
    EXPECT_EQ(bay.GetSlotValue(0), 3) << "an order no one takes keeps it too";
}

TEST_F(ShuttleBay, ThePanelsAdapterReadsTheBayAndSelectsOnlyWhereTheShipIsDriven)
{
    // The bay is set up before the adapter is made, so the first readings already have something
    // to show.
    tShuttleBaySystem& bay = MakeBay();
    bay.SetLaunchKind(tShuttleBaySystem::kLaunchScatterPack);
    bay.SetCraftOrder(1);
    bay.OrderSquadron(2, 4);
    tUIShuttleBayAdapter adapter(bay);
    EXPECT_EQ(adapter.mGetReadings().fSelectedSlot, tShuttleBaySystem::kLaunchScatterPack);
    EXPECT_EQ(adapter.mGetReadings().fMode, 1);
    EXPECT_EQ(adapter.mSlotValue(2), 4);
    EXPECT_EQ(adapter.mSlotValue(0), -1);
    EXPECT_EQ(adapter.mSlotValue(7), -1) << "past the fighter slots";

    // Keeps the codes in the order they arrive, so a notification too many is noticed.
    struct tCodes : tNotifiee {
        void mOnNotify(int32_t code) override { fCodes.push_back(code); }
        std::vector<int32_t> fCodes;
    } observer;
    adapter.mAttach(&observer);
    adapter.mRefresh();
    // Attaching notifies the observer once by itself. The refresh adds nothing, since a
    // notification is due only when a reading differs.
    EXPECT_EQ(observer.fCodes, std::vector<int32_t>{tNotifier::kAttached}) << "nothing changed";
    // The choice goes through to the bay, changes the readings and notifies the observer within
    // the same call, without a further refresh.
    adapter.mSelectSlot(tShuttleBaySystem::kLaunchFirstSquadron + 1);
    EXPECT_EQ(bay.GetLaunchKind(), tShuttleBaySystem::kLaunchFirstSquadron + 1);
    EXPECT_EQ(adapter.mGetReadings().fSelectedSlot, tShuttleBaySystem::kLaunchFirstSquadron + 1);
    EXPECT_EQ(observer.fCodes.back(), tNotifier::kChanged);

    // From here on the ship is driven elsewhere, so a choice made in this panel has to leave the
    // bay's launch kind alone.
    fServices.fDrivenHere = false;
    adapter.mSelectSlot(tShuttleBaySystem::kLaunchShuttle);
    EXPECT_EQ(bay.GetLaunchKind(), tShuttleBaySystem::kLaunchFirstSquadron + 1) << "another machine drives it";
    // The observer was declared after the adapter and is destroyed before it, so it is detached
    // while both still exist.
    adapter.mDetach(&observer);
}

}  // namespace
