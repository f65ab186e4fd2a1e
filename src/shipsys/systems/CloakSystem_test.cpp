// The cloak: its fade stages, the energy it asks and draws, what it does to sensor
// ranges and seekers, the refusals of switching on, received states and its stream.
#include "shipsys/systems/CloakSystem.h"

#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A set whose broken-down answer a test sets.
class tBreakableOwner : public nShipSysTest::tServicesOwner {
public:
    using tServicesOwner::tServicesOwner;
    // SetOnLine asks the owner this, so one flag is enough to test the refusal.
    bool IsBrokenDown() override { return fBrokenDown; }
    bool fBrokenDown = false;
};

class CloakTest : public testing::Test {
protected:
    // With the starting cost of 0, SetOnLine would refuse. Cloaks that a test builds for itself do
    // not get this cost.
    CloakTest() { fCloak->SetCloakCost(4); }

    // One paced check per call: the engine clock moves past any next-check time, and
    // the step is longer than a stage, so each call moves one stage.
    void Step(int32_t count = 1)
    {
        // Separate updates are needed because one update moves at most one stage, even with a long
        // step.
        for (int32_t i = 0; i < count; ++i) {
            fServices.fEngineTime += 200000.0;
            fCloak->Update(0.04f);
        }
    }
    // The states seen after each of count steps.
    std::vector<int32_t> Run(int32_t count)
    {
        std::vector<int32_t> states;
        for (int32_t i = 0; i < count; ++i) {
            Step();
            states.push_back(fCloak->GetState());
        }
        return states;
    }
    void Cloak()
    {
        fCloak->SetOnLine();
        Step(5);
        // A failure here ends only this helper, not the test that called it.
        ASSERT_EQ(fCloak->GetState(), kCloakHidden);
    }

    // The order of these members matters: the owner is built on the services and the cloak on the
    // owner, and they are destroyed in reverse.
    nShipSysTest::tFakeShipServices fServices;
    tBreakableOwner fOwner{fServices};
    std::unique_ptr<tCloakSystem> fCloak = std::make_unique<tCloakSystem>(&fOwner, nullptr, nullptr, 0);
};

}  // namespace

TEST_F(CloakTest, StartsVisibleOffLineWithEightBoxesAndItsPowerTerms)
{
    // A fresh cloak, because the fixture has already set a cost on its own.
    tCloakSystem cloak(&fOwner, nullptr, nullptr, 0);
    EXPECT_EQ(cloak.GetKind(), kKindCloak);
    EXPECT_EQ(cloak.GetPowerPriority(), 70);
    EXPECT_EQ(cloak.GetPowerCategory(), 2);
    EXPECT_EQ(cloak.GetMaxHealth(), 1024);
    EXPECT_EQ(cloak.GetHealth(), 1024);
    EXPECT_EQ(cloak.GetRepairCostPerBox(), 1000);
    EXPECT_EQ(cloak.GetCloakCost(), 0);
    EXPECT_EQ(cloak.GetState(), 0);
    EXPECT_FALSE(cloak.IsOnLine());
    // Five stages of 0.0313 turns.
    EXPECT_DOUBLE_EQ(tCloakSystem::CloakFadeTime(), 0.1565);
}

TEST_F(CloakTest, FadesOutInFiveStagesAndSoundsOnceAsItStarts)
{
    fCloak->SetOnLine();
    // Switching on enters stage 1 at once, without waiting for an update.
    EXPECT_EQ(fCloak->GetState(), 1);
    EXPECT_TRUE(fCloak->IsOnLine());
    EXPECT_FLOAT_EQ(fCloak->GetHoldingCost(), 4.0f);
    EXPECT_EQ(Run(5), (std::vector<int32_t>{2, 3, 4, 5, 6}));
    // State 6 has no timer running, so further steps leave it there and add no sound.
    EXPECT_EQ(Run(2), (std::vector<int32_t>{6, 6}));
    EXPECT_EQ(fServices.fSounds, (std::vector<int32_t>{118}));
    // Five stage moves leave a single mark, which the first take clears.
    EXPECT_TRUE(fCloak->TakeStateChanged());
    EXPECT_FALSE(fCloak->TakeStateChanged());
}

