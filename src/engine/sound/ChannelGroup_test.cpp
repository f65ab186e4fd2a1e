// Channel groups over a memory sound part: the grid, reservations, forwarded and cached
// operations, owners, and the manager part's table.
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/AudioFile.h"
#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/ChannelGroupManagerPart.h"
#include "engine/sound/testing/AudioFileTestSupport.h"
#include "engine/sound/testing/SoundPartTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nChannelGroupTest {

namespace {

// An audio file with the links, link depth and format the test gives; it has no data.
class tShapedAudioFile : public tBasicAudioFile {
public:
    // The qualified assignment copies only the format base of the audio file; the link count and
    // link depth are set separately after it.
    tShapedAudioFile(int32_t links, int32_t linkDepth, const tSoundChannelFormat& format)
    {
        tSoundChannelFormat::operator=(format);
        fNumberOfLinks = links;
        fLinkDepth = linkDepth;
    }
    void mLoadSegment(int32_t) override {}
    void mAsynchLoadDone(int32_t, int32_t, int32_t) override {}
    void mOpen(const char*, int32_t, int32_t, int32_t, int32_t, const tSoundChannelFormat*) override {}
};

// Gives the cases a sound part, an audio file registry and a group manager, with short helpers for
// making files and looking into groups.
class ChannelGroupTest : public nSoundTest::SoundPartTest {
public:
    void SetUp() override
    {
        SoundPartTest::SetUp();
        StopAsynchReader();
        ASSERT_TRUE(Initialize());
    }
    // The groups go first, because deleting them also deletes their channels and that needs the
    // sound part still running. The base class is torn down last.
    void TearDown() override
    {
        fGroups.mStop();
        fPart.mShutdown();
        fAudio.mStop();
        SoundPartTest::TearDown();
    }

    // Registers a file of the given shape and returns its handle for CreateChannelGroup. The
    // defaults describe a static mono file of 22050 Hz and 16 bits.
    uint32_t File(int32_t links, int32_t linkDepth, int32_t soundType = tSoundChannelFormat::kStatic,
                  int32_t channels = 1, int32_t bufferLength = 65000)
    {
        const tSoundChannelFormat format(bufferLength, channels, 22050, 16, soundType);
        return fAudio.mAddAudioFile(new tShapedAudioFile(links, linkDepth, format));
    }
    tChannelGroup& Group(uint32_t handle) { return *fGroups.mGetGroup(handle); }
    // Makes the entry's channel busy (paused).
    void Busy(tChannelGroup& group, int32_t index) { Channel(group.mGetChannelNumberAt(index)).mPause(); }
    // Counts the entries that have a channel. Entries lie row after row, so 6 rows of link depth 2
    // are indices 0 to 11, and -1 marks an entry without a channel.
    int32_t Made(tChannelGroup& group)
    {
        int32_t made = 0;
        for (int32_t i = 0; i < group.mGetDepth() * group.mGetLinkDepth(); ++i)
            made += group.mGetChannelNumberAt(i) != -1 ? 1 : 0;
        return made;
    }

