// QXL pulses: the split of the packed damage into main and side hits, the drawing
// scale by stage and the ranging wave.
#include "entity/fired/QXLFire.h"

#include "entity/testing/WeaponTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nQXLFireTest {

namespace {

using nShipTest::tRecordingNet;
using nWeaponTest::tWeaponWorld;

constexpr int32_t kShooter = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kTarget = nShipTest::tFlightWorld::kRemoteID;

// Sounds with their stops; a handle plays until stopped.
class tPulseSound : public nEntityTest::tRecordingSound {
public:
    // Handles count up from 1, because the pulse reads 0 as no sound.
    uint32_t mPlay(int32_t soundId, int32_t entityId) override
    {
        tRecordingSound::mPlay(soundId, entityId);
        return ++fNext;
    }
    // Raising fStoppedUpTo to 2 makes handles 1 and 2 count as finished while later ones still
    // play. mStop only records the call and does not change this answer.
    bool mIsPlaying(uint32_t handle) override { return handle > fStoppedUpTo; }
    void mStop(uint32_t handle) override { fStops.push_back(handle); }
    uint32_t fNext = 0;
    uint32_t fStoppedUpTo = 0;
    std::vector<uint32_t> fStops;
};

// The target stands 100 units from the shooter along Y, so a wobble shows up as a small change to
// (0, 100, 0).
struct tPulseWorld : tWeaponWorld {
    tPulseWorld()
    {
        AddWeaponShip(kShooter);
        AddWeaponShip(kTarget, {0, 100, 0});
        fSlots.fSound = &fPulseSound;
    }
    // Removing a pulse stops its sounds through fPulseSound, so the entities must go before that
    // member does.
    ~tPulseWorld() { fManager.RemoveAllEntities(); }
    tEntity_QXLFire* Fire(float damage)
    {
        tEntity_QXLFire* pulse = tEntity_QXLFire::Allocate();
        pulse->fManager = &fManager;
        // The 5 is the special damage flags value, which the split test expects back as the kind
        // of the main hit alone.
        pulse->Launch(1100, kShooter, kTarget, 23, 0, nullptr, 5, damage);
        EXPECT_TRUE(fManager.AddEntity(pulse));
        return pulse;
    }
    // Runs the pulse out; answers the damage messages (facing, amount, kind).
    std::vector<std::vector<int32_t>> RunOut()
    {
        // Long enough to pass the shot's life of 1/32 s, so the hits have been sent by the time
        // they are read.
        StepFor(0.01f, 4);
        std::vector<std::vector<int32_t>> hits;
        for (const auto& sent : fSent.Of(14)) {
            const auto body = tRecordingNet::Body<tNetMsg_kDamage>(sent);
            hits.push_back({body.fFacing, body.fAmount, body.fKind});
        }
        return hits;
    }
    tPulseSound fPulseSound;
};

struct tSplitCase {
    float fDamage;
    std::vector<int32_t> fAmounts;  // main, then the two sides
};

class QXLSplit : public testing::TestWithParam<tSplitCase> {};

// The hits are compared in the order Deliver sends them: main, plus side, minus side. The bearing
// is taken with the target first, as Deliver does.
TEST_P(QXLSplit, MainAndSideHitsAtTheEnd)
{
    tPulseWorld world;
    world.Fire(GetParam().fDamage);
    const int32_t b = world.fManager.RelativeBearingByID(kTarget, kShooter);
    const auto hits = world.RunOut();
    ASSERT_EQ(hits.size(), GetParam().fAmounts.size());
    const int32_t bearings[3] = {b, (b + 1365) & 8191, (b - 1365) & 8191};
    for (size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hits[i][0], bearings[i]);
        EXPECT_EQ(hits[i][1], GetParam().fAmounts[i]);
        EXPECT_EQ(hits[i][2], i == 0 ? 5 : 0);
    }
    EXPECT_EQ(world.fManager.GetEntity(1100), nullptr);
}

// 1008 carries 8 points and splits three ways. 2002 carries exactly 2, whose half-point sides are
// dropped. 0 and -5 send nothing.
INSTANTIATE_TEST_SUITE_P(Damage, QXLSplit,
                         testing::Values(tSplitCase{1008, {6, 1, 1}}, tSplitCase{3, {1, 1, 1}}, tSplitCase{2002, {1}},
                                         tSplitCase{0, {}}, tSplitCase{-5, {}}),
                         [](const testing::TestParamInfo<tSplitCase>& info) {
                             // Test names may not hold a minus sign, so the mask turns -5 into
                             // 65531.
                             return "D" + std::to_string(static_cast<int32_t>(info.param.fDamage) & 0xFFFF);
                         });

