/*
 * Drives the sound manager step by step, without a service thread, and compares its channel
 * records and rendered samples with expected values. A typical test starts the manager, asks for a
 * sound, calls mServicePass to carry the request out, and then reads the channel view, the mixer
 * or the output of Render. Positions, camera mode and both clocks come from fWorld, which the
 * tests change by hand before a play or a pass. Channel 0 carries the music and the effects use
 * the channels from 1 up. The device tests at the end run in child processes, and the last tests
 * cover starting again after a shutdown or a failed start.
 */
#include "sound/mixer/SndMgrMiles.h"

#include "lockstep/RandomSequence.h"
#include "sound/mixer/testing/SndMgrMilesTestSupport.h"
#include "sound/testing/SoundTableTestSupport.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nPlatform::tMixer;
using nSndTest::SndMgrMilesFixture;

class SndMgrMilesTest : public SndMgrMilesFixture {
protected:
    // Plays id on every effect channel and starts them. A started manager has at least
    // eight channels; fewer would leave the table empty and the test without its subject.
    std::vector<uint32_t> Fill(int32_t id)
    {
        EXPECT_GE(fManager.mGetChannelCount(), tSndMgr_Miles::kMinChannels);
        std::vector<uint32_t> handles;
        for (int32_t i = 1; i < fManager.mGetChannelCount(); ++i)
            handles.push_back(fManager.mPlay(id, -1));
        // The plays so far are requests; this pass starts them, so callers find a table of playing
        // sounds and not one of waiting starts.
        fManager.mServicePass();
        return handles;
    }
};

TEST_F(SndMgrMilesTest, ANotStartedManagerPlaysNothing)
{
    EXPECT_EQ(fManager.mPlay(1, -1), 0u);
    EXPECT_FALSE(fManager.mIsPlaying(1));
    EXPECT_EQ(fManager.mGetMusic(), -1);
    // Stop and update have no result to check here; they only have to return without a started
    // mixer behind them.
    fManager.mStop(1);
    fManager.mUpdate();
}

TEST_F(SndMgrMilesTest, IdsOutsideTheTablePlayNothing)
{
    Start();
    EXPECT_EQ(fManager.mPlay(-1, -1), 0u);
    // The capacity is one past the last valid id, so this is the smallest id that is too large.
    EXPECT_EQ(fManager.mPlay(fManager.mGetTable().GetSoundCapacity(), -1), 0u);
    EXPECT_EQ(fManager.mPlay(3, -1), 0u);
    // The refused calls above used up no handle: the first accepted sound gets 1, and the voice
    // after it gets 2 from the same counter.
    EXPECT_EQ(fManager.mPlay(1, -1), 1u);
    EXPECT_EQ(fManager.mPlayVoice(500, 0), 2u);
}

TEST_F(SndMgrMilesTest, AFullTableRefusesEqualAndLowerPriorities)
{
    Start();
    std::vector<uint32_t> handles = Fill(205);
    for (uint32_t h : handles)
        ASSERT_NE(h, 0u);
    // Sound 205 has priority 5 and 203 has priority 3. Against a table full of fives an equal
    // priority is not enough to take a channel, and a lower one is refused as well.
    EXPECT_EQ(fManager.mPlay(205, -1), 0u);
    EXPECT_EQ(fManager.mPlay(203, -1), 0u);
}

TEST_F(SndMgrMilesTest, AHigherPriorityTakesOverTheFirstOfTheLowest)
{
    Start();
    // Priorities 5, 3, 3, 5, 5, 5, 5 on channels 1 to 7.
    std::vector<int32_t> ids = {205, 203, 203, 205, 205, 205, 205};
    for (int32_t id : ids)
        ASSERT_NE(fManager.mPlay(id, -1), 0u);
    fManager.mServicePass();
    // The lowest priority in the full table is 3, on channels 2 and 3. The search keeps the first
    // of them, so channel 2 is taken over and channel 3 is left alone.
    uint32_t handle = fManager.mPlay(207, -1);
    ASSERT_NE(handle, 0u);
    tSndMgr_Miles::tChannelView two = fManager.mGetChannel(2);
    // A take-over has two steps. The new sound first waits in the replacement fields of the
    // channel, where its handle already counts as playing; the next pass makes it the channel's
    // own sound and clears the waiting flag.
    EXPECT_TRUE(two.fReplacementWaiting);
    EXPECT_EQ(two.fReplacementHandle, handle);
    EXPECT_FALSE(fManager.mGetChannel(3).fReplacementWaiting);
    EXPECT_TRUE(fManager.mIsPlaying(handle));
    fManager.mServicePass();
    two = fManager.mGetChannel(2);
    EXPECT_EQ(two.fHandle, handle);
    EXPECT_EQ(two.fSoundId, 207);
    EXPECT_TRUE(two.fPlaying);
    EXPECT_FALSE(two.fReplacementWaiting);
}

