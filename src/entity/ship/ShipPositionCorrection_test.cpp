// The position correction of a remote ship's copy: a flight-only scratch copy (no
// system set, no helm) flies the sender's state for the message's age, made once and
// reused, starting each time from the message alone.
#include "entity/testing/FlightTestSupport.h"
#include "network/msg/NetMsgEntity.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace {

using nShipTest::tFlightWorld;

constexpr double kNowMs = 10000.0;
constexpr uint8_t kCorrectPos = 4;

struct tCorrectionWorld : tFlightWorld {
    tCorrectionWorld()
    {
        fSlots.fNetworkMillis = [] { return kNowMs; };
        fShip = AddShip(kRemoteID, {0, 0, 0});
        fShip->SetMovementRatio(1.0f);
    }

    // Runs id 4 on the ship, stamped ageMs before now.
    void Correct(const tNetMsg_kCorrectPos& message, double ageMs)
    {
        std::array<uint8_t, 256> body{};
        const int32_t written = tNetMsg::mStreamOut(message, body.data(), body.size());
        ASSERT_GT(written, 0);
        tNetMsg_Header header;
        header.fMessageId = static_cast<int8_t>(kCorrectPos);
        header.fTarget = fShip->fID;
        header.fTimeStamp = kNowMs - ageMs;
        fShip->HandleMessage(header, std::span<const uint8_t>(body.data(), static_cast<size_t>(written)));
    }

    nShipTest::tFlightMaker fMaker;
    tEntityShip* fShip = nullptr;
};

// Thrust 30 of 60 wanted, acceleration 0: without a helm the copy holds 30.
tNetMsg_kCorrectPos Cruising(const tVector3& at)
{
    tNetMsg_kCorrectPos message;
    message.fPosition = at;
    message.fDesiredThrust = 60.0f;
    message.fCurrentThrust = 30.0f;
    message.fMaxSpeed = 100.0f;
    message.fAccelerationRate = 0.0f;
    return message;
}

TEST(ShipPositionCorrection, TheScratchCopyFliesWithoutASetOrHelmAndIsReused)
{
    tCorrectionWorld world;
    nShipTest::tFlightShipSystems* own = world.fMaker.fLast;
    // Half a second at 30 a second: 15 units on, farther than a correction bridges.
    world.Correct(Cruising({0, 0, 0}), 500.0);
    EXPECT_EQ(world.fShip->GetPosition(), tVector3(15, 0, 0));
    EXPECT_EQ(world.fMaker.fLast, own);
    // The second run flies the reused copy from the new message alone.
    world.Correct(Cruising({100, 0, 0}), 500.0);
    EXPECT_EQ(world.fShip->GetPosition(), tVector3(115, 0, 0));
    EXPECT_EQ(world.fMaker.fLast, own);
}

struct tAgeCase {
    const char* fName;
    double fAgeMs;
    bool fApplies;
};

class ShipPositionCorrectionAge : public testing::TestWithParam<tAgeCase> {};

TEST_P(ShipPositionCorrectionAge, AppliesOnlyWithinTheWindow)
{
    tCorrectionWorld world;
    tNetMsg_kCorrectPos message;
    message.fPosition = {500, 0, 0};
    world.Correct(message, GetParam().fAgeMs);
    EXPECT_EQ(world.fShip->GetPosition(), GetParam().fApplies ? tVector3(500, 0, 0) : tVector3(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Stamps, ShipPositionCorrectionAge,
                         testing::Values(tAgeCase{"Old200", 200.0, true}, tAgeCase{"Old1100", 1100.0, false},
                                         tAgeCase{"Ahead60", -60.0, false}, tAgeCase{"Ahead40", -40.0, true}),
                         [](const testing::TestParamInfo<tAgeCase>& info) { return std::string(info.param.fName); });

}  // namespace