TEST(QXLFire, SideBearingsWrap)
{
    EXPECT_EQ((100 + tEntity_QXLFire::kSideBearing) & 8191, 1465);
    // 100 - 1365 is -1265, which wraps by 8192 to 6927.
    EXPECT_EQ((100 - tEntity_QXLFire::kSideBearing) & 8191, 6927);
}

TEST(QXLFire, SideHitsTakeFreshSeeds)
{
    tPulseWorld world;
    world.Fire(1008);
    // Scripted after Fire, so nothing drawn during the launch can use these up. Each hit takes two
    // draws, the first for the upper 16 bits of its key and the second for the lower, so three
    // hits use all six.
    world.fScripted.fNext = {1, 2, 3, 4, 5, 6};
    world.RunOut();
    const auto sent = world.fSent.Of(14);
    ASSERT_EQ(sent.size(), 3u);
    const uint32_t keys[3] = {(1u << 16) + 2, (3u << 16) + 4, (5u << 16) + 6};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(tRecordingNet::Body<tNetMsg_kDamage>(sent[i]).fKey, keys[i]);
}

// The ships are swapped, so the shooter is the other machine's. The same 1008 that gives three
// hits from the local ship sends none here.
TEST(QXLFire, OnlyTheShootersControllerHits)
{
    tPulseWorld world;
    tEntity_QXLFire* pulse = tEntity_QXLFire::Allocate();
    pulse->fManager = &world.fManager;
    pulse->Launch(1100, kTarget, kShooter, 23, 0, nullptr, 0, 1008);
    ASSERT_TRUE(world.fManager.AddEntity(pulse));
    EXPECT_TRUE(world.RunOut().empty());
}

// Samples both sides of t = 0.5, where stages 1 and 2 change over, and the stages outside 0 to 2.
TEST(QXLFire, StageScales)
{
    EXPECT_EQ(tEntity_QXLFire::StageScale(0, 0.2f), 0.5f);
    EXPECT_EQ(tEntity_QXLFire::StageScale(1, 0.2f), 0.2f);
    EXPECT_EQ(tEntity_QXLFire::StageScale(1, 0.7f), 0.5f);
    EXPECT_EQ(tEntity_QXLFire::StageScale(2, 0.2f), 0.5f);
    EXPECT_EQ(tEntity_QXLFire::StageScale(2, 0.7f), 0.7f);
    EXPECT_EQ(tEntity_QXLFire::StageScale(5, 0.7f), 0.7f);
    EXPECT_EQ(tEntity_QXLFire::StageScale(-1, 0.7f), 0.5f);
}

TEST(QXLFire, StageFiveThousandDrawsAsTwo)
{
    tPulseWorld world;
    world.Fire(5008);
    // 0.025 s of 0.03125 s is an age fraction of 0.8. Stage 2 draws that as 0.8, while stages 0
    // and 1 would give 0.5. The scale stays positive because 8 points remain.
    world.Step(0.025f);
    const auto& placed = world.fFx.Last("QXLWave")->fPlaced;
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FLOAT_EQ(placed[0].fPhase, 0.8f);
}

TEST(QXLFire, RangingWaveWobblesWithANegatedScaleAndSounds)
{
    tPulseWorld world;
    world.fLocalDraws = {0.9f, 0.1f};  // wobble 2, -2
    tEntity_QXLFire* pulse = world.Fire(0);
    EXPECT_EQ(pulse->GetWobbleX(), 2.0f);
    EXPECT_EQ(pulse->GetWobbleY(), -2.0f);
    world.Step(0.01f);
    world.Step(0.01f);
    EXPECT_EQ(world.fFx.Last("QXLPulse"), nullptr);
    const auto& placed = world.fFx.Last("QXLWave")->fPlaced;
    ASSERT_EQ(placed.size(), 2u);
    // t is 0.64, so the wobble factor is (0.5 - 0.64) * 2 = -0.28. The wobble of 2 and -2 moves
    // the far end to about -0.56 and 100.56, past the middle and so on the opposite side.
    const float t = 0.02f / 0.03125f;
    EXPECT_FLOAT_EQ(placed[1].fPhase, -0.5f);
    EXPECT_FLOAT_EQ(placed[1].fTo.fX, 2.0f * (0.5f - t) * 2.0f);
    EXPECT_FLOAT_EQ(placed[1].fTo.fY, 100.0f - 2.0f * (0.5f - t) * 2.0f);
    // Two steps have run, yet each ranging sound was played once: the handles kept from the first
    // step block a second play.
    EXPECT_EQ(world.fPulseSound.fPlayed, (std::vector<std::pair<int32_t, int32_t>>{{34, kShooter}, {34, kTarget}}));
}