TEST_F(SndMgrMilesTest, NoPriorityTakesOverAnythingAndIsNeverTakenOver)
{
    Start();
    Fill(209);
    // Sound 30 has no priority in the table. It is stored as 0xFFFFFFFF, the largest unsigned
    // value, so it outranks every numbered priority; with all channels equal, the first effect
    // channel is the one taken.
    uint32_t handle = fManager.mPlay(30, -1);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(fManager.mGetChannel(1).fReplacementHandle, handle);
    fManager.mServicePass();
    EXPECT_EQ(fManager.mGetChannel(1).fPriority, 0xFFFFFFFFu);

    // The reverse case needs a table filled with sound 30 alone, hence a second manager. Output
    // and service thread are chosen before mInit, and a later sound with an ordinary priority
    // finds nothing it may replace.
    tSndMgr_Miles other;
    other.mSetOutput(tMixer::eOutput::kMemory);
    other.mSetServiceThread(false);
    ASSERT_TRUE(other.mInit(nullptr));
    for (int32_t i = 1; i < other.mGetChannelCount(); ++i)
        ASSERT_NE(other.mPlay(30, -1), 0u);
    other.mServicePass();
    EXPECT_EQ(other.mPlay(209, -1), 0u);
    other.mShutdown();
}

TEST_F(SndMgrMilesTest, AClassAtItsLimitRefusesOrTakesOverTheLastOfItsLowest)
{
    Start();
    ASSERT_NE(fManager.mPlay(40, -1), 0u);
    ASSERT_NE(fManager.mPlay(40, -1), 0u);
    fManager.mServicePass();
    // The class of sound 40 allows two at a time, so the third is refused although other channels
    // are free.
    EXPECT_EQ(fManager.mPlay(40, -1), 0u);

    uint32_t a = fManager.mPlay(42, -1);
    uint32_t b = fManager.mPlay(43, -1);
    fManager.mServicePass();
    int32_t first = ChannelOf(a);
    int32_t second = ChannelOf(b);
    // The check below is about which of the two is replaced, so it needs b on the higher channel.
    ASSERT_LT(first, second);
    uint32_t c = fManager.mPlay(44, -1);
    ASSERT_NE(c, 0u);
    // Within a class the last of the lowest gives way, unlike the full table, where the first one
    // does.
    EXPECT_EQ(fManager.mGetChannel(second).fReplacementHandle, c);
    EXPECT_TRUE(fManager.mGetChannel(second).fReplacementWaiting);
    EXPECT_FALSE(fManager.mGetChannel(first).fReplacementWaiting);
    // Free channels remain: the class limit, not a full table, chose the take-over.
    EXPECT_FALSE(fManager.mGetChannel(7).fPlaying);
}

// One distance case: fDistance is where the entity is placed, fPercent the volume passed to
// mPlayEx, and fVolume the channel volume expected from the two. At distance 0 a request of 100
// stays 100, so the request is not rescaled. From 127, a distance of 3.5 leaves 126, 500 leaves 1,
// and 700 ends at 0 without going negative.
struct tPlaceCase {
    const char* fName;
    double fDistance;
    int32_t fPercent;
    int32_t fVolume;
};

// GoogleTest finds this overload through the type of the argument and prints the case name in
// failures in place of the raw bytes of the struct.
void PrintTo(const tPlaceCase& c, std::ostream* out)
{
    *out << c.fName;
}

class SndMgrMilesPlaceTest : public SndMgrMilesFixture, public ::testing::WithParamInterface<tPlaceCase> {};

