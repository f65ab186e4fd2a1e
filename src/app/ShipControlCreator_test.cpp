// The game program's link brings the helm's creator: a ship's model loading makes its
// helm through it by the name "ship".
#include <gtest/gtest.h>

// Declared here rather than included: the shell sits below the simulation and includes
// none of its headers, while the program links its library whole.
bool ControlCreatorRegistered(const char* name);

namespace {

TEST(ShipControlCreatorTest, TheProgramsLinkHoldsTheHelmsCreator)
{
    EXPECT_TRUE(ControlCreatorRegistered("ship"));
    EXPECT_TRUE(ControlCreatorRegistered("SHIP"));
    EXPECT_FALSE(ControlCreatorRegistered("boat"));
}

}  // namespace