TEST_F(CloakTest, SwitchedOffInThreeFadesBackFromTheSameDepthAndOnAgainInNine)
{
    fCloak->SetOnLine();
    Step(2);
    ASSERT_EQ(fCloak->GetState(), 3);
    fCloak->SetOffLine();
    EXPECT_EQ(fCloak->GetState(), 9);
    EXPECT_FALSE(fCloak->IsOnLine());
    // The way back still costs energy until the ship is visible.
    EXPECT_FLOAT_EQ(fCloak->GetHoldingCost(), 4.0f);
    // From 7 the fade goes straight to 0, not to 6.
    EXPECT_EQ(Run(3), (std::vector<int32_t>{8, 7, 0}));
    EXPECT_FLOAT_EQ(fCloak->GetHoldingCost(), 0.0f);

    fCloak->SetOnLine();
    Step(2);
    fCloak->SetOffLine();
    ASSERT_EQ(fCloak->GetState(), 9);
    fCloak->SetOnLine();
    // Switching on in mid fade-in picks up at the same depth, 9 - 6 = 3, instead of starting again
    // from 1.
    EXPECT_EQ(fCloak->GetState(), 3);
    EXPECT_EQ(Run(3), (std::vector<int32_t>{4, 5, 6}));
}

TEST_F(CloakTest, LeavingTheCloakedStateSoundsAndRunsElevenDownToZero)
{
    Cloak();
    // Cloak() has already recorded the switch-on sound, so it is dropped to leave only the sound
    // of switching off.
    fServices.fSounds.clear();
    fCloak->SetOffLine();
    EXPECT_EQ(fCloak->GetState(), 11);
    EXPECT_EQ(Run(5), (std::vector<int32_t>{10, 9, 8, 7, 0}));
    EXPECT_EQ(fServices.fSounds, (std::vector<int32_t>{119}));
}

TEST_F(CloakTest, StagesMoveOnlyOnPacedChecks)
{
    fCloak->SetOnLine();
    fServices.fEngineTime = 200000.0;
    fCloak->Update(0.02f);
    // Read as a baseline, so the test depends only on what changes after this check.
    const int32_t afterCheck = fCloak->GetState();
    // Same clock: no check, the step is kept for the next one.
    fCloak->Update(0.02f);
    fCloak->Update(0.02f);
    EXPECT_EQ(fCloak->GetState(), afterCheck);
    fServices.fEngineTime += 200000.0;
    // A step of 0 adds nothing of its own. The two kept steps of 0.02 make 0.04, which is longer
    // than a stage of 0.0313, so exactly one stage moves.
    fCloak->Update(0.0f);
    EXPECT_EQ(fCloak->GetState(), afterCheck + 1);
}

TEST_F(CloakTest, ACostOfZeroStaysVisibleAndDemandsNothing)
{
    fCloak->SetCloakCost(0);
    fCloak->SetOnLine();
    // Steps are run as well, to show that no fade was started that would only appear later.
    Step(3);
    EXPECT_EQ(fCloak->GetState(), 0);
    EXPECT_FALSE(fCloak->IsOnLine());
    EXPECT_FLOAT_EQ(fCloak->GetHoldingCost(), 0.0f);
    EXPECT_TRUE(fServices.fSounds.empty());
}

TEST_F(CloakTest, VisibleThePowerDrawReturnsTheEnergyEvenBelowTheCost)
{
    // 2 is below the cost of 4, yet it comes back whole and nothing is switched off, because the
    // visible state is checked before the cost.
    EXPECT_FLOAT_EQ(fCloak->PayHolding(2.0f, 0.03125f), 2.0f);
    EXPECT_FLOAT_EQ(fCloak->PayHolding(9.0f, 0.03125f), 9.0f);
    EXPECT_EQ(fCloak->GetState(), 0);
}

TEST_F(CloakTest, ElsewhereThePowerDrawPaysTheCostOrSwitchesOff)
{
    Cloak();
    EXPECT_FLOAT_EQ(fCloak->PayHolding(9.0f, 0.03125f), 5.0f);
    // Energy equal to the cost is enough: 4 - 4 leaves 0 and the cloak holds.
    EXPECT_FLOAT_EQ(fCloak->PayHolding(4.0f, 0.03125f), 0.0f);
    EXPECT_EQ(fCloak->GetState(), 6);
    // Half a unit short: nothing is taken, and the cloak goes from 6 to 11.
    EXPECT_FLOAT_EQ(fCloak->PayHolding(3.5f, 0.03125f), 3.5f);
    EXPECT_EQ(fCloak->GetState(), 11);
    EXPECT_FALSE(fCloak->IsOnLine());
}

TEST_F(CloakTest, TheRangeOthersSeeGrowsWithTheStageAndDoublesOnlyWhenSteadilyCloaked)
{
    EXPECT_FLOAT_EQ(fCloak->GetSensorRangeAdjusted(100.0f), 100.0f);
    fCloak->SetOnLine();
    Step();
    ASSERT_EQ(fCloak->GetState(), 2);
    // Stage 2 adds 20 and does not double.
    EXPECT_FLOAT_EQ(fCloak->GetSensorRangeAdjusted(100.0f), 120.0f);
    Step(4);
    // Steadily cloaked: 100 * 2 + 60.
    EXPECT_FLOAT_EQ(fCloak->GetSensorRangeAdjusted(100.0f), 260.0f);
    fServices.fHeldInTractor = true;
    // Held in a tractor the ship loses the doubling but keeps the 60 of its state.
    EXPECT_FLOAT_EQ(fCloak->GetSensorRangeAdjusted(100.0f), 160.0f);
    fServices.fHeldInTractor = false;
    fCloak->SetTemporarilyDown();
    EXPECT_FLOAT_EQ(fCloak->GetSensorRangeAdjusted(100.0f), 160.0f);
    bool down = false;
    EXPECT_EQ(fCloak->GetCloakState(down), 6);
    // The flicker is reported beside the state, which stays at 6.
    EXPECT_TRUE(down);
}

