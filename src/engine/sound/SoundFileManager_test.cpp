// The sound-file manager over a memory sound part: tracking numbers, the play table,
// plays and their refusals, chains, the master volume and the play records.
#include "engine/sound/ChannelGroup.h"
#include "engine/sound/testing/SoundManagerTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks the sound manager by running a table of named cases, each as its own parameterised test
// on a new fixture, so tracking numbers, groups and play records start afresh. The fixture defines
// sounds over a WAV and plays them with a finish callback that writes to one file-wide record,
// cleared in SetUp. Besides return values, the cases compare busy slots, class trackings, reserved
// channels and message counts, which shows whether a refused play left anything behind. A separate
// test at the end exercises the play record without a manager.
struct tFinished {
    int32_t fCalls = 0;
    int32_t fUserData = 0;
    int32_t fTracking = 0;
    // Starts true so that a check for false can pass only after the callback has really delivered
    // false.
    bool fCutOff = true;
};
// File-wide because the callback is a plain function and cannot capture the fixture.
tFinished gFinished;

// Counts each call but keeps only the latest arguments, so a repeated finish shows up in fCalls.
void OnFinished(int32_t userData, int32_t t, bool cutOff)
{
    ++gFinished.fCalls;
    gFinished.fUserData = userData;
    gFinished.fTracking = t;
    gFinished.fCutOff = cutOff;
}

class SoundFileManagerTest : public nSoundTest::SoundManagerTest {
public:
    void SetUp() override
    {
        SoundManagerTest::SetUp();
        // Without this, calls recorded by an earlier case in the same process would be counted in
        // the next.
        gFinished = {};
    }

    // Defines sound n over a file of the WAV with its own group: false when refused.
    bool Define(int32_t n, int32_t soundType = tSoundChannelFormat::kStatic, int32_t frequencyMin = 11025,
                int32_t frequencyMax = 44100, int32_t chainOffset = 0,
                uint32_t group = tBasicSoundFileManager::kNoGroup)
    {
        // A handle of 0 means the file was not created. Returning here keeps a group from being
        // made for it.
        const uint32_t file = CreateStandardAudioFile(0, Wave().c_str(), soundType, 1);
        if (file == 0)
            return false;
        // By default each sound gets a group made from its own file. Passing a handle lets two
        // sounds share channels, which the chain case depends on.
        if (group == tBasicSoundFileManager::kNoGroup)
            group = CreateChannelGroup(file, 0);
        // Both volume bounds are 100, so the sound's own volume has no random spread.
        return fManager.mDefineSound(n, file, group, 0, "0", "-1", "", frequencyMin, frequencyMax, 100, 100, 0.0, 0.0,
                                     false, false, chainOffset);
    }
    // 77 is the user data the finish case expects back. A volume or frequency of -1 leaves the
    // choice to the sound: for a default definition the frequency then falls between 11025 and
    // 44100.
    int32_t Play(int32_t n, int32_t volume = -1, int32_t frequency = -1)
    {
        return fManager.mPlaySound(n, 77, 0.0, -99999999, volume, frequency, -1, &OnFinished, nullptr);
    }
    // Dereferences both lookups, so sound n must be defined and its group still loaded.
    tChannelGroup& Group(int32_t n) { return *fGroups.mGetGroup(fManager.mGetPlayInfo(n)->mGetChannelGroupHandle()); }
    int32_t Reserved(tChannelGroup& group)
    {
        int32_t reserved = 0;
        // Channels are numbered through all rows and links: a depth of 4 with 2 links would give
        // indexes 0 to 7.
        for (int32_t i = 0; i < group.mGetDepth() * group.mGetLinkDepth(); ++i)
            reserved += group.mGetChannelInfo(i)->mIsReserved() ? 1 : 0;
        return reserved;
    }
    // Playing memory channels outside the manager.
    void PlayChannels(int32_t count)
    {
        // These channels have no tracking number, so they raise the playing count without using up
        // manager slots. A failed ASSERT leaves only this helper; the calling case goes on.
        for (int32_t i = 0; i < count; ++i) {
            const int32_t handle = MakeChannel();
            ASSERT_TRUE(fPart.mAttachSoundToChannel(handle, Selection(22050 * 4)));
            ASSERT_TRUE(fPart.mPlayChannel(handle));
        }
    }
};

// The fixture is passed in because the lambdas are not its members, which is also why its helpers
// are public.
struct tCase {
    const char* fName;
    std::function<void(SoundFileManagerTest&)> fRun;
};

