/*
 * Checks which name, health and range texts a target gets, depending on its intelligence level:
 * the higher the level, the less is told. The tests build ships and other bodies without adding
 * them to the manager, and pass a lookup function that returns key and number joined together. An
 * expected text therefore shows which string entry was asked for, and no string table is needed.
 */
#include "battle/screen/MarkerNames.h"

#include "battle/screen/TargetHudTexts.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/EntityFakes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nMarkerNamesTest {

using namespace tState_Namespace_Tactical;

// Joins key and number, so HullName with hull type 4 comes back as "HullName4".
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
    // The rows sit at the limits between levels. Level 0 shows the ship's own name, levels 2 to 9
    // its class, 10 to 12 the hull's name, and 13 nothing. The last two rows are at level 20, yet
    // a planet keeps its own name and a special ship without one falls back to the hull's name.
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
        // The test owns the ship; the world is declared before the loop because the ship is built
        // on its manager and must not outlive it.
        auto ship = std::make_unique<tEntityShip>(world.fManager);
        ship->SetClassName("Destroyer");
        ship->SetHullType(4);
        ship->SetInstanceName(c.fOwn);
        ship->SetIntelligenceLevel(c.fSeen);
        // Adds the bits to those the ship already has instead of replacing them, so it remains a
        // ship as well.
        ship->fClassification |= c.fBits;
        EXPECT_EQ(GetMarkerName(*ship, Variant), c.fName) << c.fSeen << " " << c.fOwn;
        // Health is hidden one step before the class name is: level 9 still reads "Destroyer" but
        // already has a fraction of 0.
        EXPECT_FLOAT_EQ(MarkerHealthFraction(*ship), c.fSeen < 9 ? ship->GetHealthFraction() : 0.0f) << c.fSeen;
    }
}

TEST(MarkerNames, BodiesUseTheirOwnOrTheAsteroidName)
{
    nEntityTest::tWorld world;
    // The two bodies differ only in their last argument, 3 against 16, and that alone selects
    // variant 0 or 1 of the asteroid name.
    nEntityTest::tProbeBody asteroid(-1, false, 3), other(-1, false, 16);
    EXPECT_EQ(GetMarkerName(asteroid, Variant), "AsteroidName0");
    EXPECT_EQ(GetMarkerName(other, Variant), "AsteroidName1");
    other.SetInstanceName("Beacon");
    EXPECT_EQ(GetMarkerName(other, Variant), "Beacon");
    EXPECT_EQ(MarkerHealthFraction(other), 0.0f);
    const std::string longName(200, 'x');
    // The lookup returns 200 letters whatever the key, so the size shows that the name is cut to
    // the limit.
    EXPECT_EQ(GetMarkerName(asteroid, [&](const char*, int32_t) { return tString(longName.c_str()); }).size(),
              kMarkerNameLimit);
}

// The target element's texts: the marker name and the hull's name by how well the target
// is seen, the range between the two hulls' surfaces in tenths.
TEST(TargetHudTexts, NameHullAndRangeByHowWellTheTargetIsSeen)
{
    nEntityTest::tWorld world;
    auto player = std::make_unique<tEntityShip>(world.fManager);
    player->SetRadius(10.0f);
    player->tEntity::SetPosition(tVector3(0.0f, 0.0f, 0.0f));
    struct tCase {
        int32_t fSeen;
        float fX;
        tTargetTexts fTexts;
    };
    // In the first row 380 less the radii 10 and 15 is 355, shown as "35.5" after variant 6 of
    // HUDText, hence "HUDText635.5". In the second the hulls just touch at 25 and read "0.0". At
    // level 13 both names are empty, but the range of 975 units is still given.
    for (const tCase& c :
         {tCase{0, 380.0f, {"Saber", "HullName4", "HUDText635.5"}},
          tCase{12, 25.0f, {"HullName4", "HullName4", "HUDText60.0"}}, tCase{13, 1000.0f, {"", "", "HUDText697.5"}}}) {
        auto target = std::make_unique<tEntityShip>(world.fManager);
        target->SetClassName("Destroyer");
        target->SetHullType(4);
        target->SetInstanceName("Saber");
        target->SetIntelligenceLevel(c.fSeen);
        target->SetRadius(15.0f);
        target->tEntity::SetPosition(tVector3(c.fX, 0.0f, 0.0f));
        EXPECT_EQ(TargetTextsOf(*target, *player, Variant), c.fTexts) << c.fSeen;
    }
    nEntityTest::tProbeBody asteroid(-1, false, 3);
    const tTargetTexts body = TargetTextsOf(asteroid, *player, Variant);
    EXPECT_EQ(body.fName, "AsteroidName0");
    // A body that is not a ship has no hull name, so this text stays empty while the name is
    // filled.
    EXPECT_EQ(body.fClass, "");
}

}  // namespace nMarkerNamesTest