TEST_P(SndMgrMilesPlaceTest, DistanceAttenuates)
{
    Start();
    fWorld.fEntities[5].fPlace = GetParam().fDistance;
    uint32_t handle = fManager.mPlayEx(1, 5, false, GetParam().fPercent);
    ASSERT_NE(handle, 0u);
    // Read without a service pass in between: the volume is already settled when mPlayEx returns.
    EXPECT_EQ(fManager.mGetChannel(ChannelOf(handle)).fVolume, GetParam().fVolume);
}

// The lambda makes fName the suffix of the test name, so the names have to be unique and consist
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Distances, SndMgrMilesPlaceTest,
    ::testing::Values(tPlaceCase{"AtZeroFull", 0.0, 100, 100}, tPlaceCase{"AtThreeAndAHalf", 3.5, 127, 126},
                      tPlaceCase{"AtFiveHundred", 500.0, 127, 1}, tPlaceCase{"AtSevenHundred", 700.0, 127, 0}),
    [](const ::testing::TestParamInfo<tPlaceCase>& info) { return std::string(info.param.fName); });

TEST_F(SndMgrMilesTest, UnplacedSoundsAndTheVoiceRangeKeepTheirVolumeAndTheCentre)
{
    Start();
    // At this distance a placed sound would be silent. The first sound below names no entity, and
    // the voice names entity 5 but ignores where it is.
    fWorld.fEntities[5].fPlace = 700.0;
    fWorld.fEntities[5].fClip[0] = 640.0;
    tSndMgr_Miles::tChannelView unplaced = fManager.mGetChannel(ChannelOf(fManager.mPlay(1, -1)));
    EXPECT_EQ(unplaced.fVolume, 127);
    EXPECT_EQ(unplaced.fPan, 64);
    tSndMgr_Miles::tChannelView voice = fManager.mGetChannel(ChannelOf(fManager.mPlay(1500, 5)));
    EXPECT_EQ(voice.fVolume, 127);
    EXPECT_EQ(voice.fPan, 64);
    // The table's volume (40) replaces the requested one.
    EXPECT_EQ(fManager.mGetChannel(ChannelOf(fManager.mPlay(60, -1))).fVolume, 40 * 127 / 100);
}

TEST_F(SndMgrMilesTest, PanFollowsTheScreenPositionWithTheCentreAsFallback)
{
    Start();
    struct tCase {
        double fX;
        double fW;
        bool fBody;
        double fHalfWidth;
        int32_t fPan;
    };
    // The screen position is x divided by w, and the range from 0 to twice the half width maps to
    // 0 to 127. With a half width of 320, x = 320 gives 320 / 640 * 127 = 63.5, cut to 63; 1280
    // with w = 2 is 640 and gives 127; 5000 is held at 127. Without a body, with a half width of
    // 0, or with w at or below 0 there is no usable position, and the pan is 64. The computed
    // middle, 63, therefore differs from the fallback.
    for (tCase c :
         {tCase{640.0, 1.0, true, 320.0, 127}, tCase{0.0, 1.0, true, 320.0, 0}, tCase{320.0, 1.0, true, 320.0, 63},
          tCase{1280.0, 2.0, true, 320.0, 127}, tCase{5000.0, 1.0, true, 320.0, 127}, tCase{0.0, 1.0, true, 0.0, 64},
          tCase{0.0, 1.0, false, 320.0, 64}, tCase{0.0, 0.0, true, 320.0, 64}, tCase{0.0, -1.0, true, 320.0, 64}}) {
        fWorld.fEntities[5].fClip[0] = c.fX;
        fWorld.fEntities[5].fClip[3] = c.fW;
        fWorld.fEntities[5].fBody = c.fBody;
        fWorld.fHalfWidth = c.fHalfWidth;
        uint32_t handle = fManager.mPlay(1, 5);
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(fManager.mGetChannel(ChannelOf(handle)).fPan, c.fPan) << c.fX << " " << c.fW << " " << c.fHalfWidth;
        // Ends the sound before the next case, so that the plays do not pile up on the channels.
        fManager.mStopAll();
        RunUntilQuiet();
    }
}