const std::vector<tCase> kCases = {
    {"tracking numbers start at generation 2 and a released slot comes back two generations on",
     [](SoundFileManagerTest& t) {
         const int32_t first = t.fManager.mNewTracking(5);
         // The upper 16 bits hold the generation and the lower 16 the slot: generation 2 with slot
         // 0 here, then slot 1 for the next number.
         EXPECT_EQ(first, 0x00020000);
         EXPECT_EQ(t.fManager.mNewTracking(5), 0x00020001);
         t.fManager.mFreeTracking(first);
         EXPECT_FALSE(t.fManager.mIsCurrentTracking(first));
         // Slot 0 is free again, yet slots 2 to 255 are handed out first. Only then does slot 0
         // return, with generation 4, so the old 0x00020000 no longer matches it.
         for (int32_t slot = 2; slot < 256; ++slot)
             ASSERT_EQ(t.fManager.mTrackingIndex(t.fManager.mNewTracking(5)), slot);
         EXPECT_EQ(t.fManager.mNewTracking(5), 0x00040000);
     }},
    {"the 257th number is refused and a play then leaves nothing behind",
     [](SoundFileManagerTest& t) {
         ASSERT_TRUE(t.Define(1));
         for (int32_t i = 0; i < 256; ++i)
             ASSERT_NE(t.fManager.mNewTracking(5), 0);
         EXPECT_EQ(t.fManager.mNewTracking(5), 0);
         EXPECT_EQ(t.Count("we've run out of tracking numbers!"), 1);
         // The play meets the same shortage and adds the second message. The zero counts after it
         // show that no channel stays reserved and no class tracking remains.
         EXPECT_EQ(t.Play(1), 0);
         EXPECT_EQ(t.Count("we've run out of tracking numbers!"), 2);
         EXPECT_EQ(t.Reserved(t.Group(1)), 0);
         EXPECT_EQ(t.fPriorities.mGetTrackedCount(), 0);
     }},
    {"a released number, or one of slot 256, gives every operation's stale result",
     [](SoundFileManagerTest& t) {
         ASSERT_TRUE(t.Define(1));
         const int32_t playing = t.Play(1, 50);
         ASSERT_EQ(playing, 0x00020000);
         EXPECT_TRUE(t.fManager.mIsSoundPlaying(playing));
         EXPECT_EQ(t.fManager.mGetVolume(playing, 0), 50);
         t.fManager.mFreeTracking(playing);
         // Three kinds of stale number: one released, one whose low half is 0x100 and so names
         // slot 256, one past the last slot 255, and plain zero.
         for (const int32_t stale : {playing, 0x00020100, 0}) {
             EXPECT_FALSE(t.fManager.mIsCurrentTracking(stale));
             EXPECT_EQ(t.fManager.mGetSoundStatus(stale), -1);
             EXPECT_FALSE(t.fManager.mIsSoundPlaying(stale));
             EXPECT_EQ(t.fManager.mGetPriority(stale, 0), -99999999);
             EXPECT_EQ(t.fManager.mGetVolume(stale, 0), -99999999);
             EXPECT_EQ(t.fManager.mGetFrequency(stale, 0), -99999999);
             EXPECT_EQ(t.fManager.mGet3DSoundPosition(stale, 0), nullptr);
             EXPECT_EQ(t.fManager.mGetFormat(stale, 0), nullptr);
             EXPECT_EQ(t.fManager.mGetSecondsLeftToPlay(stale, 0), 0.0);
             EXPECT_EQ(t.fManager.mNumberOfAttachmentsQueuedUp(stale, 0), 0);
             EXPECT_FALSE(t.fManager.mSetVolume(stale, 10));
             EXPECT_FALSE(t.fManager.mIsStatic(stale, 0));
             EXPECT_EQ(t.fManager.mGetSoundChannelGroup(stale), nullptr);
             // Returns nothing, so its effect is checked after the loop: releasing the number did
             // not stop the channel, and neither may this call.
             t.fManager.mStopSound(stale);
         }
         EXPECT_EQ(t.fPart.mGetNumberOfPlayingChannels(), 1);
     }},
    {"the play table grows in steps of 2048 past the number",
     [](SoundFileManagerTest& t) {
         // 2047 is the last index of a table of 2048, while 2048 needs the next step, 4096. The
         // later checks show that the older record survives the growth and that index 4096, one
         // past the end, gives null.
         ASSERT_TRUE(t.fManager.mDefineSound(2047, 1, 1, 0, "", "", "", 0, 0, 100, 100, 0.0, 0.0, false, false, 0));
         EXPECT_EQ(t.fManager.mGetPlayInfoCapacity(), 2048);
         ASSERT_TRUE(t.fManager.mDefineSound(2048, 1, 1, 0, "", "", "", 0, 0, 100, 100, 0.0, 0.0, false, false, 0));
         EXPECT_EQ(t.fManager.mGetPlayInfoCapacity(), 4096);
         EXPECT_EQ(t.fManager.mGetPlayInfo(2047)->mGetAudioFileHandle(), 1u);
         EXPECT_EQ(t.fManager.mGetPlayInfo(4096), nullptr);
     }},
    {"an empty table grows to 4096 for sound 2048",
     [](SoundFileManagerTest& t) {
         // Goes from nothing to 4096 at once; adding a single step of 2048 would leave index 2048
         // outside.
         ASSERT_TRUE(t.fManager.mDefineSound(2048, 1, 1, 0, "", "", "", 0, 0, 100, 100, 0.0, 0.0, false, false, 0));
         EXPECT_EQ(t.fManager.mGetPlayInfoCapacity(), 4096);
     }},
    {"a fixed-frequency sound is given no frequency; another gets the caller's",
     [](SoundFileManagerTest& t) {
         ASSERT_TRUE(t.Define(1, tSoundChannelFormat::kStatic | tSoundChannelFormat::kFixedFrequency, 22050, 22050));
         ASSERT_TRUE(t.Define(2));
         // The -1 means no frequency is chosen, although both bounds are 22050.
         EXPECT_EQ(t.fManager.mRandomFrequencyOf(1), -1);
         const int32_t fixed = t.Play(1, -1, 30000);
         const int32_t free = t.Play(2, -1, 30000);
         ASSERT_NE(fixed, 0);
         ASSERT_NE(free, 0);
         // The caller's 30000 must not reach a fixed-frequency channel, while the ordinary sound
         // below takes it unchanged.
         EXPECT_NE(t.fManager.mGetFrequency(fixed, 0), 30000);
         EXPECT_EQ(t.fManager.mGetFrequency(free, 0), 30000);
         const int32_t random = t.Play(2);
         EXPECT_GE(t.fManager.mGetFrequency(random, 0), 11025);
         EXPECT_LE(t.fManager.mGetFrequency(random, 0), 44100);
     }},
    {"the master volume follows 4 playing channels to 46 at half scale",
     [](SoundFileManagerTest& t) {
         t.PlayChannels(4);
         t.fManager.mUpdateMasterVolume();
         EXPECT_EQ(t.fPart.mGetGlobalVolume(), 92);
         // Setting the master volume applies it at once, with no further update call: 92 * 50 /
         // 100 = 46.
         t.fManager.mSetMasterVolume(50);
         EXPECT_EQ(t.fPart.mGetGlobalVolume(), 46);
     }},
    {"60 playing channels count as 50 and give 15 percent",
     [](SoundFileManagerTest& t) {
         t.PlayChannels(60);
         t.fManager.mUpdateMasterVolume();
         // The count itself stops at 50, so the last ten channels do not lower the volume further.
         EXPECT_EQ(t.fManager.mGetPlayingCount(), 50);
         EXPECT_EQ(t.fPart.mGetGlobalVolume(), 15);
     }},
    {"a class is stored once and a fifth is refused",
     [](SoundFileManagerTest&) {
         tAFPlayInfo info;
         EXPECT_TRUE(info.mAddClass(3));
         // Adding a class already present succeeds without using a place. Classes 4, 5 and 6 then
         // fill the remaining three, so 9 finds none and the count stays 4.
         EXPECT_TRUE(info.mAddClass(3));
         EXPECT_EQ(info.mGetClassCount(), 1);
         for (int32_t c = 4; c < 7; ++c)
             EXPECT_TRUE(info.mAddClass(c));
         EXPECT_FALSE(info.mAddClass(9));
         EXPECT_EQ(info.mGetClassCount(), 4);
     }},
    {"an undefined or outside sound plays nothing and takes no slot",
     [](SoundFileManagerTest& t) {
         ASSERT_TRUE(t.Define(1));
         // Sound -1 lies below the table and 5000 beyond its 2048 entries; together they give one
         // message. Sound 7 is inside the table but was never defined.
         EXPECT_EQ(t.fManager.mPlaySound(-1, 0, 0.0, 100, -1, -1, -1, nullptr, nullptr), 0);
         EXPECT_EQ(t.Play(5000), 0);
         EXPECT_EQ(t.Count("What'cha trying to play???"), 1);
         EXPECT_EQ(t.Play(7), 0);
         EXPECT_EQ(t.fManager.mGetBusyTrackingSlots(), 0);
     }},
    {"a play its class refuses leaves no slot, tracking or reservation",
     [](SoundFileManagerTest& t) {
         ASSERT_TRUE(t.Define(1));
         // With these settings the class accepts the first play and refuses the second while the
         // first is still tracked.
         const int32_t shots = t.fPriorities.mAddOrUpdateClass(5, 1, tAudioFileClass::kNever, 0.0);
         ASSERT_TRUE(t.fManager.mAddClassTo(1, shots));
         const int32_t first = t.Play(1);
         ASSERT_NE(first, 0);
         EXPECT_EQ(t.fPriorities.mGetTrackedCount(), 1);
         EXPECT_EQ(t.Play(1), 0);
         // The 1 in each of these counts belongs to the first play; a 2 would mean the refused
         // play had kept something.
         EXPECT_EQ(t.fManager.mGetBusyTrackingSlots(), 1);
         EXPECT_EQ(t.fPriorities.mGetTrackedCount(), 1);
         EXPECT_EQ(t.Reserved(t.Group(1)), 1);
         EXPECT_EQ(t.Count("Playing a sound with no classes"), 0);
     }},
    {"a play without an idle row gives its class tracking back",
     [](SoundFileManagerTest& t) {
         ASSERT_TRUE(t.Define(1));
         const int32_t shots = t.fPriorities.mAddOrUpdateClass(5, 32, tAudioFileClass::kLowerOrEqual, 0.0);
         ASSERT_TRUE(t.fManager.mAddClassTo(1, shots));
         tChannelGroup& group = t.Group(1);
         // Fills every row while the class still accepts, so the next play fails for want of a row
         // and not because of its class. Each count must then equal the depth, one per successful
         // play.
         for (int32_t row = 0; row < group.mGetDepth(); ++row)
             ASSERT_NE(t.Play(1), 0) << row;
         EXPECT_EQ(t.fPriorities.mGetTrackedCount(), group.mGetDepth());
         EXPECT_EQ(t.Play(1), 0);
         EXPECT_EQ(t.fManager.mGetBusyTrackingSlots(), group.mGetDepth());
         EXPECT_EQ(t.fPriorities.mGetTrackedCount(), group.mGetDepth());
         EXPECT_EQ(t.Reserved(group), group.mGetDepth());
     }},
    {"a sound without classes plays with a warning and its finish frees the slot",
     [](SoundFileManagerTest& t) {
         ASSERT_TRUE(t.Define(1));
         const int32_t playing = t.Play(1);
         ASSERT_NE(playing, 0);
         EXPECT_EQ(t.Count("Playing a sound with no classes -- afHandle="), 1);
         // Called directly instead of waiting for playback to end. The second call below finds the
         // number already released, so the callback does not run again.
         t.fManager.mOnFinished(playing, false);
         EXPECT_EQ(gFinished.fCalls, 1);
         EXPECT_EQ(gFinished.fUserData, 77);
         EXPECT_EQ(gFinished.fTracking, playing);
         EXPECT_FALSE(gFinished.fCutOff);
         EXPECT_EQ(t.fManager.mGetBusyTrackingSlots(), 0);
         t.fManager.mOnFinished(playing, false);
         EXPECT_EQ(gFinished.fCalls, 1);
     }},
    {"a chain attaches its next piece to the row, and its end stops the instance",
     [](SoundFileManagerTest& t) {
         // An offset of 1 makes 12 + 1 = 13 the next piece, and the offset 0 of sound 13 ends the
         // chain. Sharing the group lets 13 be attached to the row 12 plays on.
         ASSERT_TRUE(t.Define(12, tSoundChannelFormat::kStatic, 11025, 44100, 1));
         ASSERT_TRUE(t.Define(13, tSoundChannelFormat::kStatic, 11025, 44100, 0,
                              t.fManager.mGetPlayInfo(12)->mGetChannelGroupHandle()));
         const int32_t playing = t.Play(12);
         ASSERT_NE(playing, 0);
         // Fetched before advancing, so the channel can still be examined after the instance has
         // given up its row.
         const int32_t channel = t.Group(12).mGetChannelNumberAt(0);
         const int32_t queued = t.fPart.mNumberOfAttachmentsQueuedUp(channel);
         t.fManager.mAdvanceChain(playing);
         EXPECT_EQ(t.fPart.mNumberOfAttachmentsQueuedUp(channel), queued + 1);
         // The last piece: the row is given up, the channel stops only after what it holds.
         t.fManager.mAdvanceChain(playing);
         EXPECT_EQ(t.fPart.mNumberOfAttachmentsQueuedUp(channel), queued + 1);
         EXPECT_EQ(t.fPart.mGetNumberOfPlayingChannels(), 1);
         EXPECT_EQ(t.Reserved(t.Group(12)), 0);
     }},
    {"unloading a sound gives back its group and file",
     [](SoundFileManagerTest& t) {
         ASSERT_TRUE(t.Define(1));
         ASSERT_EQ(t.fGroups.mGetGroupCount(), 1);
         t.fManager.mUnloadSound(1);
         EXPECT_EQ(t.fGroups.mGetGroupCount(), 0);
         EXPECT_EQ(t.fAudio.mGetAudioFileCount(), 0);
         // The record itself stays in the table, so the lookup is not null; only its file handle
         // is reset.
         EXPECT_EQ(t.fManager.mGetPlayInfo(1)->mGetAudioFileHandle(), tAFPlayInfo::kNoHandle);
     }},
};

