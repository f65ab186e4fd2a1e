// The captain's thinking cycle: which electronic-warfare officer leads, the order in
// which the officers act on the plan, who chooses the helm's tactic mode, and the options
// taken on equal scores.
#include "ai/captain/AICaptain.h"
#include "ai/fleet/FleetGroup.h"
#include "ai/officers/DutyOfficerTestSupport.h"
#include "ai/officers/EWOfficers.h"
#include "ai/orders/Commands.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace nAI;

using tActLog = std::vector<std::string>;

// An officer whose act is nothing but an entry in the shared log, so the order of the entries is
// the order in which the captain called the officers. The log is held by reference and has to
// outlive the officer.
class tLoggingOfficer : public tAIOfficer {
public:
    tLoggingOfficer(int32_t shipID, tActLog& log, std::string name)
        : tAIOfficer(shipID),
          fLog(log),
          fName(std::move(name))
    {
    }
    void Act(const tAIPlan&, int32_t) override { fLog.push_back(fName); }
    tActLog& fLog;
    std::string fName;
};

// An electronic-warfare officer that logs its act and whether it led.
class tLoggingEWOfficer : public tAIEWOfficer {
public:
    tLoggingEWOfficer(tAIManager& manager, int32_t shipID, tActLog& log, std::string name)
        : tAIEWOfficer(manager, shipID, 0),
          fLog(log),
          fName(std::move(name))
    {
    }
    void Act(const tAIPlan& plan, int32_t target) override
    {
        // The role is read at the moment of the act, so the entry shows what the captain had
        // settled by then. The base Act still runs afterwards, with PlanSteps and SetStatus
        // emptied so that neither does anything through it.
        fLog.push_back(fName + (Leads() != 0 ? " leads" : " follows"));
        tAIEWOfficer::Act(plan, target);
    }
    // Both electronic-warfare officers answer 0 for priority and bonus, so neither number can
    // favour ECM over ECCM.
    float GetPriority() override { return 0.0f; }
    float GetPriorityBonus() override { return 0.0f; }

private:
    void PlanSteps(tEntityShip&, tEntityShip&) override {}
    void SetStatus(tSensorGroupSystem&, int32_t) override {}
    tActLog& fLog;
    std::string fName;
};

class tLoggingMaker : public tAIOfficerMaker {
public:
    explicit tLoggingMaker(tActLog& log) : fLog(log) {}
    // The electronic-warfare pair logs under names, the other officers under their slot number, so
    // the expected entries read as table positions. The kSlotHET slot is left out, which is why
    // the expected order jumps from 6 to 8.
    tOfficerTable MakeOfficers(int32_t shipID, tAIManager& manager, tAIPowerPlanner&, tAICaptainHelm&) const override
    {
        tOfficerTable table;
        table[kSlotECM] = std::make_unique<tLoggingEWOfficer>(manager, shipID, fLog, "ECM");
        table[kSlotECCM] = std::make_unique<tLoggingEWOfficer>(manager, shipID, fLog, "ECCM");
        for (std::size_t slot = kSlotTractor; slot < kOfficerSlots; ++slot)
            if (slot != kSlotHET)
                table[slot] = std::make_unique<tLoggingOfficer>(shipID, fLog, std::to_string(slot));
        return table;
    }
    tActLog& fLog;
};

// Answers the ready and direct-fire counts with numbers the test sets, so a test can steer the
// choice of the leading officer without arming the ship.
class tCountingOffence : public tAICaptainOffence {
public:
    explicit tCountingOffence(tActLog& log) : fLog(log) {}
    void Act(const tAIPlan&, int32_t) override { fLog.push_back("offence"); }
    int16_t CountReady() const override { return fReady; }
    int16_t CountUsableDirectFire() const override { return fDirectFire; }
    tActLog& fLog;
    int16_t fReady = 0;
    int16_t fDirectFire = 0;
};

class tLoggingDefence : public tAICaptainDefence {
public:
    explicit tLoggingDefence(tActLog& log) : fLog(log) {}
    void Act(const tAIPlan&, int32_t) override { fLog.push_back("defence"); }
    tActLog& fLog;
};

