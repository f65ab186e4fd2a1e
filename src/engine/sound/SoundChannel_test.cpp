// The portable sound channel: its queues, numbering, loops and housekeeping, and its
// service: delays, failing plays, fades, callbacks and finish reports.
#include "engine/sound/testing/SoundPartTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using nSoundTest::SoundPartTest;
using nSoundTest::tMemorySoundChannel;

constexpr int32_t kStreaming = tSoundChannelFormat::kStreaming;
constexpr int32_t kRetained = tSoundChannelFormat::kRetained;
constexpr int32_t kLooping = tSoundChannelFormat::kLooping;
constexpr int32_t kStatic = tSoundChannelFormat::kStatic;

// Holds the channel cases in tables: a test hands RunCases a list of lambdas, and each lambda gets
// the fixture, the channel's handle and the channel itself. The part made ready in SetUp is shared
// by the cases of one test, so commands a case fails to return show up in the count at the end of
// that test.
class SoundChannelTest : public SoundPartTest {
protected:
    void SetUp() override
    {
        SoundPartTest::SetUp();
        // A failed assertion in SetUp makes gtest skip the test body, so no case runs on a part
        // that did not initialize.
        ASSERT_TRUE(Initialize());
    }

public:
    // One row of a table. The case lambdas reach the fixture through a SoundChannelTest reference,
    // and the classes TEST_F derives may not use protected members that way, so the helpers from
    // here on are public.
    struct tCase {
        const char* fName;
        int32_t fType;
        std::function<void(SoundChannelTest&, int32_t, tMemorySoundChannel&)> fRun;
    };
    // Runs each case on a fresh channel of its kind, released afterwards.
    void RunCases(const std::vector<tCase>& cases)
    {
        for (const tCase& c : cases) {
            // Adds the case's name to the failures reported while it runs; the line number alone
            // would not tell which row called a shared helper such as Attach.
            SCOPED_TRACE(c.fName);
            // Back to zero for each case, so that the times given to mPassAt count from the start
            // of the case and not from where the one before it ended.
            fPart.mUseManualClock(0.0);
            const int32_t handle = MakeChannel(c.fType);
            ASSERT_NE(handle, -1);
            // Comes after the channel is made, so that texts from making it do not count in the
            // case's own Printed and Count checks.
            Clear();
            // An ASSERT that fails inside a case returns from its lambda only, so the release
            // below still happens and the next case still gets its turn.
            c.fRun(*this, handle, Channel(handle));
            EXPECT_TRUE(fPart.mReleaseSoundChannel(handle));
            // Checked after the release, so a control hold left over by either the case or the
            // release is caught here, before the next case starts.
            EXPECT_FALSE(fPart.mIsControlHeld());
        }
    }
    // Queues a selection on the channel directly, without going through the part, and returns the
    // command's handle. Cases compare that handle with the channel's next attachment, because two
    // selections of equal length differ in nothing else.
    int32_t Attach(int32_t handle, tSoundSelection* selection)
    {
        const int32_t command = AttachCommand(selection);
        EXPECT_TRUE(Channel(handle).mAddAttachment(command));
        return command;
    }
    // Follows the links from the head until -1, so the result keeps the list's order and can be
    // compared as a whole.
    std::vector<int32_t> Handles(tSoundCommandList& list)
    {
        std::vector<int32_t> handles;
        for (int32_t h = list.mGetHead(); h != -1; h = list.mGetNext(h))
            handles.push_back(h);
        return handles;
    }
};