TEST(QXLFire, PulseSoundsRestartOnceStoppedAndAllStopAtTheEnd)
{
    tPulseWorld world;
    world.Fire(1008);
    world.Step(0.01f);
    ASSERT_NE(world.fFx.Last("QXLPulse"), nullptr);
    // The value recorded for the pulse is the shot's lifetime, 1/32 s, not a scale.
    EXPECT_EQ(world.fFx.Last("QXLPulse")->fPlaced.back().fPhase, 0.03125f);
    world.Step(0.01f);
    EXPECT_EQ(world.fPulseSound.fPlayed, (std::vector<std::pair<int32_t, int32_t>>{{35, kShooter}, {36, kTarget}}));
    // Both first sounds now count as finished, so the next step stops handles 1 and 2 and plays
    // each sound again, as handles 3 and 4.
    world.fPulseSound.fStoppedUpTo = 2;
    world.Step(0.005f);
    EXPECT_EQ(world.fPulseSound.fPlayed.size(), 4u);
    EXPECT_EQ(world.fPulseSound.fStops, (std::vector<uint32_t>{1, 2}));
    // The steps now add up to 0.035 s, past the 0.03125 s life. PostUpdate and the destructor both
    // finish the pulse effect, but it is counted once, and the destructor stops the two running
    // sounds.
    world.Step(0.01f);
    EXPECT_EQ(world.fFx.Last("QXLPulse")->fFinishes, 1);
    EXPECT_EQ(world.fPulseSound.fStops, (std::vector<uint32_t>{1, 2, 3, 4}));
}

// At a frame of 1/30 s a shot of 1/32 s ends at the first step: the pulse and its two
// sounds (a ranging wave's two ranging sounds) start as the shot is made, for the frame
// drawn between, and the step ends them with the hits.
TEST(QXLFire, AShotShorterThanTheFrameStartsItsPulseAndSoundsAsItIsMade)
{
    struct tCase {
        float fDamage;
        bool fPulse;
        std::vector<std::pair<int32_t, int32_t>> fSounds;
        size_t fHits;
    };
    const tCase kCases[] = {{1008, true, {{35, kShooter}, {36, kTarget}}, 3},
                            {0, false, {{34, kShooter}, {34, kTarget}}, 0}};
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.fDamage);
        tPulseWorld world;
        // The test calls PlaceEffectsAtLaunch itself, before any step, so what is recorded up to
        // the step below comes from that call alone.
        world.Fire(c.fDamage)->PlaceEffectsAtLaunch();
        const nFxTest::tRecordingFx* pulse = world.fFx.Last("QXLPulse");
        ASSERT_EQ(pulse != nullptr, c.fPulse);
        if (pulse != nullptr) {
            ASSERT_EQ(pulse->fPlaced.size(), 1u);
            EXPECT_EQ(pulse->fPlaced[0].fTo, tVector3(0, 100, 0));
        }
        EXPECT_EQ(world.fPulseSound.fPlayed, c.fSounds);
        // 1/30 s is longer than 1/32 s, so this one step ends the shot without drawing it again.
        // That is why only handles 1 and 2 exist to be stopped.
        world.Step(1.0f / 30.0f);
        EXPECT_EQ(world.fManager.GetEntity(1100), nullptr);
        if (pulse != nullptr)
            EXPECT_EQ(pulse->fFinishes, 1);
        EXPECT_EQ(world.fPulseSound.fStops, (std::vector<uint32_t>{1, 2}));
        EXPECT_EQ(world.fSent.Of(14).size(), c.fHits);
    }
}

}  // namespace

}  // namespace nQXLFireTest