// A helm that keeps the tactic modes it is given.
class tTacticHelm : public tAICaptainHelm {
public:
    // Keeping the whole list, not just the last mode, lets a test see how often the helm was told.
    // TacticMode answers 0 before the first entry, so mode 1 counts as a change on a fresh helm.
    void SetTacticMode(int32_t mode) override { fModes.push_back(mode); }
    int32_t TacticMode() const override { return fModes.empty() ? 0 : fModes.back(); }
    void SetPreferredRange(float range) override { fRanges.push_back(range); }
    // Open options score fScores; by default every option is blocked.
    float GetOptionScore(int32_t row, int32_t option, int32_t& flag) override
    {
        if (!fOpen)
            return tAICaptainHelm::GetOptionScore(row, option, flag);
        flag = 0;
        // The option indexes the array unchecked, so it has to be 0 to 3.
        return fScores[static_cast<std::size_t>(option)];
    }
    std::vector<int32_t> fModes;
    std::vector<float> fRanges;
    bool fOpen = false;
    std::array<float, 4> fScores{};
};

class tLoggingCrew : public tAICrewMaker {
public:
    explicit tLoggingCrew(tActLog& log) : fLog(log) {}
    // The crew owns its members; fOffence and fHelm are plain pointers through which the test
    // reaches them. They follow the latest crew made and dangle once that crew is gone, so a test
    // that rebuilds the captain must set the helm's fields after the new captain exists. The
    // method is const, hence the mutable pointers.
    tAICaptainCrew MakeCrew(int32_t) const override
    {
        tAICaptainCrew crew;
        auto offence = std::make_unique<tCountingOffence>(fLog);
        fOffence = offence.get();
        crew.fOffence = std::move(offence);
        crew.fDefence = std::make_unique<tLoggingDefence>(fLog);
        auto helm = std::make_unique<tTacticHelm>();
        fHelm = helm.get();
        crew.fHelm = std::move(helm);
        return crew;
    }
    tActLog& fLog;
    mutable tCountingOffence* fOffence = nullptr;
    mutable tTacticHelm* fHelm = nullptr;
};

class CaptainThink : public nAITest::tDutyOfficerFixture {
protected:
    CaptainThink() : fMaker(fLog), fCrew(fLog)
    {
        fOwn.AddSensors();
        // The manager is given the addresses of both makers, so they are declared ahead of it and
        // outlive it. The officer maker is set before the captain is built, so that the captain's
        // officers can come from it.
        fMinds = std::make_unique<tAIManager>(fWorld.fManager, fTeams, &fAIWorld, &fCrew);
        fMinds->SetOfficerMaker(&fMaker);
        fCaptain = std::make_unique<tAICaptain>(*fMinds, 1.0f, kShip);
    }
    ~CaptainThink() override
    {
        // The captain was built on the manager, so it goes first.
        fCaptain.reset();
        fMinds.reset();
    }
    // Declared first because the makers, and the officers and crew they build, hold references to
    // it.
    tActLog fLog;
    tLoggingMaker fMaker;
    tLoggingCrew fCrew;
    std::unique_ptr<tAIManager> fMinds;
    std::unique_ptr<tAICaptain> fCaptain;
};

TEST_F(CaptainThink, TheLeaderFollowerAndTheOtherOfficersActInTableOrder)
{
    struct tCase {
        int32_t fRace;
        int16_t fReady, fDirectFire;
        const char* fLeader;
        const char* fFollower;
    };
    // The first two rows differ only in the direct-fire count: 2 of 8 ready puts ECCM in the lead,
    // 1 of 8 puts ECM there. The third repeats the first with race 2 and turns the lead round. The
    // last shows race 6 leading with ECCM even with nothing ready.
    for (const tCase& c : {tCase{1, 8, 2, "ECCM leads", "ECM follows"}, tCase{1, 8, 1, "ECM leads", "ECCM follows"},
                           tCase{2, 8, 2, "ECM leads", "ECCM follows"}, tCase{6, 0, 0, "ECCM leads", "ECM follows"}}) {
        tEntityShipTestAccess::Race(*fShip) = c.fRace;
        fCrew.fOffence->fReady = c.fReady;
        fCrew.fOffence->fDirectFire = c.fDirectFire;
        // One captain serves all four rows, so the log is emptied to hold a single cycle, and the
        // leader has to be chosen anew inside Think.
        fLog.clear();
        fCaptain->Think();
        EXPECT_EQ(fLog, (tActLog{"offence", "defence", c.fLeader, c.fFollower, "2", "3", "4", "5", "6", "8", "9", "10",
                                 "11", "12"}))
            << c.fRace << " " << c.fReady << " " << c.fDirectFire;
    }
}