TEST_F(SndMgrMilesTest, TheListenerIsTheTargetInTheTargetCameraModes)
{
    Start();
    fWorld.fEntities[5].fPlace = 700.0;
    // Sound and target share the same place. Measured from the target in mode 3 the distance is 0
    // and the volume stays 127; in mode 0 the 700 counts in full and the volume drops to 0.
    fWorld.fEntities[9].fPlace = 700.0;
    fWorld.fTarget = 9;
    fWorld.fMode = 3;
    EXPECT_EQ(fManager.mGetChannel(ChannelOf(fManager.mPlayEx(1, 5, false, 127))).fVolume, 127);
    fWorld.fMode = 0;
    EXPECT_EQ(fManager.mGetChannel(ChannelOf(fManager.mPlayEx(1, 5, false, 127))).fVolume, 0);
    fWorld.fMode = 4;
    // This test sets up no entity 77. With such a target, mode 4 gives the same silence as mode 0,
    // so the sound is not treated as being next to its listener.
    fWorld.fTarget = 77;
    EXPECT_EQ(fManager.mGetChannel(ChannelOf(fManager.mPlayEx(1, 5, false, 127))).fVolume, 0);
}

TEST_F(SndMgrMilesTest, TheRateVariesFromTheMachineLocalGenerator)
{
    ResetRandomSequences();
    Start();
    // Both generators are copied before the play. The copy of the local one predicts the draw the
    // manager will make, and the copy of the lockstep one shows afterwards that the shared
    // sequence was left alone.
    tCRandomSequence local = LocalRandom();
    tCRandomSequence lockstep = gRandomSequence;
    uint32_t handle = fManager.mPlay(50, -1);
    ASSERT_NE(handle, 0u);
    // The rate lies between 11025 and 22050 and is cut to an integer; a fraction of 0.5 would give
    // 16537.5 and so 16537.
    uint32_t expected = static_cast<uint32_t>(11025 + local.mRandomFraction() * (22050 - 11025));
    EXPECT_EQ(fManager.mGetChannel(ChannelOf(handle)).fRate, expected);
    fManager.mServicePass();
    EXPECT_EQ(fManager.mGetMixer().PlaybackRate(fManager.mGetChannel(ChannelOf(handle)).fSample), expected);
    EXPECT_EQ(gRandomSequence.fDrawCount, lockstep.fDrawCount);
    EXPECT_EQ(gRandomSequence.mGenerate(), lockstep.mGenerate());
    // The copy has made one draw since it was taken. The next values agree only if the play also
    // took exactly one from the local generator; a second draw would shift it.
    EXPECT_EQ(LocalRandom().mGenerate(), local.mGenerate());
}

TEST_F(SndMgrMilesTest, SphereAndTractorSoundsPlayTheirStartLoopAndEnd)
{
    Start();
    // Each row holds the start, loop and end sound of one kind.
    const int32_t sounds[4][3] = {{17, 18, 19}, {20, 21, 22}, {23, 24, 25}, {26, 27, 28}};
    for (int32_t kind = 0; kind < 4; ++kind) {
        uint32_t loop = fManager.mStartSphereSound(kind, -1);
        ASSERT_NE(loop, 0u);
        EXPECT_EQ(fManager.mGetChannel(ChannelOf(loop)).fSoundId, sounds[kind][1]);
        // The start sound is played just before the loop and handles count upwards, so it has the
        // handle below the returned one, and the end sound gets the next one above. For kind 0 on
        // a fresh manager, 17 gets handle 1, 18 gets 2, which is returned, and 19 gets 3 on the
        // stop.
        EXPECT_EQ(fManager.mGetChannel(ChannelOf(loop - 1)).fSoundId, sounds[kind][0]);
        fManager.mStopSphereSound(loop, kind, -1);
        EXPECT_EQ(fManager.mGetChannel(ChannelOf(loop + 1)).fSoundId, sounds[kind][2]);
        ASSERT_TRUE(RunUntilQuiet());
    }
    EXPECT_EQ(fManager.mStartSphereSound(4, -1), 0u);
    uint32_t loop = fManager.mStartSphereSound(0, -1);
    fManager.mServicePass();
    // Kind 4 has no sounds of its own, but the stop still has to end the loop whose handle it was
    // given; otherwise it would go on forever.
    fManager.mStopSphereSound(loop, 4, -1);
    ASSERT_TRUE(RunUntilQuiet());
    EXPECT_FALSE(fManager.mIsPlaying(loop));

    uint32_t tractor = fManager.mStartTractorSound(-1);
    EXPECT_EQ(fManager.mGetChannel(ChannelOf(tractor)).fSoundId, 113);
    EXPECT_EQ(fManager.mGetChannel(ChannelOf(tractor - 1)).fSoundId, 112);
    fManager.mStopTractorSound(tractor, -1);
    EXPECT_EQ(fManager.mGetChannel(ChannelOf(tractor + 1)).fSoundId, 114);
}

