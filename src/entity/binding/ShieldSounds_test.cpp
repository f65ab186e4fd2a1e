// A ship's shields heard through the game's sound manager over the sample tree's sounds:
// when its shields come up the raise sound of the ship's race plays at the ship, when they
// go down its drop sound, each one a sound of the sound archive that the mixer renders
// loud enough to hear. The manager runs on the mixer's memory output with the service
// passes run by the test.
#include "entity/testing/SampleCruiserTest.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "sound/mixer/SndMgrMiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nShieldSoundsTest {

namespace {

constexpr int32_t kShipID = 1024;
// A twentieth of full scale.
constexpr int kHeard = 1600;

class ShieldSounds : public nEntityTest::tSampleCruiserTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        SetUpSampleWorld();
        std::filesystem::create_directories(fFolder / "assets");
        std::filesystem::copy(std::string(QV_SAMPLE_DATA_DIR) + "/assets/sound", fFolder / "assets/sound",
                              std::filesystem::copy_options::recursive);
        fSound.mSetOutput(nPlatform::tMixer::eOutput::kMemory);
        fSound.mSetServiceThread(false);
        fWorld.fSlots.fSound = &fSound;
        ASSERT_TRUE(fSound.mInit(nullptr));
    }

    void TearDown() override { fSound.mShutdown(); }

    // The id of what the first busy effect channel plays, or -1.
    int32_t Playing()
    {
        for (int32_t i = 1; i < fSound.mGetChannelCount(); ++i) {
            const tSndMgr_Miles::tChannelView view = fSound.mGetChannel(i);
            if (view.fPlaying || view.fStartRequested)
                return view.fSoundId;
        }
        return -1;
    }

    // The loudest sample the mixer renders of what plays, played to its end.
    int Peak()
    {
        int peak = 0;
        std::vector<int16_t> out(8192 * 2);
        for (int pass = 0; pass < 100 && Playing() >= 0; ++pass) {
            fSound.mServicePass();
            fSound.mGetMixer().Render(out.data(), 8192);
            for (int16_t sample : out)
                peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        return peak;
    }

    // Group updates until the count of standing shields is as wanted.
    bool UpdateUntil(tShieldGroup& group, bool up)
    {
        for (int32_t update = 0; update < 100; ++update) {
            if ((group.CountShieldsUp() > 0) == up)
                return true;
            group.UpdateShields(1000.0f, 0.125f);
        }
        return false;
    }

    tSndMgr_Miles fSound;
};

TEST_P(ShieldSounds, RaisingAndLoweringTheShieldsPlaysTheRacesSoundsAtTheShip)
{
    const int32_t race = GetParam();
    tEntityShip* ship = AddCruiserShip(kShipID);
    ASSERT_NE(ship, nullptr);
    ship->SetRace(race);
    tShieldGroup* group = ship->GetSystems()->GetShieldGroup();
    ASSERT_NE(group, nullptr);
    group->SetShieldStrengths({3200.0f, 3200.0f, 3200.0f, 3200.0f, 3200.0f, 3200.0f});

    group->RaiseShields();
    ASSERT_TRUE(UpdateUntil(*group, true));
    EXPECT_EQ(Playing(), ShieldRaiseSound(race));
    EXPECT_GT(Peak(), kHeard);

    group->LowerShields();
    ASSERT_TRUE(UpdateUntil(*group, false));
    EXPECT_EQ(Playing(), ShieldDropSound(race));
    EXPECT_GT(Peak(), kHeard);
}

INSTANTIATE_TEST_SUITE_P(Races, ShieldSounds, ::testing::Range(0, 8));

}  // namespace

}  // namespace nShieldSoundsTest