TEST_F(SoundChannelTest, QueuesNumberingLoopsAndHousekeeping)
{
    RunCases({
        {"attach numbering on a fresh channel", kStatic,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             const int32_t first = t.Attach(h, t.Selection(100));
             // The first attach becomes the next one to go out, but it has not gone yet: its
             // number, 0, is still the one attaching.
             EXPECT_EQ(ch.mGetNextAttachmentHandle(), first);
             EXPECT_EQ(ch.mGetNumberAttaching(), 0);
             t.Attach(h, t.Selection(100));
             // A second attach raises the totals to 2 and leaves the next attachment where it was.
             EXPECT_EQ(ch.mGetNextAttachmentHandle(), first);
             EXPECT_EQ(ch.mGetTotalAttach(), 2);
             EXPECT_EQ(ch.mNumberOfAttachmentsQueuedUp(), 2);
             EXPECT_FALSE(ch.mIsSpecialLoop());
         }},
        {"a looping streaming attach spans the whole queue", kStreaming | kLooping,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             t.Attach(h, t.Selection(100));
             // Nobody asked for a special loop here: the looping flag on a streaming channel sets
             // one up at the first attach, from number 0 to number 0.
             EXPECT_TRUE(ch.mIsSpecialLoop());
             EXPECT_EQ(ch.mGetSpecialLoopStart(), 0);
             EXPECT_EQ(ch.mGetSpecialLoopFrom(), 0);
             EXPECT_EQ(ch.mGetSpecialLoopTo(), 0);
             t.Attach(h, t.Selection(100));
             // The loop's end grows with the queue. With numbers 0 and 1 attached it runs from 0
             // to 1; if it stayed at 0, the second selection would be left out of the loop.
             EXPECT_EQ(ch.mGetSpecialLoopTo(), 1);
             EXPECT_EQ(ch.mGetSpecialLoopEnd(), 1);
         }},
        {"a special loop on a stopped retained streaming channel", kStreaming | kRetained,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             const int32_t first = t.Attach(h, t.Selection(100));
             const int32_t second = t.Attach(h, t.Selection(100));
             // Starting at number 1 skips the first selection: the next attachment becomes the
             // second command and the number attaching goes from 0 to 1.
             EXPECT_TRUE(ch.mPlaySpecialLoop(1, 1, 1, 1));
             EXPECT_EQ(ch.mGetNextAttachmentHandle(), second);
             EXPECT_EQ(ch.mGetNumberAttaching(), 1);
             // Guards the check on the next attachment above, which would prove nothing if both
             // attaches had the same handle.
             EXPECT_NE(first, second);
             EXPECT_TRUE(ch.mEndSpecialLoop());
             // The first call ended the loop, so there is none left to end and the second call
             // returns false.
             EXPECT_FALSE(ch.mEndSpecialLoop());
         }},
        {"a special loop refused while playing", kStreaming | kRetained,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             t.Attach(h, t.Selection(100));
             // Playing is the only condition broken here, since the channel is both streaming and
             // retained. The two cases after this one break the other conditions one at a time.
             ASSERT_TRUE(ch.mPlay());
             EXPECT_FALSE(ch.mPlaySpecialLoop(0, 0, 0, 0));
             EXPECT_TRUE(t.Printed("Only streaming stopped retained selection channels can special loop!"));
         }},
        {"a special loop refused when not retained", kStreaming,
         [](SoundChannelTest&, int32_t, tMemorySoundChannel& ch) { EXPECT_FALSE(ch.mPlaySpecialLoop(0, 0, 0, 0)); }},
        {"a special loop refused when static", kStatic | kRetained,
         [](SoundChannelTest&, int32_t, tMemorySoundChannel& ch) { EXPECT_FALSE(ch.mPlaySpecialLoop(0, 0, 0, 0)); }},
        {"update modes never fall", kStatic,
         [](SoundChannelTest&, int32_t, tMemorySoundChannel& registered) {
             registered.mRequestUpdateMode(3);
             // A lower request after a higher one is ignored: 3 followed by 2 stays 3.
             registered.mRequestUpdateMode(2);
             EXPECT_EQ(registered.mGetUpdateMode(), 3);
             // Mode 5 is a channel's last: one of its own, outside the table.
             tMemorySoundChannel ch;
             ch.mRequestUpdateMode(5);
             ch.mRequestUpdateMode(4);
             EXPECT_EQ(ch.mGetUpdateMode(), 5);
             ch.mRequestUpdateMode(1);
             EXPECT_EQ(ch.mGetUpdateMode(), 5);
         }},
        {"a delayed command records the last attach number", kStreaming,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             std::vector<tSoundSelection*> played;
             // Attaches eight selections, which take the numbers 0 to 7, and remembers the first
             // five so that they can be marked as played.
             for (int i = 0; i < 8; ++i) {
                 tSoundSelection* s = t.Selection(10);
                 t.Attach(h, s);
                 if (i < 5)
                     played.push_back(s);
             }
             for (tSoundSelection* s : played)
                 s->mSetAmountPlayed(s->mGetSoundLengthInBytes());
             ch.mCleanupSelections();
             // Numbers 0 to 4 have left the queue, so its head is now number 5, and three
             // selections, 5 to 7, remain.
             EXPECT_EQ(ch.mGetBaseAttachNum(), 5);
             const int32_t volume = 30;
             const int32_t command = t.fPart.mAddCommand(kSetVolume, &volume, nullptr);
             ASSERT_TRUE(ch.mAddDelayedCommand(command));
             // The command records the number of the last attach in the queue's running count:
             // base 5 plus 3 queued minus 1 is 7. An index into the shortened queue would give 2,
             // a number that has already gone by.
             EXPECT_EQ(t.fPart.mGetSoundChannelCommand(command)->mGetExecuteAfterThisNumberAttaches(), 7);
         }},
        {"the last selection to attach, with and without a loop point", kStreaming | kRetained,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             std::vector<tSoundSelection*> s;
             for (int i = 0; i < 4; ++i) {
                 s.push_back(t.Selection(10));
                 t.Attach(h, s.back());
             }
             EXPECT_EQ(ch.mGetLastSelectionToAttach(), s[3]);
             // The third value, 1, is the loop point. Playback turns back there, so the last
             // selection to attach is number 1, although 2 and 3 are queued behind it.
             ASSERT_TRUE(ch.mPlaySpecialLoop(0, 0, 1, 3));
             EXPECT_EQ(ch.mGetLastSelectionToAttach(), s[1]);
         }},
        {"clearing stops after an end marker; clearing all empties", kStreaming,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             t.Attach(h, t.Selection(10));
             t.Attach(h, t.Selection(10));
             // The marker takes a number of its own: the two selections are 0 and 1, the marker is
             // 2, and the selection attached after it is 3.
             ASSERT_TRUE(ch.mAddAttachment(t.MarkerCommand()));
             nSoundTest::tBytesSelection* last = t.Selection(10);
             const int32_t lastCommand = t.Attach(h, last);
             // Clears up to and including the marker. What was queued behind it stays and becomes
             // the new head, so the base and the number attaching both move to 3.
             ch.mClearAttachments();
             EXPECT_EQ(ch.mNumberOfAttachmentsQueuedUp(), 1);
             EXPECT_EQ(ch.mGetBaseAttachNum(), 3);
             EXPECT_EQ(ch.mGetNumberAttaching(), 3);
             EXPECT_EQ(ch.mGetNextAttachmentHandle(), lastCommand);
             // The surviving selection must not have been told that it finished; that happens
             // once, when everything is cleared below.
             EXPECT_EQ(last->fFinishes, 0);
             // Takes the rest regardless of markers, and also starts the numbering again at 0 with
             // no next attachment (-1).
             ch.mClearAllAttachments();
             EXPECT_EQ(ch.mNumberOfAttachmentsQueuedUp(), 0);
             EXPECT_EQ(ch.mGetBaseAttachNum(), 0);
             EXPECT_EQ(ch.mGetNextAttachmentHandle(), -1);
             EXPECT_EQ(last->fFinishes, 1);
         }},
        {"emptying the queue moves the delayed commands to the immediate ones in order", kStreaming,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             t.Attach(h, t.Selection(10));
             // Both commands are of the same type and carry no data, so only their handles can
             // show whether the order was kept.
             const int32_t a = t.fPart.mAddCommand(kSetSoundPriority, nullptr, nullptr);
             const int32_t b = t.fPart.mAddCommand(kSetSoundPriority, nullptr, nullptr);
             ch.mAddDelayedCommand(a);
             ch.mAddDelayedCommand(b);
             // There is no marker, so this empties the queue. The delayed commands were waiting
             // for an attach that can no longer come, and moving them to the immediate list lets
             // them still be carried out.
             ch.mClearAttachments();
             EXPECT_TRUE(ch.mDelayedCommands().mIsEmpty());
             EXPECT_EQ(t.Handles(ch.mImmediateCommands()), (std::vector<int32_t>{a, b}));
         }},
        {"locking in data stops at 44100 bytes; end markers take no lock", kStreaming,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             ASSERT_TRUE(ch.mAddAttachment(t.MarkerCommand()));
             // With only a marker queued there is no sound data to lock, and the call has to get
             // past it.
             ch.mLockInData();
             std::vector<nSoundTest::tBytesSelection*> s;
             for (int i = 0; i < 4; ++i) {
                 s.push_back(t.Selection(10000));  // 20000 bytes each
                 t.Attach(h, s.back());
             }
             // The running sum is checked before each lock: 20000 and 40000 are below 44100, so
             // the third selection is locked too. That makes 60000, and the fourth is left alone.
             ch.mLockInData();
             EXPECT_EQ(s[0]->fLocks, 1);
             EXPECT_EQ(s[1]->fLocks, 1);
             EXPECT_EQ(s[2]->fLocks, 1);
             EXPECT_EQ(s[3]->fLocks, 0);
         }},
        {"a next attachment that left the queue is reported once", kStreaming,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             const int32_t command = t.Attach(h, t.Selection(10));
             // Taking the command out behind the channel's back leaves its next attachment handle
             // naming something that is no longer queued.
             ASSERT_TRUE(ch.mGetAttachmentList()->mRemove(command));
             EXPECT_FALSE(ch.mCheckNextAttachment());
             EXPECT_EQ(t.Count("f'ed up  here!"), 1);
             // Still false, but without a second text: a channel that is checked again and again
             // must not fill the trace with the same complaint.
             EXPECT_FALSE(ch.mCheckNextAttachment());
             EXPECT_EQ(t.Count("f'ed up  here!"), 1);
             // Out of the list, the command is no longer returned when the channel is released. It
             // is given back by hand, or the count at the end of the test would be one short.
             t.fPart.mGiveBackCommand(command);
         }},
    });
    // Every command the cases took is back in the pool, including those that were only queued and
    // never carried out when their channel was released.
    EXPECT_EQ(fPart.mCountFreeCommands(), 4096);
}

