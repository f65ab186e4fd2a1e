// The stream blocks of seekers and mines: golden texts written by hand from the field
// lists, and binary round trips.
#include "common/DataStore/FieldStream.h"
#include "entity/fired/DriftingSeeker.h"
#include "entity/fired/Mine.h"
#include "entity/fired/Seeker.h"
#include "entity/testing/SeekerTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using nSeekerTest::tSeekerWorld;

// The leading newline belongs to the golden text, since Tail cuts its result from the newline
// before the heading. The values come from the test's own calls: a damage of 30 gives 30 * 128 =
// 3840 health, and the hit of 4 shows up in fDamageAccrued while fHealth stays at its maximum.
constexpr const char* kGoldenSeekerBlock = "\n"
                                           "Entity seeker:\n"
                                           "\tfDirection = x=1.000000 y=0.000000 z=0.000000\n"
                                           "\tfVelocity = x=360.000000 y=0.000000 z=0.000000\n"
                                           "\tfSpeed = 360.000000\n"
                                           "\tfScale = 0.000000\n"
                                           "\tfHealth = 3840\n"
                                           "\tfMaxHealth = 3840\n"
                                           "\tfDamageAccrued = 4\n"
                                           "\tfExplosionMode = 0\n"
                                           "\tfActive = 1\n"
                                           "\tfLastWeasel = -1\n";

// The drone is streamed before any Update, so fVelocity is still zero although fSpeed is already
// 160. The drift is written as x and y only.
constexpr const char* kGoldenDriftingBlock = "\n"
                                             "Entity Drifting seeker:\n"
                                             "\tfDirection = x=1.000000 y=0.000000 z=0.000000\n"
                                             "\tfVelocity = x=0.000000 y=0.000000 z=0.000000\n"
                                             "\tfSpeed = 160.000000\n"
                                             "\tfScale = 0.000000\n"
                                             "\tfDriftVector = x=-12.000000 y=500.000000\n";

// Here the heading has no space after "Entity". The text is taken after the hit of 84, so fHealth
// is what the mine has left by then.
constexpr const char* kGoldenMine = "\n"
                                    "EntityMine:\n"
                                    "\tfMineDamage = 35\n"
                                    "\tfHealth = 300\n"
                                    "\tfActivated = 0\n"
                                    "\tfParentID = 1100\n"
                                    "\tfPercentOfTimeSinceLastCheck = 0.000000\n"
                                    "\tfType = 2\n";

std::string Text(tEntity& entity)
{
    tFieldStream stream(1u << 16);
    entity.Stream(stream, tFieldStream::kWrite | tFieldStream::kText);
    return {reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength()};
}

// Cuts from the last occurrence of the heading to the end of the text, so comparing the result
// with a golden block also proves that nothing is written after that block. A missing heading
// gives an empty string, which no golden text equals.
std::string Tail(const std::string& text, const char* heading)
{
    const std::size_t at = text.rfind(std::string("\n") + heading);
    return at == std::string::npos ? std::string() : text.substr(at);
}

struct SeekerStream : ::testing::Test {
    tSeekerWorld fWorld;
    SeekerStream()
    {
        fWorld.Ship(tSeekerWorld::kShooter, {0, 0, 0});
        fWorld.Ship(tSeekerWorld::kTarget, {100, 0, 0});
    }
};

TEST_F(SeekerStream, TheSeekerBlockFollowsTheWeaponBlockAndEqualsItsGoldenText)
{
    tEntity_Seeker* seeker = fWorld.Launch(0, 30.0f);
    seeker->SetPosition({0, 0, 0});
    // An update of zero seconds covers no distance but sets the velocity, which the golden text
    // expects as 360 along x.
    seeker->Update(0.0f);
    seeker->ApplyDamage(0, 4, 0, 0, -1);
    const std::string text = Text(*seeker);
    // A missing weapon block makes the first find return npos, the largest value, and the
    // comparison fails. A missing seeker block is caught by the next check instead.
    EXPECT_LT(text.find("\nEntity weapon:\n"), text.find("\nEntity seeker:\n"));
    EXPECT_EQ(Tail(text, "Entity seeker:"), kGoldenSeekerBlock);
}