TEST_F(CloakTest, SeekersLoseTheirEffectByADieUnlessTheCloakFlickers)
{
    Cloak();
    const uint32_t before = fServices.fSequence.fScaledDraws;
    // Queues each face of the die once, so the six calls below cover the whole table in order.
    for (int32_t die = 0; die < 6; ++die)
        fServices.fSequence.ScriptBelow(die, 6);
    std::vector<float> factors;
    for (int32_t die = 0; die < 6; ++die)
        factors.push_back(fCloak->GetSeekerDamageFactor());
    EXPECT_EQ(factors, (std::vector<float>{0.5f, 0.5f, 0.25f, 0.25f, 0.05f, 0.0f}));
    // Exactly one draw for each call.
    EXPECT_EQ(fServices.fSequence.fScaledDraws, before + 6);

    // A hit that makes the cloak flicker: full effect for 0.08 turn, with no draw.
    fCloak->SetTemporarilyDown();
    // Leaves about 0.03 of the 0.08 turn, so the cloak still flickers at the next query.
    fCloak->Tick(0.05f);
    EXPECT_FLOAT_EQ(fCloak->GetSeekerDamageFactor(), 1.0f);
    // This step overshoots what is left, and the remainder is held at exactly 0 instead of going
    // negative.
    fCloak->Tick(0.05f);
    EXPECT_EQ(fCloak->GetTemporarilyDownTimeRemaining(), 0.0);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, before + 6);
    // The last face gives 0, which shows that the die is in use again once the flicker has ended.
    fServices.fSequence.ScriptBelow(5, 6);
    EXPECT_FLOAT_EQ(fCloak->GetSeekerDamageFactor(), 0.0f);
}

TEST_F(CloakTest, SeekersKeepTheirEffectOutsideTheCloakedState)
{
    fCloak->SetOnLine();
    const uint32_t before = fServices.fSequence.fScaledDraws;
    // Stage 1 already hides the ship a little from sensors, but seekers still do full damage and
    // no die is drawn.
    EXPECT_FLOAT_EQ(fCloak->GetSeekerDamageFactor(), 1.0f);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, before);
}

TEST_F(CloakTest, TheNebulaBlocksSwitchingOnButNotARunningCloak)
{
    fServices.fNebulaActive = true;
    fCloak->SetOnLine();
    EXPECT_EQ(fCloak->GetState(), 0);
    fServices.fNebulaActive = false;
    fCloak->SetOnLine();
    // The nebula is asked about only in SetOnLine, so a fade that has already begun runs on to 6.
    fServices.fNebulaActive = true;
    Step(5);
    EXPECT_EQ(fCloak->GetState(), 6);
}

TEST_F(CloakTest, ABrokenDownSetOrAHeldShipCannotSwitchOn)
{
    // Each obstacle is set alone and removed before the next, so every refusal has a single cause.
    fOwner.fBrokenDown = true;
    fCloak->SetOnLine();
    EXPECT_EQ(fCloak->GetState(), 0);
    fOwner.fBrokenDown = false;
    fServices.fHeldInTractor = true;
    fCloak->SetOnLine();
    EXPECT_EQ(fCloak->GetState(), 0);
    fServices.fHeldInTractor = false;
    // Any link other than -1 blocks switching on; the number itself does not matter.
    fServices.fTractorLink = 12;
    fCloak->SetOnLine();
    EXPECT_EQ(fCloak->GetState(), 0);
}

TEST_F(CloakTest, AnOwnTractorLinkSwitchesItOffEveryStepBeforeThePacing)
{
    Cloak();
    // The link appears after the cloak is up, so this tests Update and not the refusal in
    // SetOnLine.
    fServices.fTractorLink = 12;
    // No paced check due: the switch-off still happens.
    fCloak->Update(0.0f);
    EXPECT_EQ(fCloak->GetState(), 11);
    EXPECT_FALSE(fCloak->IsOnLine());
}

