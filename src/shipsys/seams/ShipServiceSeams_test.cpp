// The seams of the set's services: an operation a decision reads has no default, so a
// binding that leaves one out is abstract and cannot be made; presentation may keep its
// neutral defaults. The fake's facts of an entity compose its single answers.
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <gtest/gtest.h>
#include <type_traits>

namespace {

// A teams binding that answers every operation but whether a threat was removed.
class tTeamsWithoutRemovedCheck : public tShipTeamsThreats {
public:
    int32_t GetRelation(int32_t, int32_t) const override { return 0; }
    int32_t GetRelationOfEntities(int32_t, int32_t) const override { return 0; }
    void AddToTeamCounter(int32_t, int32_t, int32_t) override {}
    bool HasTeamFleetGroup() const override { return false; }
    bool HandSeekerToFleetGroup(int32_t) override { return false; }
    int32_t GetThreatCount(int32_t) const override { return 0; }
    tThreatPair GetThreat(int32_t, int32_t) const override { return {}; }
    void SetThreatStrength(int32_t, int32_t, int32_t) override {}
    void AddThreat(int32_t, int32_t, int32_t) override {}
    void RemoveThreat(int32_t, int32_t) override {}
};
class tTeamsComplete final : public tTeamsWithoutRemovedCheck {
public:
    bool WasThreatRemoved(int32_t, int32_t) const override { return false; }
};
static_assert(std::is_abstract_v<tTeamsWithoutRemovedCheck>);
static_assert(!std::is_abstract_v<tTeamsComplete>);

// A presentation binding of the operations without a default is complete: the hold
// sounds and the controls keep theirs.
class tQuietPresentation final : public tShipPresentation {
public:
    void PlayShipSound(int32_t) override {}
    void PlaySound(int32_t) override {}
    bool QueueGameEvent(uint32_t) override { return false; }
    void ClearLocalHailsFor(int32_t) override {}
    void ShowScrollingMessage(const char*, int32_t, float) override {}
    void PlayVoiceCue(int32_t, int32_t) override {}
    void SubmitVoiceRequest(int32_t) override {}
    void ShowHudScrollText(const char*, const char*, float) override {}
    void ShowPlainScrollText(const char*) override {}
    void ShowPlainScrollUiText(const char*, int32_t) override {}
};
static_assert(!std::is_abstract_v<tQuietPresentation>);

// Every decision-facing interface and the set's services are abstract; the fake binds
// them all.
static_assert(std::is_abstract_v<tShipClocks> && std::is_abstract_v<tShipDraws> && std::is_abstract_v<tShipWorld> &&
              std::is_abstract_v<tShipSession> && std::is_abstract_v<tShipTeamsThreats> &&
              std::is_abstract_v<tShipServices>);
static_assert(!std::is_abstract_v<nShipSysTest::tFakeShipServices>);

TEST(ShipServiceSeams, EachPartIsTheFakeItself)
{
    nShipSysTest::tFakeShipServices services;
    const tShipServices& set = services;
    EXPECT_EQ(&set.Clocks(), static_cast<tShipClocks*>(&services));
    EXPECT_EQ(&set.Draws(), static_cast<tShipDraws*>(&services));
    EXPECT_EQ(&set.World(), static_cast<tShipWorld*>(&services));
    EXPECT_EQ(&set.Teams(), static_cast<tShipTeamsThreats*>(&services));
    EXPECT_EQ(&set.Session(), static_cast<tShipSession*>(&services));
    EXPECT_EQ(&set.Presentation(), static_cast<tShipPresentation*>(&services));
}

TEST(ShipServiceSeams, FactsOfAMissingEntityAreNeutral)
{
    nShipSysTest::tFakeShipServices services;
    const tShipEntityFacts facts = services.World().Facts(42);
    const tShipEntityFacts neutral;
    EXPECT_FALSE(facts.fExists);
    EXPECT_EQ(facts.fTeam, neutral.fTeam);
    EXPECT_EQ(facts.fHullType, neutral.fHullType);
    EXPECT_EQ(facts.fClassType, neutral.fClassType);
    EXPECT_EQ(facts.fRace, neutral.fRace);
    EXPECT_EQ(facts.fWeaponType, neutral.fWeaponType);
    EXPECT_EQ(facts.fFiringShip, neutral.fFiringShip);
    EXPECT_EQ(facts.fTargetID, neutral.fTargetID);
    EXPECT_EQ(facts.fClassification, 0u);
    EXPECT_EQ(facts.fSystems, nullptr);
}

TEST(ShipServiceSeams, FactsComposeTheFakesAnswers)
{
    nShipSysTest::tFakeShipServices services;
    services.fOthers[5] = {tVector3{1, 2, 3}, 4, 25};
    services.fShips[5] = {nullptr, true, 9, true};
    services.fThreatEntities[5] = {false, true, 6, 640};
    services.fCloakStates[5] = 6;
    services.fCloaksDown.insert(5);
    services.fClassifications[5] = 16384u | 4u;
    services.fLocallyControlled.insert(5);
    const tShipEntityFacts facts = services.World().Facts(5);
    EXPECT_TRUE(facts.fExists);
    EXPECT_EQ(facts.fPosition.fY, 2.0f);
    EXPECT_EQ(facts.fTeam, 4);
    EXPECT_EQ(facts.fWeaponType, 25);
    EXPECT_TRUE(facts.fShip && facts.fSmallCraft && facts.fWildWeasel);
    EXPECT_EQ(facts.fHullType, 9);
    EXPECT_FALSE(facts.fAlive);
    EXPECT_TRUE(facts.fWeapon);
    EXPECT_EQ(facts.fPropertyFlags, 6u);
    EXPECT_EQ(facts.fHealth, 640);
    EXPECT_EQ(facts.fCloakState, 6);
    EXPECT_TRUE(facts.fCloakDown);
    EXPECT_EQ(facts.fClassification, 16388u);
    EXPECT_TRUE(facts.fControlledHere);
}

}  // namespace