TEST_F(SndMgrMilesTest, ShortSoundsAreReadFromTheArchiveOnce)
{
    Start();
    ASSERT_NE(fManager.mPlay(90, -1), 0u);
    ASSERT_TRUE(RunUntilQuiet());
    EXPECT_EQ(fManager.mGetCachedEntries(), 1u);
    EXPECT_EQ(fManager.mGetCachedBytes(), 200000u);
    // The counter is cleared after the first play, so a second play served from the cache has to
    // leave it at zero.
    nSndTest::BytesRead() = 0;
    ASSERT_NE(fManager.mPlay(90, -1), 0u);
    ASSERT_TRUE(RunUntilQuiet());
    EXPECT_EQ(nSndTest::BytesRead().load(), 0u);
    // Sound 91 is not kept in the cache: both plays read it from the archive again, and the entry
    // count stays at the one left by sound 90.
    for (int i = 0; i < 2; ++i) {
        nSndTest::BytesRead() = 0;
        ASSERT_NE(fManager.mPlay(91, -1), 0u);
        ASSERT_TRUE(RunUntilQuiet());
        EXPECT_GE(nSndTest::BytesRead().load(), 300000u - 56);
    }
    EXPECT_EQ(fManager.mGetCachedEntries(), 1u);
}

// The sample files carry a chunk the header skips: the cached copy keeps it, so the second
// play, read from memory, sounds as the first did.
TEST_F(SndMgrMilesTest, AShortSoundPlayedAgainFromTheCacheSoundsTheSame)
{
    Start();
    std::vector<std::vector<int16_t>> plays;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(fManager.mPlay(1, -1), 0u);
        fManager.mServicePass();
        fManager.mServicePass();
        plays.push_back(Render(200));
        ASSERT_TRUE(RunUntilQuiet());
    }
    EXPECT_EQ(fManager.mGetCachedEntries(), 1u);
    const std::vector<int16_t> pattern = nSndTest::ShortSamples();
    for (const std::vector<int16_t>& out : plays)
        for (size_t i = 0; i < pattern.size(); ++i)
            ASSERT_EQ(out[2 * i], pattern[i]) << i;
}

TEST_F(SndMgrMilesTest, TheCacheIsTrimmedToItsLimit)
{
    Start();
    // Thirteen different sounds are played one after the other, each to its end, so that none is
    // still in use when the cache is trimmed.
    for (int32_t id = 92; id <= 104; ++id) {
        ASSERT_NE(fManager.mPlay(id, -1), 0u);
        ASSERT_TRUE(RunUntilQuiet());
    }
    fWorld.fApplication += 60000.0;
    fManager.mServicePass();
    EXPECT_LE(fManager.mGetCachedBytes(), tSndMgr_Miles::kCacheLimit);
    // Of the thirteen sounds one had to go to get within the limit; a trim that emptied the cache
    // would fail here.
    EXPECT_EQ(fManager.mGetCachedEntries(), 12u);
}

TEST_F(SndMgrMilesTest, AShortLoopFillsItsBuffersWithCopies)
{
    Start();
    uint32_t handle = fManager.mPlay(70, -1);
    fManager.mServicePass();
    std::vector<int16_t> pattern = nSndTest::ShortSamples();
    std::vector<int16_t> out = Render(40000);
    // The source has 100 samples and is repeated to fill 32768 frames. Those are all that the
    // first pass is expected to supply, so the rest of the 40000 rendered frames is not compared.
    for (size_t i = 0; i < 32768; ++i)
        ASSERT_EQ(out[2 * i], pattern[i % 100]) << i;
    fManager.mServicePass();
    out = Render(32768);
    // The next buffer goes on where the last one stopped: 32768 % 100 is 68, so its first frame is
    // sample 68 of the pattern. Starting again at sample 0 would break the loop audibly.
    for (size_t i = 0; i < 32768; ++i)
        ASSERT_EQ(out[2 * i], pattern[(i + 32768) % 100]) << i;
    EXPECT_TRUE(fManager.mIsPlaying(handle));
}