TEST_F(CaptainThink, ABusyShipTakesOptionTwoWithoutAnOffensiveActButItsDefenceActs)
{
    tHelmOfficerSystem& turns = fOwn.AddHelm();
    turns.StartHighEnergyTurn(false);
    // Without a turn under way the ship would not be busy and the rest would test nothing.
    ASSERT_TRUE(turns.IsTurning());
    fCaptain->Think();
    EXPECT_EQ(fCaptain->Plan().fRow, 0);
    EXPECT_EQ(fCaptain->Plan().fOption, 2);
    EXPECT_EQ(fCaptain->LastChosenOption(), 2);
    ASSERT_GE(fLog.size(), 2u);
    EXPECT_EQ(fLog[0], "defence");
    // The whole log is searched, since an offensive act after the defence would not show in the
    // first entry.
    EXPECT_EQ(std::count(fLog.begin(), fLog.end(), "offence"), 0);
}

// Beyond the farthest reach (90 + 299) the helm keeps the range whatever the draws,
// told once while it stays; a craft of class type 1 closes in.
TEST_F(CaptainThink, AFarTargetKeepsTheRangeAndACraftClosesIn)
{
    fCaptain->SetCombatTarget(kTarget, false);
    // 500 is well past 389, the sum of the two reaches, so the mode cannot hang on a random draw.
    // Two cycles leaving one entry show that an unchanged mode is not sent again.
    PlaceTarget(500.0f);
    fCaptain->Think();
    fCaptain->Think();
    EXPECT_EQ(fCrew.fHelm->fModes, (std::vector<int32_t>{1}));

    tEntityShipTestAccess::ClassType(*fShip) = 1;
    fCaptain->Think();
    fCaptain->Think();
    // Mode 0 is added once over two cycles, after the class type changed under the same captain.
    EXPECT_EQ(fCrew.fHelm->fModes, (std::vector<int32_t>{1, 0}));
}