// The callbacks are plain functions that get a number and no object, so they leave their results
// in these globals. A case resets what it reads before it starts.
int gFinishCalls = 0;
intptr_t gFinishData = 0;
// Starts at -1, which is neither of the values reported for an interrupted or a finished sound.
int gFinishInterrupted = -1;
std::vector<std::pair<intptr_t, int32_t>> gCalls;

void OnFinish(intptr_t data, uint8_t interrupted)
{
    ++gFinishCalls;
    gFinishData = data;
    gFinishInterrupted = interrupted;
}

void OnCall(intptr_t data, int32_t handle)
{
    gCalls.emplace_back(data, handle);
}

// Lets AttachMore reach the fixture; the test sets it before any case runs.
SoundChannelTest* gTest = nullptr;
int32_t gAttachFrames = 0;

// Attaches gAttachFrames frames to the channel through the part, from inside the callback.
void AttachMore(intptr_t, int32_t handle)
{
    // Records the call even when nothing is attached, which is how the case with the limit of 32
    // calls counts them.
    gCalls.emplace_back(0, handle);
    if (gAttachFrames > 0)
        gTest->fPart.mAttachSoundToChannel(handle, gTest->Selection(gAttachFrames));
}

// Frames of 22050 Hz mono for a time in milliseconds.
int32_t Frames(int32_t ms)
{
    // Multiplies first so that short times keep their frames, and cuts what is left: 900 ms give
    // 19845 frames, 50 ms give 1102. The product fits in 32 bits up to 97391 ms.
    return ms * 22050 / 1000;
}