TEST_F(SndMgrMilesTest, AnEmptyLoopEndsAndDamagedEntriesStaySilent)
{
    Start();
    for (int32_t id : {71, 72, 73, 74}) {
        uint32_t handle = fManager.mPlay(id, -1);
        // The play itself is accepted, with a real handle; the bad contents come to light during
        // the service passes, which then have to end the sound. Left unhandled, a loop with no
        // data would hold its channel without end.
        ASSERT_NE(handle, 0u) << id;
        ASSERT_TRUE(RunUntilQuiet(20)) << id;
        EXPECT_FALSE(fManager.mIsPlaying(handle)) << id;
        EXPECT_FALSE(fManager.mGetChannel(ChannelOf(handle)).fStreaming) << id;
    }
    // None of these entries may stay in the cache, neither as an entry nor in the byte count.
    EXPECT_EQ(fManager.mGetCachedEntries(), 0u);
    EXPECT_EQ(fManager.mGetCachedBytes(), 0u);
}

TEST_F(SndMgrMilesTest, FormatCodesAndTheAdpcmBlockSizeComeFromTheHeader)
{
    Start();
    struct tCase {
        int32_t fId;
        int32_t fFormat;
        uint32_t fBlock;
    };
    for (tCase c :
         {tCase{75, 7, 1024}, tCase{76, 5, 512}, tCase{77, 3, 0}, tCase{78, 1, 0}, tCase{79, 2, 0}, tCase{80, 0, 0}}) {
        uint32_t handle = fManager.mPlay(c.fId, -1);
        fManager.mServicePass();
        int32_t sample = fManager.mGetChannel(ChannelOf(handle)).fSample;
        EXPECT_EQ(fManager.mGetMixer().Type(sample), c.fFormat) << c.fId;
        // A block of 0 marks a case that is not ADPCM, where the block size is left unchecked.
        if (c.fBlock) {
            EXPECT_EQ(fManager.mGetMixer().AdpcmBlockSize(sample), c.fBlock) << c.fId;
        }
        ASSERT_TRUE(RunUntilQuiet()) << c.fId;
    }
}

TEST_F(SndMgrMilesTest, ADataChunkLargerThanItsEntryIsReadToTheEntryEndOnly)
{
    Start();
    uint32_t handle = fManager.mPlay(81, -1);
    fManager.mServicePass();
    fManager.mServicePass();
    std::vector<int16_t> out = Render(4000);
    std::vector<int16_t> pattern = nSndTest::ShortSamples();
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(out[2 * i], pattern[i]);
    // Bytes read past the end of the entry would show up here as non-zero samples after the 100
    // real ones.
    for (size_t i = 100; i < 4000; ++i)
        ASSERT_EQ(out[2 * i], 0) << i;
    ASSERT_TRUE(RunUntilQuiet());
    EXPECT_FALSE(fManager.mIsPlaying(handle));
}

TEST_F(SndMgrMilesTest, MaxChannelsAreKeptBetweenEightAndThirtyTwo)
{
    // Requests outside the range are moved to its nearest end: 5 becomes 8 and 40 becomes 32.
    fManager.mSetMaxChannels(5);
    EXPECT_EQ(fManager.mGetChannelCount(), 8);
    fManager.mSetMaxChannels(40);
    EXPECT_EQ(fManager.mGetChannelCount(), 32);
    Start();
    // With 32 channels, music included, the last index is 31; it too has to get a mixer sample on
    // the start.
    EXPECT_GE(fManager.mGetChannel(31).fSample, 0);
}

class SndMgrMilesMusicTest : public SndMgrMilesFixture {
protected:
    // The ASSERTs in here leave only this helper. A test that calls it goes on after a failure,
    // which is still recorded.
    void StartMusic()
    {
        Start();
        fManager.mSetMusicVolume(100);
        fManager.mPlayMusic(1);
        fManager.mServicePass();
        ASSERT_TRUE(fManager.mIsMusicPlaying());
        ASSERT_EQ(fManager.mGetMusic(), 1);
    }

    // Asks the mixer and not the channel view, so it shows the volume in effect on the sample.
    int32_t MusicVolume() { return fManager.mGetMixer().Volume(fManager.mGetChannel(0).fSample); }
};

