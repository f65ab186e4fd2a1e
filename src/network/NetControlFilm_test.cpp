/*
 * Checks how a network control records dispatched messages to film files and plays them back, with
 * a null connection and a clock that moves only when a test steps it. tFilmSetup wires control,
 * recorder and file folder together and logs the seam calls in fSeams. The recording tests start,
 * dispatch and stop, then compare the bytes of the automatic files. The playback tests write a
 * film first, start it, and then alternate between stepping the clock, polling the network and
 * emptying the queue with PopAll. The poll has to come before PopAll, as it is what brings due
 * frames forward.
 */
#include "Vantor/Base/File/BasicFileCRT.h"
#include "app/PauseClock.h"
#include "network/FilmRecorder.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgId.h"
#include "network/testing/FilmTestSupport.h"
#include "network/testing/NetControlTestSupport.h"
#include "network/transport/NullNet.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using nFilmFile::eFilmError;
using nNetControlTest::SteppedMicros;

namespace {

// A network control on the null connection with the film recorder, its files in a
// folder of the test's.
struct tFilmSetup {
    tFilmSetup()
    {
        // The counter is shared between tests, so each setup puts it back to the same start.
        nNetControlTest::gMicros = 1;
        // The control opens films by bare name; with this root it meets the same files as Write
        // and Read.
        SetCRTFileRootForTesting(fFolder.Path());
        // This start time shows up in the recordings: their first mark is expected at 1000.
        fClock.mSet(1000);
        fNull.mCreateSession("s", 0, "", 1, nullptr, 0);
        fControl.mOpenSession(fNull, kNetConnectionNull);
        fControl.mSetFilm(&fRecorder);
        tNetControl::tFilmSeams seams;
        // The seams hold a pointer to this setup, so it must not be copied or moved. fAutoFilm is
        // read at each call, which lets a test change it after construction.
        seams.fAutoFilm = [this] { return fAutoFilm; };
        seams.fClearWorld = [this] { fSeams += "clear "; };
        seams.fPrepareBattle = [this] { fSeams += "prepare "; };
        seams.fRenewGameInfo = [this] { fSeams += "renew "; };
        fControl.mSetFilmSeams(seams);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        fFolder.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    // The tests take an empty result to mean that no such film was written.
    std::vector<uint8_t> Read(const std::string& name) const { return nPlatform::ReadFileAsBytes(fFolder / name); }
    // Every frame due now: its id and body size, sender and whether it came from the film.
    std::vector<std::string> PopAll()
    {
        std::vector<std::string> popped;
        uint32_t length = 0;
        uint32_t sender = 0;
        // A frame has a 13-byte header with its id at offset 8, so a length of 14 with id 48
        // prints as "48/1". mPoppedFromFilm speaks of the frame just popped and must be asked
        // before the next pop.
        while (const uint8_t* data = fControl.mPopDueMessage(&length, &sender))
            popped.push_back(std::to_string(data[8]) + "/" + std::to_string(length - 13) + " from " +
                             std::to_string(sender) + (fControl.mPoppedFromFilm() ? " film" : ""));
        return popped;
    }

    // Members are built in the order of declaration. The connection is given the clock, the
    // control the timer and the recorder the player, so keep each below what it is given.
    nPlatform::tTestFolder fFolder;
    tSteppingNetClock fClock;
    tNullNet fNull{fClock};
    tPauseClock fTimer{SteppedMicros};
    tNetControl fControl{&fTimer};
    tVQXPlayer fPlayer;
    tFilmRecorder fRecorder{&fPlayer};
    bool fAutoFilm = true;
    std::string fSeams;
};

TEST(NetControlFilm, SixAutomaticRecordingsLeaveTheFiveNewestNewestFirst)
{
    tFilmSetup s;
    s.fAutoFilm = false;
    EXPECT_FALSE(s.fControl.mStartAutoRecording("0", "DefaultMap", 0));
    EXPECT_TRUE(s.Read("Auto1.rec").empty());
    s.fAutoFilm = true;
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(s.fControl.mStartAutoRecording(std::to_string(i).c_str(), "DefaultMap", 0)) << i;
        // A second start while recording renames nothing.
        EXPECT_FALSE(s.fControl.mStartAutoRecording("x", "DefaultMap", 0));
        // The recorder must be idle again before the next round, since a start during a recording
        // is refused.
        s.fControl.mStopRecording();
        EXPECT_EQ(s.fRecorder.GetState(), tNetFilm::kIdle);
    }
    for (int i = 1; i <= 5; ++i) {
        const std::vector<uint8_t> bytes = s.Read("Auto" + std::to_string(i) + ".rec");
        nFilmFile::tFilmHeader header;
        ASSERT_EQ(nFilmFile::ReadHeader(bytes, header), eFilmError::kNone) << i;
        // The mission name is the number of the recording: Auto1 holds 6, the newest, and Auto5
        // holds 2. Recording 1 has been pushed out.
        EXPECT_EQ(header.fMission, std::to_string(7 - i));
    }
    EXPECT_TRUE(s.Read("Auto6.rec").empty());
}

TEST(NetControlFilm, ADispatchIsRecordedAfterAMarkAndAgainAtEachChangeOfSender)
{
    tFilmSetup s;
    ASSERT_TRUE(s.fControl.mStartAutoRecording("m", "DefaultMap", 0));
    const std::vector<uint8_t> a = nFilmTest::Frame(900, 48, -1, 2);
    const std::vector<uint8_t> b = nFilmTest::Frame(950, 12, -1, 3);
    const auto run = [&s](const std::vector<uint8_t>& frame, uint32_t sender) {
        s.fControl.mRecordDispatched(frame.data(), static_cast<uint32_t>(frame.size()), sender);
    };
    s.fControl.mBeginDispatch();
    run(a, 1);
    run(b, 1);
    run(a, 2);
    // The poll after the step carries the new time to the recorder, so the next mark reads 1000 +
    // 25 = 1025.
    s.fClock.mStep(25);
    s.fControl.mPollNetwork();
    // The sender stays 2, yet another mark is expected, because a new dispatch starts with its
    // own.
    s.fControl.mBeginDispatch();
    run(b, 2);
    s.fControl.mStopRecording();
    // The first 124 bytes are taken from the recording itself, so the comparison only tests what
    // follows them.
    std::vector<uint8_t> expected = s.Read("Auto1.rec");
    ASSERT_GE(expected.size(), 124u);
    expected.resize(124);
    // Marks carry the clock's time, not the 900 or 950 of the frames. Frames a and b from sender 1
    // share one mark; the change to sender 2 adds a second at the same time.
    nFilmTest::Append(expected, nFilmTest::Mark(1000, 1));
    nFilmTest::Append(expected, a);
    nFilmTest::Append(expected, b);
    nFilmTest::Append(expected, nFilmTest::Mark(1000, 2));
    nFilmTest::Append(expected, a);
    nFilmTest::Append(expected, nFilmTest::Mark(1025, 2));
    nFilmTest::Append(expected, b);
    EXPECT_EQ(s.Read("Auto1.rec"), expected);
}

TEST(NetControlFilm, PlaybackHandsOutTheFramesOfEachDueMarkAsItsSendersAndDropsTheTransportsButTheEnd)
{
    tFilmSetup s;
    std::vector<uint8_t> film = nFilmTest::Header();
    // Playback counts from the first mark: 5000 is due at once although the clock shows 1000, and
    // 5100 is due 100 later. The times inside the frames play no part, so the one stamped 6000
    // comes out with its mark at 5100.
    nFilmTest::Append(film, nFilmTest::Mark(5000, 3));
    nFilmTest::Append(film, nFilmTest::Frame(4990, 48, -1, 1));
    nFilmTest::Append(film, nFilmTest::Frame(4000, 12, -1, 2));
    nFilmTest::Append(film, nFilmTest::Mark(5000, 2));
    nFilmTest::Append(film, nFilmTest::Frame(4995, 48, -1, 3));
    nFilmTest::Append(film, nFilmTest::Mark(5100, 1));
    nFilmTest::Append(film, nFilmTest::Frame(6000, 40, -1, 4));
    s.Write("f.rec", film);
    ASSERT_TRUE(s.fControl.mStartPlayback("f.rec"));
    EXPECT_EQ(s.fSeams, "clear prepare renew ");
    EXPECT_TRUE(s.fControl.mPlayingFilm());
    // Frames of this machine reach no dispatch while the film plays, except the end.
    s.fControl.mQueueMsg(nullptr, nullptr, tNetMsgId::kSetPlayerReady, static_cast<uint32_t>(-1), -1.0);
    s.fControl.mQueueMsg(nullptr, nullptr, tNetMsgId::kEndGame, static_cast<uint32_t>(-1), -1.0);
    s.fControl.mPollNetwork();
    // Film frames come first, each with the sender of its mark. The end message of this machine
    // follows without the film note, and the ready message is gone.
    EXPECT_EQ(s.PopAll(),
              (std::vector<std::string>{"48/1 from 3 film", "12/2 from 3 film", "48/3 from 2 film", "17/0 from 1"}));
    // 99 is one short of the gap between the marks, so the last frame appears only with the
    // further step of 1.
    s.fClock.mStep(99);
    s.fControl.mPollNetwork();
    EXPECT_TRUE(s.PopAll().empty());
    s.fClock.mStep(1);
    s.fControl.mPollNetwork();
    EXPECT_EQ(s.PopAll(), (std::vector<std::string>{"40/4 from 1 film"}));
    EXPECT_TRUE(s.fRecorder.AtEnd());
    // The recorder is at its end by now, but the control still has a playback to stop.
    EXPECT_TRUE(s.fControl.mStopPlayback());
    EXPECT_FALSE(s.fControl.mPlayingFilm());
}

TEST(NetControlFilm, DamagedFilmsEndPlaybackAfterTheFramesBeforeTheDamage)
{
    for (const nFilmTest::tFixture& fixture : nFilmTest::Fixtures()) {
        tFilmSetup s;
        s.Write("f.rec", fixture.fBytes);
        // This is the one fixture refused at the start. The other damaged films do start, and
        // their error shows up only while they are read.
        const bool refused = fixture.fName == "version_8";
        ASSERT_EQ(s.fControl.mStartPlayback("f.rec"), !refused) << fixture.fName;
        // A film that does not play changes nothing.
        EXPECT_EQ(s.fSeams, refused ? "" : "clear prepare renew ") << fixture.fName;
        for (int i = 0; i < 3; ++i) {
            s.fControl.mPollNetwork();
            // All frames of a fixture are due at the first poll. The two later rounds, 1000 apart,
            // show that nothing follows.
            EXPECT_EQ(static_cast<int32_t>(s.PopAll().size()), i == 0 ? fixture.fFrames : 0) << fixture.fName;
            s.fClock.mStep(1000);
        }
        EXPECT_TRUE(s.fRecorder.AtEnd()) << fixture.fName;
        EXPECT_EQ(s.fRecorder.LastError() != eFilmError::kNone, fixture.fDamaged) << fixture.fName;
    }
}

TEST(NetControlFilm, AMarkThatIsNoHeaderAloneOrNoTimeEndsTheFilm)
{
    // Three records that cannot serve as a mark: one with two bytes of body, one with time -1, and
    // twelve zero bytes, one fewer than a header has.
    std::vector<uint8_t> withBody = nFilmTest::Frame(5000, tNetMsgId::kFilmMark, 1, 2);
    std::vector<uint8_t> notATime = nFilmTest::Mark(-1, 1);
    std::vector<uint8_t> tooShort(12, 0);
    for (const auto* bad : {&withBody, &notATime, &tooShort}) {
        tFilmSetup s;
        std::vector<uint8_t> film = nFilmTest::Header();
        nFilmTest::Append(film, nFilmTest::Mark(5000, 1));
        nFilmTest::Append(film, nFilmTest::Frame(4990, 48, -1, 1));
        nFilmTest::Append(film, *bad);
        // A good frame after the bad record: the single frame popped below proves that reading
        // stopped before it.
        nFilmTest::Append(film, nFilmTest::Frame(4990, 48, -1, 1));
        s.Write("f.rec", film);
        ASSERT_TRUE(s.fControl.mStartPlayback("f.rec"));
        s.fControl.mPollNetwork();
        EXPECT_EQ(s.PopAll().size(), 1u);
        EXPECT_TRUE(s.fRecorder.AtEnd());
        EXPECT_EQ(s.fRecorder.LastError(), bad == &tooShort ? eFilmError::kShortRecord : eFilmError::kBadMark);
    }
}

}  // namespace