// Every command start gives the helm the preferred range the captain's temper drew.
TEST_F(CaptainThink, ACommandStartGivesTheHelmThePreferredRange)
{
    for (int32_t n = 1; n <= 2; ++n) {
        fCaptain->AddOrder(tCommandDestination({100.0f * static_cast<float>(n), 0.0f, 0.0f}, 0, 10));
        fCaptain->ProcessOrders();
        // The size check pins one call per command start, and the range above 0 rules out a match
        // between two unset values.
        ASSERT_EQ(fCrew.fHelm->fRanges.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(fCrew.fHelm->fRanges.back(), fCaptain->Weights().fPreferredRange);
        EXPECT_GT(fCrew.fHelm->fRanges.back(), 0.0f);
    }
}

// A parked ship takes option 3; a craft disengaging takes the last of its helm's equal
// best scores.
TEST_F(CaptainThink, AParkedShipTakesOptionThreeAndADisengagingCraftTheLastOfEqualScores)
{
    // The captain is rebuilt after the turn mode changes, and the new helm is opened and scored
    // only then, because the old one went with its captain.
    fCaptain.reset();
    tEntityShipTestAccess::TurnMode(*fShip) = 7;
    fCaptain = std::make_unique<tAICaptain>(*fMinds, 1.0f, kShip);
    ASSERT_TRUE(fCaptain->IsParked());
    fCrew.fHelm->fOpen = true;
    // Option 0 scores best and option 3 worst, so taking 3 shows that being parked outweighs the
    // scores.
    fCrew.fHelm->fScores = {0.9f, 0.2f, 0.1f, 0.0f};
    fCaptain->Think();
    EXPECT_EQ(fCaptain->Plan().fOption, 3);

    fCaptain.reset();
    tEntityShipTestAccess::TurnMode(*fShip) = 0;
    tEntityShipTestAccess::ClassType(*fShip) = 1;
    fCaptain = std::make_unique<tAICaptain>(*fMinds, 1.0f, kShip);
    fCrew.fHelm->fOpen = true;
    // Options 1 and 2 tie at 0.7; the later one, 2, has to win.
    fCrew.fHelm->fScores = {0.5f, 0.7f, 0.7f, 0.2f};
    fCaptain->AddOrder(tCommandDisengage(0, 10));
    fCaptain->ProcessOrders();
    ASSERT_EQ(fCaptain->CurrentCode(), kCommandDisengage);
    fCaptain->Think();
    EXPECT_EQ(fCaptain->Plan().fOption, 2);
}

// The leader of a fleet group chooses the helm's tactic mode as a ship on its own does;
// a wing keeping its slot leaves the mode as it is.
TEST_F(CaptainThink, AFleetLeaderChoosesTheTacticModeAndAWingKeepingItsSlotDoesNot)
{
    // The manager makes its own captain for the ship here, so the fixture's captain gives way
    // first.
    fCaptain.reset();
    fMinds->CreateAdmiralForTeam(fShip->GetTeam());
    fMinds->CreateCaptain(fShip);
    tAICaptain* captain = fMinds->FindCaptain(kShip);
    ASSERT_NE(captain, nullptr);
    captain->SetCombatTarget(kTarget, false);
    PlaceTarget(500.0f);
    for (const bool leads : {true, false}) {
        tFleetGroup fleet(*fMinds, fShip->GetTeam());
        // A ship without a captain joins only as the leader.
        if (!leads)
            fleet.AddShip(kTarget, 0);
        fleet.AddShip(kShip, 0);
        ASSERT_EQ(captain->FleetGroup(), &fleet);
        ASSERT_EQ(fleet.GetLeader(), leads ? kShip : kTarget);
        ASSERT_TRUE(fleet.IsActive(kShip));
        // Emptying the list also takes the helm back to mode 0, so the leader's mode 1 is a change
        // and gets sent. The wing's pass must leave the list empty at the same distance.
        fCrew.fHelm->fModes.clear();
        captain->Think();
        EXPECT_EQ(fCrew.fHelm->fModes, leads ? std::vector<int32_t>{1} : std::vector<int32_t>{}) << leads;
        // The ship leaves the group before the group goes out of scope, so the next pass can add
        // it to a new one.
        EXPECT_TRUE(fleet.RemoveShip(kShip));
    }
}

// Without a target and nothing ready every option scores 0 whatever the helm says: the
// first cycle's coin flips choose among them, and every later cycle keeps that option.
TEST_F(CaptainThink, EqualScoresWithoutATargetKeepTheOptionTheFirstFlipsChose)
{
    fCrew.fHelm->fOpen = true;
    fCrew.fHelm->fScores = {0.5f, 0.5f, 0.5f, 0.5f};
    fCaptain->Think();
    const int32_t first = fCaptain->Plan().fOption;
    // The first option comes from coin flips, so the test can check its range but not name it.
    ASSERT_GE(first, 0);
    ASSERT_LT(first, 4);
    // The last two rows favour option 0 and option 3. Whichever option came first, at least one
    // row pulls away from it, so a helm score that still counted would show.
    for (const std::array<float, 4>& scores :
         {std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}, std::array<float, 4>{0.9f, 0.1f, 0.1f, 0.1f},
          std::array<float, 4>{0.1f, 0.1f, 0.1f, 0.9f}}) {
        fCrew.fHelm->fScores = scores;
        for (int32_t cycle = 0; cycle < 10; ++cycle) {
            fCaptain->Think();
            EXPECT_EQ(fCaptain->Plan().fOption, first);
            EXPECT_EQ(fCaptain->LastChosenOption(), first);
        }
    }
}

}  // namespace