TEST_F(SndMgrMilesMusicTest, AFadeLowersTheMusicLinearlyOnThePausableClockAndEndsIt)
{
    StartMusic();
    fManager.mFadeMusic(5120.0, false);
    EXPECT_TRUE(fManager.mGetChannel(0).fFading);
    // The clocks run 1000 units to one unit of fade length, so 1280000 is a quarter of 5120. A
    // quarter leaves 127 * 3 / 4 = 95, and half leaves 63.
    fWorld.fPausable += 1280000.0;
    fWorld.fApplication += 1280000.0;
    fManager.mServicePass();
    EXPECT_EQ(MusicVolume(), 127 * 3 / 4);
    // From here on only the pausable clock moves. The fade goes on regardless, which shows that it
    // does not follow the application clock.
    fWorld.fPausable += 1280000.0;
    fManager.mServicePass();
    EXPECT_EQ(MusicVolume(), 127 / 2);
    // Brings the total to 5119000, one step short of the end, where the music still has to play;
    // the last 1000 complete the 5120000.
    fWorld.fPausable += 2559000.0;
    fManager.mServicePass();
    EXPECT_TRUE(fManager.mIsMusicPlaying());
    fWorld.fPausable += 1000.0;
    fManager.mServicePass();
    EXPECT_FALSE(fManager.mIsMusicPlaying());
    EXPECT_EQ(fManager.mGetMusic(), -1);
}

TEST_F(SndMgrMilesMusicTest, FadingOutEverythingEndsMusicAndEffectsAfterTheLength)
{
    StartMusic();
    const uint32_t effect = fManager.mPlay(1, -1);
    fManager.mServicePass();
    ASSERT_TRUE(fManager.mIsPlaying(effect));
    EXPECT_FALSE(fManager.mIsFading());
    fManager.mFadeOutAll(100.0, false);
    EXPECT_TRUE(fManager.mIsFading());
    // 99000 of the 100000 clock units have passed, so the fade is still open; the next 1000 end
    // the fade, the music and the effect in the same pass.
    fWorld.fPausable += 99000.0;
    fManager.mServicePass();
    EXPECT_TRUE(fManager.mIsFading());
    EXPECT_TRUE(fManager.mIsMusicPlaying());
    fWorld.fPausable += 1000.0;
    fManager.mServicePass();
    EXPECT_FALSE(fManager.mIsFading());
    EXPECT_FALSE(fManager.mIsMusicPlaying());
    EXPECT_FALSE(fManager.mIsPlaying(effect));
}

TEST_F(SndMgrMilesMusicTest, AnImmediateFadeOutStopsEverythingAtOnce)
{
    StartMusic();
    const uint32_t effect = fManager.mPlay(1, -1);
    fManager.mServicePass();
    fManager.mFadeOutAll(100.0, true);
    // With the immediate flag no fade is opened, so this is false before any pass; the sounds
    // themselves are checked after the next one.
    EXPECT_FALSE(fManager.mIsFading());
    fManager.mServicePass();
    EXPECT_FALSE(fManager.mIsMusicPlaying());
    EXPECT_FALSE(fManager.mIsPlaying(effect));
}

TEST_F(SndMgrMilesMusicTest, AnImmediateFadeStopsAtOnce)
{
    StartMusic();
    fManager.mFadeMusic(5120.0, true);
    fManager.mServicePass();
    EXPECT_FALSE(fManager.mIsMusicPlaying());
}

TEST_F(SndMgrMilesMusicTest, AZeroFadeEndsTheTrackWithItsClosingTrack)
{
    StartMusic();
    Render(1000);
    // A length of 0 without the immediate flag does not cut the music off: the closing track still
    // plays, recognised here by its sample value 0x2222. Passes and rendering alternate because
    // the track has to be both supplied and consumed to reach its end, for at most 200 rounds.
    fManager.mFadeMusic(0.0, false);
    bool closing = false;
    for (int i = 0; i < 200 && fManager.mIsMusicPlaying(); ++i) {
        fManager.mServicePass();
        for (int16_t s : Render(8192))
            closing |= s == 0x2222;
    }
    EXPECT_TRUE(closing);
    EXPECT_FALSE(fManager.mIsMusicPlaying());
}