    tAudioFileInfoPart fAudio;
    tChannelGroupManagerPart fGroups;
};

// One scenario: the name is shown when an expectation in it fails, and the function gets the
// running fixture.
struct tCase {
    const char* fName;
    std::function<void(ChannelGroupTest&)> fRun;
};

// The cases share one fixture. Groups are cleared between them, but the files a case registers
// stay in fAudio until TearDown.
const std::vector<tCase> kCases = {
    {"a file of two links, link depth 2 gives 6 rows of 2 and row indices 0 to 10",
     [](ChannelGroupTest& t) {
         const uint32_t handle = CreateChannelGroup(t.File(2, 2), 0);
         ASSERT_NE(handle, kNoChannelGroup);
         tChannelGroup& group = t.Group(handle);
         EXPECT_EQ(group.mGetHandle(), handle);
         // The shapes tried in this table have four rows more than the file has links: 2 links
         // give 6 rows, 0 give 4 and 1 gives 5.
         EXPECT_EQ(group.mGetDepth(), 6);
         EXPECT_EQ(group.mGetLinkDepth(), 2);
         EXPECT_EQ(group.mGetNumberOfOwners(), 1);
         // A new group of a static file has its grid but no channels; the reservations below make
         // them.
         EXPECT_EQ(t.Made(group), 0);
         for (int32_t row = 0; row < 6; ++row) {
             // The result is the index of the row's link 0 entry, not the row number: row 3 of
             // link depth 2 gives 6.
             EXPECT_EQ(group.mReserveRow(100 + row), 2 * row) << row;
             // Pausing link 0 is enough to keep the row from being handed out again, so each pass
             // moves on to the next row.
             t.Busy(group, 2 * row);
         }
         // All rows busy: none, and nothing stopped.
         EXPECT_EQ(group.mReserveRow(200), -1);
         for (int32_t row = 0; row < 6; ++row) {
             // Status 8 is what a paused channel reports. Seeing it in every row shows that the
             // failed reservation neither stopped a channel nor took over a tracking number.
             EXPECT_EQ(group.mGetStatus(100 + row, -1), 8) << row;
             // Link 1 of row 3 is index 7, and 7 divided by the link depth 2 leads back to row 3.
             EXPECT_EQ(group.mGetRowOfIndex(group.mFindChannelInfo(100 + row, 1)), row);
         }
     }},
    {"the first reservation makes row 0 only; a busy row 0 gives row 1; a busy link 0 skips the row",
     [](ChannelGroupTest& t) {
         tChannelGroup& group = t.Group(CreateChannelGroup(t.File(0, 2), 0));
         ASSERT_EQ(group.mGetDepth(), 4);
         EXPECT_EQ(group.mReserveRow(1), 0);
         // One row of two links was made, so entries 0 and 1 have channels while entry 2, the
         // start of row 1, has none.
         EXPECT_EQ(t.Made(group), 2);
         EXPECT_NE(group.mGetChannelNumberAt(0), -1);
         EXPECT_EQ(group.mGetChannelNumberAt(2), -1);
         // Idle channels: the row goes to the next reservation, whose number replaces the first.
         EXPECT_EQ(group.mReserveRow(2), 0);
         EXPECT_EQ(group.mFindChannelInfo(1, 0), -1);
         // Link 0 busy, link 1 idle: row 0 is skipped.
         t.Busy(group, 0);
         // Index 2 is link 0 of row 1, whose two channels are made now and bring the total to 4.
         EXPECT_EQ(group.mReserveRow(3), 2);
         EXPECT_EQ(t.Made(group), 4);
         // Link 1 busy alone skips its row too; the check of row 2 starts at its link 0.
         t.Busy(group, 3);
         EXPECT_EQ(group.mReserveRow(4), 4);
         EXPECT_EQ(group.mFindChannelInfo(4, 1), 5);
         // A negative link stands for link 0 in this lookup, and link 2 lies outside a link depth
         // of 2, so the next line gets -1.
         EXPECT_EQ(group.mFindChannelInfo(4, -1), 4);
         EXPECT_EQ(group.mFindChannelInfo(4, 2), -1);
         EXPECT_EQ(group.mGetChannelNumberFor(4, 1), group.mGetChannelNumberAt(5));
     }},
    {"a streaming group gets every channel at once and at most one second of buffer",
     [](ChannelGroupTest& t) {
         const int32_t streaming = tSoundChannelFormat::kStreaming;
         tChannelGroup& big = t.Group(CreateChannelGroup(t.File(1, 1, streaming, 2, 100000), 0));
         // One second is 22050 samples * 2 channels * 2 bytes = 88200 bytes, so the 100000 asked
         // for is cut down. The 65000 of the second group is below that and stays.
         EXPECT_EQ(big.mGetLinkFormat(0)->mGetBufferLength(), 88200);
         // No row has been reserved yet; all 5 rows of one link were filled when the group was
         // created.
         EXPECT_EQ(t.Made(big), 5);
         tChannelGroup& small = t.Group(CreateChannelGroup(t.File(1, 1, streaming, 2, 65000), 0));
         EXPECT_EQ(small.mGetLinkFormat(0)->mGetBufferLength(), 65000);
         // The channel itself was made with the link's buffer length, checked here on the last of
         // the five entries.
         EXPECT_EQ(t.Channel(small.mGetChannelNumberAt(4)).mGetFormat()->mGetBufferLength(), 65000);
     }},
    {"play on an unknown tracking number says so once per link; stop unreserves",
     [](ChannelGroupTest& t) {
         tChannelGroup& group = t.Group(CreateChannelGroup(t.File(1, 2), 0));
         ASSERT_EQ(group.mReserveRow(7), 0);
         t.Clear();
         EXPECT_FALSE(group.mPlay(99, -1));
         // Link -1 goes through both links of the row, and each looks the tracking number up and
         // reports it, hence two messages. Naming link 1 below gives one.
         EXPECT_EQ(t.Count("Bad tracking Number! 99"), 2);
         EXPECT_EQ(t.Count(" -- taudiochannel "), 2);
         t.Clear();
         EXPECT_FALSE(group.mPlay(99, 1));
         EXPECT_EQ(t.Count("Bad tracking Number! 99"), 1);
         // The tracking number is known here, but link 2 is outside the link depth of 2, so play
         // fails.
         EXPECT_FALSE(group.mPlay(7, 2));
         EXPECT_TRUE(group.mSetVolume(7, 40, -1, true));
         EXPECT_EQ(group.mGetVolume(7, 1), 40);
         EXPECT_TRUE(group.mStop(7, -1));
         // Stopping gave up the reservation, so tracking number 7 is unknown again. The volume
         // reads 0 instead of the 40 set above, setters fail and the status is -1.
         EXPECT_EQ(group.mGetVolume(7, -1), 0);
         EXPECT_EQ(group.mFindChannelInfo(7, 0), -1);
         EXPECT_FALSE(group.mSetVolume(7, 50, -1, true));
         EXPECT_EQ(group.mGetStatus(7, -1), -1);
     }},
    {"setters cache per link, getters read link 0 for a negative link, forwards reach the channels",
     [](ChannelGroupTest& t) {
         tChannelGroup& group = t.Group(CreateChannelGroup(t.File(1, 2), 0));
         ASSERT_EQ(group.mReserveRow(5), 0);
         // The two links get different values, so the getters below show which link they read: -30
         // from link 1, and 20 from link 0 for link -1.
         EXPECT_TRUE(group.mSetPan(5, -30, 1, true));
         EXPECT_TRUE(group.mSetPan(5, 20, 0, true));
         EXPECT_EQ(group.mGetPan(5, 1), -30);
         EXPECT_EQ(group.mGetPan(5, -1), 20);
         EXPECT_TRUE(group.mSetPriority(5, 70, -1, true));
         EXPECT_EQ(group.mGetPriority(5, 1), 70);
         EXPECT_TRUE(group.mSetFrequency(5, 11025, -1, true));
         // Asks the sound part directly, which proves that the frequency reached the channel of
         // link 1 and not only the group's cache.
         EXPECT_EQ(t.fPart.mGetFrequency(group.mGetChannelNumberAt(1)), 11025);
         const tVector3 position(1.0f, 2.0f, 3.0f);
         // A channel that is not 3D refuses; the cache keeps the value all the same.
         EXPECT_FALSE(group.mSet3DSoundPosition(5, position, 0, true));
         EXPECT_FLOAT_EQ(group.mGet3DSoundPosition(5, -1)->fY, 2.0f);
         // Setting both links at once also reports the refusal, and both cone values can still be
         // read back from link 1.
         EXPECT_FALSE(group.mSet3DSoundCone(5, 45.0f, -20, -1, true));
         EXPECT_FLOAT_EQ(group.mGet3DSoundConeAngleForNoAttenuation(5, 1), 45.0f);
         EXPECT_EQ(group.mGet3DSoundConeAttenuationLevel(5, 1), -20);
         EXPECT_TRUE(group.mIsStatic(5, -1));
         EXPECT_FALSE(group.mIsStreaming(5, 1));
         EXPECT_EQ(group.mGetFormat(5, 0), t.Channel(group.mGetChannelNumberAt(0)).mGetFormat());
         // Unknown tracking numbers: the stated nothings.
         EXPECT_EQ(group.mGet3DSoundPosition(6, 0), nullptr);
         EXPECT_EQ(group.mGetAttributes(6, 0), nullptr);
         EXPECT_FALSE(group.mIsStatic(6, 0));
         t.Clear();
         // An unknown tracking number prints nothing at all, not even the bad tracking number
         // message that play gives.
         group.mDumpChannelInfo(6, 0);
         EXPECT_EQ(t.Text(), "");
         group.mDumpChannelInfo(5, 1);
         // The line shows the cached values of link 1: priority 70 was set for both links above,
         // and tracking number 5 comes from the reservation.
         EXPECT_TRUE(
             t.Printed("Dumping tOneChannelInfo -- fChannelNumber=" + std::to_string(group.mGetChannelNumberAt(1)) +
                       ", fPriority=70, fStartTime = 0.000000, fTrackingNumber=5"));
     }},
    {"the status of a paused and a playing link is the playing one's",
     [](ChannelGroupTest& t) {
         tChannelGroup& group = t.Group(CreateChannelGroup(t.File(1, 2), 0));
         ASSERT_EQ(group.mReserveRow(9), 0);
         EXPECT_TRUE(group.mAttachSoundToChannel(9, t.Selection(1000), -1));
         // The answer for link -1 is 1, not 2, although the sound was attached with link -1 as
         // well.
         EXPECT_EQ(group.mNumberOfAttachmentsQueuedUp(9, -1), 1);
         t.Channel(group.mGetChannelNumberAt(0)).mPause();
         t.Channel(group.mGetChannelNumberAt(1)).mPlay();
         // Link 0 alone reports 8 for paused. For the whole row the playing link's 32 wins, even
         // though the paused link comes first.
         EXPECT_EQ(group.mGetStatus(9, 0), 8);
         EXPECT_EQ(group.mGetStatus(9, -1), 32);
         // An unknown tracking number attaches to no channel.
         EXPECT_FALSE(group.mAttachSoundToChannel(8, t.Selection(10), 0));
         EXPECT_TRUE(group.mStopAndFinishAll());
         // Unlike mStop with a tracking number, finishing everything keeps the reservation, so
         // number 9 is still found at entry 0.
         EXPECT_EQ(group.mFindChannelInfo(9, 0), 0);
     }},
    {"owners: release with two leaves one, the next deletes; a deleted owned group warns",
     [](ChannelGroupTest& t) {
         const uint32_t handle = CreateChannelGroup(t.File(1, 1), 0);
         // The group starts with one owner, so this makes two: the first release leaves one and
         // the second deletes the group.
         t.Group(handle).mAddOwner();
         tChannelGroup& group = t.Group(handle);
         ASSERT_EQ(group.mReserveRow(1), 0);
         // The channel number is copied now because the group reference may not be used after the
         // second release, while the number is still needed to look for the channel.
         const int32_t channel = group.mGetChannelNumberAt(0);
         EXPECT_TRUE(t.fGroups.mReleaseGroup(handle));
         ASSERT_NE(t.fGroups.mGetGroup(handle), nullptr);
         EXPECT_EQ(group.mGetNumberOfOwners(), 1);
         t.Clear();
         EXPECT_TRUE(t.fGroups.mReleaseGroup(handle));
         EXPECT_EQ(t.fGroups.mGetGroup(handle), nullptr);
         // The last owner had left before the group was deleted, so there is nothing to warn
         // about.
         EXPECT_FALSE(t.Printed("Warning: Closing while we still are owned!"));
         EXPECT_EQ(t.fPart.mGetSoundChannel(channel), nullptr);
         // The handle no longer names a group, so the manager's calls return false instead of
         // reaching a deleted one.
         EXPECT_FALSE(t.fGroups.mReleaseGroup(handle));
         EXPECT_FALSE(t.fGroups.mClearRetained(handle));

         const uint32_t owned = CreateChannelGroup(t.File(1, 1), 0);
         t.Group(owned).mAllocateChannels(-1);
         const int32_t kept = t.Group(owned).mGetChannelNumberAt(4);
         ASSERT_NE(kept, -1);
         // Removing does not look at the owner count. The one owner from creation is still there,
         // so the deletion prints the warning, yet the channels are freed all the same.
         EXPECT_TRUE(t.fGroups.mRemoveGroup(owned));
         EXPECT_TRUE(t.Printed("Warning: Closing while we still are owned!"));
         EXPECT_EQ(t.fPart.mGetSoundChannel(kept), nullptr);
         EXPECT_FALSE(t.fGroups.mRemoveGroup(owned));
     }},
    {"an audio file the registry does not hold gives an empty group",
     [](ChannelGroupTest& t) {
         // Creation succeeds for a file handle that fAudio never gave out. The group has no rows
         // and no owner, so reservations and index lookups give -1.
         const uint32_t handle = CreateChannelGroup(0x00050003u, 1);
         ASSERT_NE(handle, kNoChannelGroup);
         tChannelGroup& group = t.Group(handle);
         EXPECT_EQ(group.mGetDepth(), 0);
         EXPECT_EQ(group.mGetNumberOfOwners(), 0);
         EXPECT_EQ(group.mReserveRow(1), -1);
         EXPECT_EQ(group.mGetChannelNumberAt(0), -1);
         EXPECT_FALSE(group.mClearRetained());
         t.Clear();
         // Asking for all channels without formats prints a message, while asking for 0 channels
         // is silent.
         group.mAllocateChannels(-1);
         EXPECT_TRUE(t.Printed("trying to load a channel group before we have formats!"));
         t.Clear();
         group.mAllocateChannels(0);
         EXPECT_EQ(t.Text(), "");
     }},
    {"clear retained drops the flag from the formats and the channels",
     [](ChannelGroupTest& t) {
         // The flag is combined with the static type, so clearing it leaves an ordinary static
         // format.
         const int32_t retained = tSoundChannelFormat::kStatic | tSoundChannelFormat::kRetained;
         tChannelGroup& group = t.Group(CreateChannelGroup(t.File(1, 1, retained), 0));
         ASSERT_EQ(group.mReserveRow(3), 0);
         EXPECT_TRUE(group.mIsRetained(3, 0));
         EXPECT_TRUE(group.mClearRetained());
         // The flag has to go in both places: the channel that row 0 already has, and the link
         // format kept by the group.
         EXPECT_FALSE(group.mIsRetained(3, 0));
         EXPECT_FALSE(group.mGetLinkFormat(0)->mIsRetained());
     }},
};

TEST_F(ChannelGroupTest, GroupsReserveForwardCacheAndOwnAsTheTableSays)
{
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.fName);
        c.fRun(*this);
        // Stopping the manager deletes the case's groups, so the next case starts with an empty
        // table; the count of 0 confirms it.
        fGroups.mStop();
        EXPECT_EQ(fGroups.mGetGroupCount(), 0);
    }
}

