// The game program's link brings every weapon creator: the factory finds a ship's
// weapons by them, and no table of variants exists elsewhere.
#include <cstdint>
#include <gtest/gtest.h>

// Declared here rather than included: the shell sits below the ship systems and
// includes none of their headers, while the program links their library whole.
int32_t AnchorWeaponCreators();
int32_t QuellonCreatorAnchor();
int32_t FusionCreatorAnchor();
int32_t DisruptorCreatorAnchor();
int32_t DroneRackCreatorAnchor();
int32_t PlasmaCreatorAnchor();

namespace {

TEST(WeaponCreatorsTest, TheProgramsLinkHoldsEveryRowOfTheTableOfVariants)
{
    EXPECT_EQ(AnchorWeaponCreators(), 38);
}

TEST(WeaponCreatorsTest, TheFamiliesAnchorsFindTheirCreators)
{
    EXPECT_EQ(QuellonCreatorAnchor(), 2);
    EXPECT_EQ(FusionCreatorAnchor(), 2);
    EXPECT_EQ(DisruptorCreatorAnchor(), 5);
    EXPECT_EQ(DroneRackCreatorAnchor(), 9);
    EXPECT_EQ(PlasmaCreatorAnchor(), 5);
}

}  // namespace