TEST_F(CloakTest, AReceivedStateSoundsAsItLeavesZeroOrSixTouchesNoTimerAndRefusesOutsideTheStages)
{
    fCloak->SetTemporarilyDown();
    // From 0 to 3 sounds 118, 3 to 6 and the repeated 6 are silent, and 6 to 11 sounds 119.
    EXPECT_TRUE(fCloak->SetCloakState(3));
    EXPECT_TRUE(fCloak->SetCloakState(6));
    EXPECT_TRUE(fCloak->SetCloakState(6));
    EXPECT_TRUE(fCloak->SetCloakState(11));
    EXPECT_EQ(fServices.fSounds, (std::vector<int32_t>{118, 119}));
    // Still at its starting value, as SetOnLine was never called to load a stage time.
    EXPECT_EQ(fCloak->GetUpDownTimer(), 0.0);
    EXPECT_DOUBLE_EQ(fCloak->GetTemporarilyDownTimeRemaining(), 0.08);
    EXPECT_FLOAT_EQ(fCloak->GetHoldingCost(), 4.0f);
    // Only a timed stage move sets the mark; a received state does not.
    EXPECT_FALSE(fCloak->IsStateChanged());
    EXPECT_FALSE(fCloak->SetCloakState(12));
    EXPECT_FALSE(fCloak->SetCloakState(-1));
    // Both refused values left the last accepted state in place.
    EXPECT_EQ(fCloak->GetState(), 11);
}

namespace {

std::string Written(tCloakSystem& cloak, uint32_t flags)
{
    tFieldStream stream(4096u);
    cloak.Stream(stream, flags, tFieldStream::kWrite);
    // The length is passed explicitly because compact bytes may contain zeros, which would cut the
    // string short.
    return std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength());
}

// Taking the bytes by value gives the stream its own writable buffer, which lives until the read
// is done.
void Read(tCloakSystem& cloak, std::string bytes, uint32_t flags)
{
    tFieldStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Nothing was written through this stream, so it has to be told how many bytes it holds.
    stream.SetWriteLength(static_cast<uint32_t>(bytes.size()));
    cloak.ReadStream(stream, flags);
}

}  // namespace

TEST_F(CloakTest, TheChangeStreamCarriesTheStateAndFlickerOntoACopy)
{
    Cloak();
    fCloak->SetTemporarilyDown();
    tCloakSystem copy(&fOwner, nullptr, nullptr, 0);
    Read(copy, Written(*fCloak, tIndividualShipSystem::kStreamChanges), tIndividualShipSystem::kStreamChanges);
    EXPECT_EQ(copy.GetState(), 6);
    // Doubles travel as floats in the compact stream.
    EXPECT_FLOAT_EQ(static_cast<float>(copy.GetTemporarilyDownTimeRemaining()), 0.08f);
    // The cost is not part of the change stream, so the copy keeps its starting 0 although the
    // source has 4.
    EXPECT_EQ(copy.GetCloakCost(), 0);
}

TEST_F(CloakTest, TheCompleteStreamCarriesCostAndTimersAndAStateOutsideTheStagesIsRefused)
{
    fCloak->SetOnLine();
    // Two steps of 0.04 bring the cloak to stage 3 with time still on its timer, so the copy has a
    // value other than 0 to match.
    Step(2);
    tCloakSystem copy(&fOwner, nullptr, nullptr, 0);
    Read(copy, Written(*fCloak, tIndividualShipSystem::kStreamComplete), tIndividualShipSystem::kStreamComplete);
    EXPECT_EQ(copy.GetCloakCost(), 4);
    EXPECT_EQ(copy.GetState(), 3);
    EXPECT_FLOAT_EQ(static_cast<float>(copy.GetUpDownTimer()), static_cast<float>(fCloak->GetUpDownTimer()));

    // The text form, edited by hand: the source itself refuses a state of 12.
    constexpr uint32_t kTextChanges = tIndividualShipSystem::kStreamChanges | tIndividualShipSystem::kStreamText;
    tCloakSystem source(&fOwner, nullptr, nullptr, 0);
    // Sets stage 5 directly; no cost or stepping is needed for a received state.
    source.SetCloakState(5);
    tFieldStream text(4096u);
    source.Stream(text, kTextChanges, tFieldStream::kWrite | tFieldStream::kText);
    const std::string written(reinterpret_cast<const char*>(text.GetBase()), text.GetWriteLength());
    const std::size_t at = written.find("fState = 5");
    // Without a match the replace below would throw, so the test stops here and prints the text.
    ASSERT_NE(at, std::string::npos) << written;
    tCloakSystem copy2(&fOwner, nullptr, nullptr, 0);
    Read(copy2, written, kTextChanges);
    EXPECT_EQ(copy2.GetState(), 5);
    std::string bad = written;
    // Replaces the 10 characters of the old field with 11, making the text one longer.
    bad.replace(at, 10, "fState = 12");
    Read(copy2, bad, kTextChanges);
    // The copy already held 5, so this shows that a refused state leaves the old one in place and
    // does not reset it to 0.
    EXPECT_EQ(copy2.GetState(), 5);
}
