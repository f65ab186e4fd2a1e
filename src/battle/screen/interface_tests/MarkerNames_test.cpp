#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/screen/MarkerNames.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/EntityFakes.h"

namespace nMarkerNamesTest {

using namespace tState_Namespace_Tactical;

tString Variant(const char* key, int32_t variant)
{
    return tString((std::string(key) + std::to_string(variant)).c_str());
}

TEST(MarkerNames, ShipsAreNamedByHowWellTheyAreSeen)
{
    nEntityTest::tWorld world;
    struct tCase {
        int32_t fSeen;
        const char* fOwn;
        uint32_t fBits;
        const char* fName;
        float fHealth;
    };
    const tCase kCases[] = {
        {0, "Saber", 0, "Saber", 0.5f},
        {1, "", 0, "Destroyer", 0.5f},
        {2, "Saber", 0, "Destroyer", 0.5f},
        {9, "Saber", 0, "Destroyer", 0.0f},
        {10, "Saber", 0, "HullName4", 0.0f},
        {12, "Saber", 0, "HullName4", 0.0f},
        {13, "Saber", 0, "", 0.0f},
        {20, "Saber", kEntityPlanet, "Saber", 0.0f},
        {20, "", kEntitySpecialShip, "HullName4", 0.0f},
    };
    for (const tCase& c : kCases) {
        auto ship = std::make_unique<tEntityShip>(world.fManager);
        ship->SetClassName("Destroyer");
        ship->SetHullType(4);
        ship->SetInstanceName(c.fOwn);
        ship->SetIntelligenceLevel(c.fSeen);
        ship->fClassification |= c.fBits;
        EXPECT_EQ(GetMarkerName(*ship, Variant), c.fName) << c.fSeen << " " << c.fOwn;
        EXPECT_FLOAT_EQ(MarkerHealthFraction(*ship), c.fSeen < 9 ? ship->GetHealthFraction() : 0.0f) << c.fSeen;
    }
}

TEST(MarkerNames, BodiesUseTheirOwnOrTheAsteroidName)
{
    nEntityTest::tWorld world;
    nEntityTest::tProbeBody asteroid(-1, false, 3), other(-1, false, 16);
    EXPECT_EQ(GetMarkerName(asteroid, Variant), "AsteroidName0");
    EXPECT_EQ(GetMarkerName(other, Variant), "AsteroidName1");
    other.SetInstanceName("Beacon");
    EXPECT_EQ(GetMarkerName(other, Variant), "Beacon");
    EXPECT_EQ(MarkerHealthFraction(other), 0.0f);
    const std::string longName(200, 'x');
    EXPECT_EQ(GetMarkerName(asteroid, [&](const char*, int32_t) { return tString(longName.c_str()); }).size(),
              kMarkerNameLimit);
}

}  // namespace nMarkerNamesTest