// Uses a real WAV file, because the attachments need sound data that the shaped file does not
// have.
TEST_F(ChannelGroupTest, AGroupAttachesItsAudioFileToTheInstanceRowOrARetainedOneToEveryRow)
{
    using nEngineSoundTest::Chunk;
    using nEngineSoundTest::FmtData;
    using nEngineSoundTest::Riff;
    nPlatform::tTestFolder folder;
    folder.Write("s.wav", Riff(Chunk("fmt ", FmtData(1, 22050, 16)) + Chunk("data", std::string(3000, 'a'))));
    const std::string path = folder / "s.wav";

    const uint32_t plain = CreateStandardAudioFile(0, path.c_str(), tSoundChannelFormat::kStatic, 1);
    ASSERT_NE(plain, 0u) << Text();
    tChannelGroup& group = Group(CreateChannelGroup(plain, 0));
    // The link depth is 1 here, so entry index and row number are the same: tracking number 4 gets
    // entry 0 and number 5 gets entry 1.
    ASSERT_EQ(group.mReserveRow(4), 0);
    Busy(group, 0);
    ASSERT_EQ(group.mReserveRow(5), 1);
    EXPECT_TRUE(group.mAttachAudioFile(5, plain));
    // Only the row reserved under number 5 got the sound; row 0 stays at 0 until the manager call
    // for number 4.
    EXPECT_EQ(fPart.mNumberOfAttachmentsQueuedUp(group.mGetChannelNumberAt(1)), 1);
    EXPECT_EQ(fPart.mNumberOfAttachmentsQueuedUp(group.mGetChannelNumberAt(0)), 0);
    EXPECT_FALSE(group.mAttachAudioFile(6, plain));
    EXPECT_TRUE(fGroups.mAttachAudioFile(group.mGetHandle(), 4, plain));
    EXPECT_EQ(fPart.mNumberOfAttachmentsQueuedUp(group.mGetChannelNumberAt(0)), 1);
    // The manager finds no group for this handle and returns false without forwarding the call.
    EXPECT_FALSE(fGroups.mAttachAudioFile(0x7FFF0000u, 4, plain));

    // Retained and static: every row with a channel, whichever instance asks.
    const int32_t retainedType = tSoundChannelFormat::kStatic | tSoundChannelFormat::kRetained;
    const uint32_t retained = CreateStandardAudioFile(0, path.c_str(), retainedType, 1);
    ASSERT_NE(retained, 0u) << Text();
    tChannelGroup& shared = Group(CreateChannelGroup(retained, 0));
    // Makes the channels of all rows first, so that the loop below can expect an attachment in
    // each row and not just in the reserved one.
    shared.mAllocateChannels(-1);
    ASSERT_EQ(shared.mReserveRow(8), 0);
    EXPECT_TRUE(shared.mAttachAudioFile(8, retained));
    for (int32_t row = 0; row < shared.mGetDepth(); ++row)
        EXPECT_EQ(fPart.mNumberOfAttachmentsQueuedUp(shared.mGetChannelNumberAt(row)), 1) << row;
    // The group handle is valid, but the audio file handle is not a registered one, so the false
    // comes from the group.
    EXPECT_FALSE(fGroups.mAttachAudioFileToAllRows(shared.mGetHandle(), 0x00090009u));
    EXPECT_TRUE(fGroups.mStopAndFinishAll(shared.mGetHandle()));
}

}  // namespace

}  // namespace nChannelGroupTest