// Adds only the parameter interface, because the fixture already derives from a test class and
// TestWithParam would bring in a second one.
class SoundFileManagerCase : public SoundFileManagerTest, public testing::WithParamInterface<size_t> {};

TEST_P(SoundFileManagerCase, BehavesAsTheTableSays)
{
    const tCase& c = kCases[GetParam()];
    // The generated test name holds only an index, so this puts the case's text into failure
    // messages.
    SCOPED_TRACE(c.fName);
    c.fRun(*this);
}

// The range follows the table's size, so a new entry runs without further registration. Inserting
// one in the middle shifts the index in the names of later tests.
INSTANTIATE_TEST_SUITE_P(Cases, SoundFileManagerCase, testing::Range<size_t>(0, kCases.size()));

TEST(AFPlayInfoTest, ListsRandomPicksAndCopies)
{
    tAFPlayInfo info;
    // The set list uses a semicolon and the variant list a comma. Frequency bounds are equal,
    // while volume runs from 40 to 60.
    info.mInit(0, "2;5", "3,4", "text", 100, 100, 40, 60, 1.0, 2.0, 1, 2, true, false, 0);
    // 0 is admitted though "2;5" does not list it, just as -1 is admitted by the variant list
    // "3,4".
    for (const int32_t v : {0, 2, 5})
        EXPECT_TRUE(info.mInSetList(v)) << v;
    EXPECT_FALSE(info.mInSetList(3));
    EXPECT_TRUE(info.mInVariantList(-1));
    EXPECT_TRUE(info.mInVariantList(4));
    EXPECT_FALSE(info.mInVariantList(5));
    // Equal bounds, here 100 and 100, give -1 and not 100.
    EXPECT_EQ(info.mRandomFrequency(), -1);
    for (int32_t i = 0; i < 20; ++i) {
        const int32_t volume = info.mRandomVolume();
        EXPECT_GE(volume, 40);
        EXPECT_LE(volume, 60);
    }
    // With no variation or just one the pick is 0; with three it lies between 0 and 2.
    EXPECT_EQ(info.mRandomVariation(), 0);
    info.mAddVariation();
    EXPECT_EQ(info.mRandomVariation(), 0);
    info.mAddVariation();
    info.mAddVariation();
    for (int32_t i = 0; i < 50; ++i)
        EXPECT_LT(info.mRandomVariation(), 3);
    info.mAddClass(7);
    // Copied after the class was added, so the checks cover the class list and the text as well as
    // plain values.
    const tAFPlayInfo copy = info;
    EXPECT_EQ(copy.mGetClassCount(), 1);
    EXPECT_EQ(copy.mGetClasses()[0], 7);
    EXPECT_STREQ(copy.mGetText(), "text");
    EXPECT_TRUE(copy.mIsKindD());
    // A text with no number in it admits 9, but the single number in "1,x" is enough for 9 to be
    // refused.
    EXPECT_TRUE(NumberListAdmits("x", 9, 0));
    EXPECT_FALSE(NumberListAdmits("1,x", 9, 0));
}

}  // namespace