TEST_F(SoundChannelTest, ServiceDelaysPlaysFadesCallbacksAndReports)
{
    // Durations in these cases are in milliseconds, but mPassAt takes microseconds: a fade of 1000
    // ms is half done at 500000.
    gTest = this;
    RunCases({
        {"a future delay holds back the immediate commands until its time", kStatic,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             t.Attach(h, t.Selection(22050 * 4));
             ASSERT_TRUE(t.fPart.mPlayChannel(h));
             // This time is in microseconds on the same clock as mPassAt. The delay sits in the
             // immediate list itself, and the volume and pan set after it queue up behind it.
             ASSERT_TRUE(t.fPart.mDelayImmediateCommandsUntilThisTime(h, 100000.0, true));
             ASSERT_TRUE(t.fPart.mSetVolume(h, 30, true));
             ASSERT_TRUE(t.fPart.mSetPan(h, 20, true));
             t.fPart.mPassAt(99999.0);
             EXPECT_EQ(ch.mGetVolume(), 80);
             // The delay, the volume and the pan. One microsecond early, none of the three has
             // been carried out.
             EXPECT_EQ(ch.mImmediateCommands().mGetCount(), 3);
             // The delay ends at exactly its time, and the same pass then works off everything
             // behind it.
             t.fPart.mPassAt(100000.0);
             EXPECT_EQ(ch.mGetVolume(), 30);
             EXPECT_EQ(ch.mGetPan(), 20);
             EXPECT_TRUE(ch.mImmediateCommands().mIsEmpty());
         }},
        {"a failing play stays at the head and is tried again", kStatic,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             t.Attach(h, t.Selection(22050));
             ch.fPlayFails = true;
             ASSERT_TRUE(t.fPart.mPlayChannel(h));
             // The play is tried as soon as it is asked for, before any pass; each later pass adds
             // one more try.
             EXPECT_EQ(ch.fPlayCalls, 1);
             t.fPart.mPassAt(20000.0);
             EXPECT_EQ(ch.fPlayCalls, 2);
             // Had the failed play been dropped from the list, clearing fPlayFails below would not
             // start the sound.
             EXPECT_EQ(ch.mGetFirstImmediateCommand()->mGetCommandType(), kPlay);
             ch.fPlayFails = false;
             t.fPart.mPassAt(40000.0);
             EXPECT_EQ(ch.mGetStatus(), tSoundChannel::kPlaying);
             EXPECT_TRUE(ch.mImmediateCommands().mIsEmpty());
         }},
        {"a volume halfway through a fade continues to the same end", kStatic,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             t.Attach(h, t.Selection(22050 * 2));
             ASSERT_TRUE(t.fPart.mPlayChannel(h));
             ASSERT_TRUE(t.fPart.mSetVolume(h, 100, true));
             ASSERT_TRUE(t.fPart.mFadeVolume(h, 0, 1000.0, true));
             t.fPart.mPassAt(500000.0);
             EXPECT_EQ(ch.mGetVolume(), 50);
             // Set in the middle of the fade, the volume is a new starting point only: the target
             // 0 and the end at 1000000 stay as they were.
             ASSERT_TRUE(t.fPart.mSetVolume(h, 80, true));
             EXPECT_EQ(ch.mGetVolume(), 80);
             t.fPart.mPassAt(750000.0);
             // Half of the remaining 500 ms has gone by, so 80 has fallen to 40. The old line from
             // 100 would give 25 here.
             EXPECT_EQ(ch.mGetVolume(), 40);
             EXPECT_EQ(ch.mGetFadeMode(), 1);
             t.fPart.mPassAt(1000000.0);
             EXPECT_EQ(ch.mGetVolume(), 0);
             EXPECT_EQ(ch.mGetFadeMode(), 0);
         }},
        {"a fade of 0 ms (or of a time that is no time) ends at the next update", kStatic,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             t.Attach(h, t.Selection(22050));
             ASSERT_TRUE(t.fPart.mPlayChannel(h));
             // An infinite negative time must not reach the fade's arithmetic as a length; it acts
             // as 0 ms. The fade is still entered as mode 1 and completes only in the pass below,
             // even though the clock has not moved.
             ASSERT_TRUE(t.fPart.mFadeVolume(h, 20, -std::numeric_limits<double>::infinity(), true));
             EXPECT_EQ(ch.mGetFadeMode(), 1);
             t.fPart.mPassAt(0.0);
             EXPECT_EQ(ch.mGetVolume(), 20);
             EXPECT_EQ(ch.mGetFadeMode(), 0);
         }},
        {"fades refused and replaced", kStatic,
         [](SoundChannelTest&, int32_t, tMemorySoundChannel& ch) {
             EXPECT_TRUE(ch.mFade(50, 1000.0));
             // A plain fade does not replace one that is running, but a fade-out does. Rewinding
             // (mode 2) gives way to stopping (mode 3), stopping never to rewinding, and a second
             // stop may replace the first.
             EXPECT_FALSE(ch.mFade(20, 1000.0));
             EXPECT_TRUE(ch.mFadeOutAndRewind(500.0));
             EXPECT_EQ(ch.mGetFadeMode(), 2);
             EXPECT_TRUE(ch.mFadeOutAndStop(500.0));
             EXPECT_FALSE(ch.mFadeOutAndRewind(500.0));
             EXPECT_TRUE(ch.mFadeOutAndStop(100.0));
             EXPECT_EQ(ch.mGetFadeMode(), 3);
         }},
        {"the position callback after more than 500 ms, not at 500", kStatic,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel&) {
             gCalls.clear();
             t.Attach(h, t.Selection(22050 * 2));
             ASSERT_TRUE(t.fPart.mPlayChannel(h));
             ASSERT_TRUE(t.fPart.mSetUpdateSoundPositionFunction(h, &OnCall, 12, 500.0, true));
             t.fPart.mPassAt(500000.0);
             EXPECT_TRUE(gCalls.empty());
             // One microsecond beyond the interval is enough: the comparison is strictly greater,
             // so the pass at exactly 500 ms stays silent.
             t.fPart.mPassAt(500001.0);
             ASSERT_EQ(gCalls.size(), 1u);
             EXPECT_EQ(gCalls[0], (std::pair<intptr_t, int32_t>{12, h}));
         }},
        {"get-next-attachment once per shortage", kStreaming,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel&) {
             gCalls.clear();
             t.Attach(h, t.Selection(Frames(900)));
             ASSERT_TRUE(t.fPart.mAddGetNextAttachmentFunction(h, &OnCall, 3, 1000.0));
             // 900 ms queued is less than the 1000 ms asked for, so the function is called. The
             // second pass finds the same shortage and does not call again.
             t.fPart.mPassAt(0.0);
             t.fPart.mPassAt(0.0);
             EXPECT_EQ(gCalls.size(), 1u);
             // Still short with about 950 ms queued, but the attach makes it a new shortage, so
             // one more call follows.
             ASSERT_TRUE(t.fPart.mAttachSoundToChannel(h, t.Selection(Frames(50))));
             t.fPart.mPassAt(0.0);
             EXPECT_EQ(gCalls.size(), 2u);
         }},
        {"a fade-out asks for more until twice its time is queued, then marks the end", kStreaming,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             gCalls.clear();
             gAttachFrames = Frames(200);
             t.Attach(h, t.Selection(Frames(300)));
             // 300 ms are queued, well above this limit of 100 ms, so the calls counted below come
             // from the fade-out and not from an ordinary shortage.
             ASSERT_TRUE(t.fPart.mAddGetNextAttachmentFunction(h, &AttachMore, 0, 100.0));
             ASSERT_TRUE(t.fPart.mFadeOutAndStop(h, 500.0));
             // Twice the fade is 1000 ms. The queue grows by 200 ms a call, through 500, 700 and
             // 900 to 1100, which takes four calls.
             EXPECT_EQ(gCalls.size(), 4u);
             EXPECT_NEAR(ch.mGetMillisecondsLeftToPlay(), 1100.0, 0.1);
             tSoundCommandList& list = *ch.mGetAttachmentList();
             EXPECT_EQ(t.fPart.mGetSoundChannelCommand(list.mGetTail())->mGetCommandType(), kEndOfAttachments);
         }},
        {"a fade-out stops asking after 32 calls", kStreaming,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             gCalls.clear();
             gAttachFrames = 0;
             t.Attach(h, t.Selection(Frames(300)));
             ASSERT_TRUE(t.fPart.mAddGetNextAttachmentFunction(h, &AttachMore, 0, 100.0));
             ASSERT_TRUE(ch.mFadeOutAndStop(500.0));
             // The callback attaches nothing, so the queue would never reach 1000 ms; without the
             // limit the fade-out would ask forever.
             EXPECT_EQ(gCalls.size(), 32u);
             // The selection and the end marker, which is added even though the time asked for was
             // never reached.
             EXPECT_EQ(ch.mNumberOfAttachmentsQueuedUp(), 2);
         }},
        {"a finish report made in interrupt mode arrives at the next update", kStatic,
         [](SoundChannelTest& t, int32_t h, tMemorySoundChannel& ch) {
             gFinishCalls = 0;
             ASSERT_TRUE(t.fPart.mSetFinishSoundCallback(h, &OnFinish, 5, true));
             t.fPart.mEnterInterruptMode();
             // Reported in interrupt mode, the finish is only put on the deferred list. Leaving
             // that mode does not deliver it either; the next update does.
             ch.mReportFinish(false);
             t.fPart.mLeaveInterruptMode();
             EXPECT_EQ(gFinishCalls, 0);
             // Changed between the report and its delivery: the callback must still get 5, the
             // value that belonged to the sound that finished.
             ch.mSetUserData(9);
             ch.mUpdate(0.0);
             EXPECT_EQ(gFinishCalls, 1);
             EXPECT_EQ(gFinishData, 5);
             EXPECT_EQ(gFinishInterrupted, 0);
             EXPECT_TRUE(ch.mDeferredCommands().mIsEmpty());
         }},
        {"a paused idle channel needs service, a stopped one not", kStatic,
         [](SoundChannelTest&, int32_t, tMemorySoundChannel& ch) {
             EXPECT_FALSE(ch.mNeedsService());
             // Pausing counts as work for the service even though nothing was playing. After the
             // stop, an update has to run before the channel is idle again.
             ch.mPause();
             EXPECT_TRUE(ch.mNeedsService());
             ch.mStop();
             ch.mUpdate(0.0);
             EXPECT_EQ(ch.mGetStatus(), tSoundChannel::kStopped);
             EXPECT_FALSE(ch.mNeedsService());
         }},
    });
    // As in the first test, a command lost on the way through the delays, retries or deferred
    // reports would leave fewer than 4096.
    EXPECT_EQ(fPart.mCountFreeCommands(), 4096);
}

}  // namespace