TEST_F(SeekerStream, TheDriftingSeekerStreamsTheSeekerBlockThenItsOwn)
{
    auto* drone = fWorld.Launch<tEntity_DriftingSeeker>(25, 12.0f);
    drone->SetDirection({1, 0, 0});
    // Replaces the drift drawn at launch, so that the text has fixed numbers to compare with.
    drone->SetDrift(-12.0f, 500.0f);
    const std::string text = Text(*drone);
    EXPECT_LT(text.find("\nEntity seeker:\n"), text.find("\nEntity Drifting seeker:\n"));
    EXPECT_EQ(Tail(text, "Entity Drifting seeker:"), kGoldenDriftingBlock);
}

TEST_F(SeekerStream, TheMineStreamsOnlyItsOwnBlock)
{
    tEntity_Mine mine(fWorld.fWorld.fManager);
    mine.SetType(2);
    mine.SetParentID(1100);
    mine.Setup();
    mine.ApplyDamage(0, 84, 0, 5, -1);
    // Compares the whole text rather than a tail, so a block written by a base class would fail
    // here.
    EXPECT_EQ(Text(mine), kGoldenMine);
}

// Writes one object, reads the bytes into the other (flags without kWrite mean a read) and writes
// that one again; both byte strings must match. A field that the stream leaves out stays unnoticed
// here, so the callers check some getters afterwards.
template <class T>
void RoundTrip(T& from, T& to)
{
    tFieldStream stream(1u << 16);
    from.Stream(stream, tFieldStream::kWrite);
    to.Stream(stream, 0);
    tFieldStream again(1u << 16);
    to.Stream(again, tFieldStream::kWrite);
    ASSERT_EQ(stream.GetWriteLength(), again.GetWriteLength());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength()),
              std::string(reinterpret_cast<const char*>(again.GetBase()), again.GetWriteLength()));
}

TEST_F(SeekerStream, BinaryRoundTripsHold)
{
    tEntity_Seeker* seeker = fWorld.Launch(25, 12.0f, 3, 2);
    // A hit of 1 takes 64 from this drone's 384 health, so the 320 read back cannot come from a
    // fresh set-up.
    seeker->ApplyDamage(0, 1, 0, 0, -1);
    tEntity_Seeker seekerBack;
    // The receiving seeker is neither launched nor added to the world, so it gets its manager by
    // hand before the read.
    seekerBack.fManager = &fWorld.fWorld.fManager;
    RoundTrip(*seeker, seekerBack);
    EXPECT_EQ(seekerBack.GetHealth(), 320);
    EXPECT_EQ(seekerBack.GetSpeed(), 320.0f);
    EXPECT_EQ(seekerBack.GetWeaponType(), 25);

    // The seeker above still holds the default ID in this world, so the drone needs one of its
    // own.
    auto* drone = fWorld.Launch<tEntity_DriftingSeeker>(25, 12.0f, 0, 0, tSeekerWorld::kTarget, 1301);
    drone->SetDrift(7.0f, -9.0f);
    tEntity_DriftingSeeker droneBack;
    droneBack.fManager = &fWorld.fWorld.fManager;
    RoundTrip(*drone, droneBack);
    EXPECT_EQ(droneBack.GetDriftY(), -9.0f);

    tEntity_Mine mine(fWorld.fWorld.fManager);
    mine.SetType(3);
    mine.SetParentID(1234);
    mine.Setup();
    tEntity_Mine mineBack(fWorld.fWorld.fManager);
    RoundTrip(mine, mineBack);
    EXPECT_EQ(mineBack.GetParentID(), 1234);
    EXPECT_EQ(mineBack.GetType(), 3);
    EXPECT_EQ(mineBack.GetMineDamage(), 35);
}

}  // namespace