TEST_F(SndMgrMilesMusicTest, TheMusicVolumeIsAppliedOnTheNextBuffer)
{
    StartMusic();
    EXPECT_EQ(MusicVolume(), 127);
    fManager.mSetMusicVolume(50);
    // The new setting leaves the buffer that is playing alone. Once 40000 frames are rendered and
    // a pass has supplied the next buffer, the volume becomes 50 * 127 / 100 = 63.
    EXPECT_EQ(MusicVolume(), 127);
    Render(40000);
    fManager.mServicePass();
    EXPECT_EQ(MusicVolume(), 50 * 127 / 100);
}

TEST(SndMgrMilesDeviceTest, WithoutAnyDeviceTheManagerStaysNotStarted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body runs in a child process, so choosing a driver that does not exist leaves the other
    // tests' audio backend alone. The exit code carries the result, and _Exit leaves without
    // running destructors.
    EXPECT_EXIT(
        {
            nPlatform::tTestFolder folder;
            nPlatform::SelectAudioBackend("no-such-driver", "", folder.Path().c_str());
            tSndMgr_Miles manager;
            bool ok = !manager.mInit(nullptr) && !manager.mIsStarted() && manager.mPlay(1, -1) == 0 &&
                      manager.mPlayVoice(1, 0) == 0 && manager.mStartSphereSound(0, -1) == 0;
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A machine without a sound device runs mInit every frame of the start-up screen: the
// failed device open is not tried again (the table written after the first try is not
// read) until mShutdown, and the manager stays silent meanwhile.
TEST(SndMgrMilesDeviceTest, AFailedDeviceOpenIsNotTriedAgainUntilShutdown)
{
    // The sound name tells whether the table was read: it is null after the second mInit and set
    // after the one that follows mShutdown. That last mInit still fails for want of a device. The
    // volume set in between is kept although nothing is started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            nPlatform::tTestFolder folder;
            SetCRTFileRootForTesting(folder.Path());
            nPlatform::SelectAudioBackend("no-such-driver", "", folder.Path().c_str());
            tSndMgr_Miles manager;
            bool ok = !manager.mInit(nullptr);
            nTestFiles::WriteText(folder / "assets/sound/sounds.txt", nSndTest::Sound(1, "short.wav"));
            ok = ok && !manager.mInit(nullptr) && manager.mGetTable().GetWaveName(1) == nullptr;
            manager.mSetGlobalVolume(40);
            ok = ok && manager.mGetGlobalVolume() == 40 && manager.mPlay(1, -1) == 0 && !manager.mIsStarted();
            manager.mShutdown();
            ok = ok && !manager.mInit(nullptr) && manager.mGetTable().GetWaveName(1) != nullptr;
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SndMgrMilesTest, AStartAfterAShutdownFindsTheTableOfTheFirstStart)
{
    Start();
    const std::string first = nSndTest::TableSummary(fManager.mGetTable());
    // Makes sure that the summary describes a filled table; two empty ones would also be equal.
    ASSERT_EQ(fManager.mGetTable().GetClassCount(), 2) << first;
    fManager.mShutdown();
    Start();
    EXPECT_EQ(nSndTest::TableSummary(fManager.mGetTable()), first);
    // The class limits still hold: "limited" lets two of its sounds play, not three.
    ASSERT_NE(fManager.mPlay(40, -1), 0u);
    ASSERT_NE(fManager.mPlay(40, -1), 0u);
    fManager.mServicePass();
    EXPECT_EQ(fManager.mPlay(40, -1), 0u);
}

TEST_F(SndMgrMilesTest, AFailedStartIsRememberedUntilShutdown)
{
    const std::string archive = fFolder / "assets/sound/VQXSounds.zip";
    const std::string aside = fFolder / "aside.zip";
    std::filesystem::rename(archive, aside);
    EXPECT_FALSE(fManager.mInit(nullptr));
    std::filesystem::rename(aside, archive);
    // The archive is back in place by now, so a false result can only come from the remembered
    // failure. mShutdown clears it, even though the manager was never started.
    EXPECT_FALSE(fManager.mInit(nullptr)) << "the first try's result, without trying again";
    EXPECT_FALSE(fManager.mIsStarted());
    fManager.mShutdown();
    EXPECT_TRUE(fManager.mInit(nullptr));
    EXPECT_TRUE(fManager.mIsStarted());
}

}  // namespace
