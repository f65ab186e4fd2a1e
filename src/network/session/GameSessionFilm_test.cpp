// The session's dispatch and films: what the dispatch lets run is recorded after its
// marks, and a film's frames run without a second sender check while nothing is driven
// here; the team relations a script set run from a film as the battle's own state.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "entity/teams/TeamMgr.h"
#include "network/FilmRecorder.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/testing/SessionTestSupport.h"
#include "network/testing/FilmTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using nSessionTest::tSessionSetup;
using I = tNetMsgId;

namespace {

template <class tBody>
std::vector<uint8_t> FilmFrame(double stamp, tNetMsgId id, const tBody& body)
{
    tNetMsg_Header header;
    header.fTimeStamp = stamp;
    header.fMessageId = static_cast<int8_t>(id);
    header.fTarget = -1;
    std::vector<uint8_t> frame(kNetMaxFrameWithLength);
    const int32_t written = NetWriteFrame(header, body, frame);
    return std::vector<uint8_t>(frame.begin() + 2, frame.begin() + written);
}

std::vector<uint8_t> SpeedFrame(double stamp, float speed)
{
    tNetMsg_kSetGameSpeed body;
    body.fSpeed = speed;
    return FilmFrame(stamp, I::kSetGameSpeed, body);
}

TEST(GameSessionFilm, TheDispatchRecordsWhatItLetsRunAfterTheSendersMark)
{
    nPlatform::tTestFolder folder;
    SetCRTFileRootForTesting(folder.Path());
    tSessionSetup s(true);
    tFilmRecorder recorder;
    s.fNet.mSetFilm(&recorder);
    ASSERT_TRUE(recorder.StartRecording("a.rec", "m", "DefaultMap", 0));
    tNetMsg_kSetGameSpeed speed;
    speed.fSpeed = 3.0f;
    // The host's speed change runs; another player's is refused and not recorded.
    s.Deliver(1, I::kSetGameSpeed, speed);
    s.Deliver(3, I::kSetGameSpeed, speed);
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fSession->Refused(), 1u);
    recorder.Close();
    std::vector<uint8_t> expected = nPlatform::ReadFileAsBytes(folder / "a.rec");
    ASSERT_GE(expected.size(), 124u);
    expected.resize(124);
    nFilmTest::Append(expected, nFilmTest::Mark(s.fClock.mMillis(), 1));
    nFilmTest::Append(expected, SpeedFrame(s.fClock.mMillis(), 3.0f));
    EXPECT_EQ(nPlatform::ReadFileAsBytes(folder / "a.rec"), expected);
}

TEST(GameSessionFilm, AFilmsFramesRunWithoutASecondSenderCheckWhileNothingIsDrivenHere)
{
    nPlatform::tTestFolder folder;
    SetCRTFileRootForTesting(folder.Path());
    tSessionSetup s;
    tFilmRecorder recorder;
    s.fNet.mSetFilm(&recorder);
    // Player 3's speed change, which this machine would refuse from player 3 itself.
    std::vector<uint8_t> film = nFilmTest::Header();
    nFilmTest::Append(film, nFilmTest::Mark(100, 3));
    nFilmTest::Append(film, SpeedFrame(100, 4.0f));
    folder.Write("f.rec", std::string(film.begin(), film.end()));
    const int32_t localShip = s.fEntities.NextFreeID();
    EXPECT_TRUE(s.fEntities.IsControlledLocally(localShip));
    ASSERT_TRUE(s.fNet.mStartPlayback("f.rec"));
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fSession->Refused(), 0u);
    EXPECT_EQ(s.fGameClock.GetSpeedIndex(), 4);
    EXPECT_FALSE(s.fEntities.IsControlledLocally(localShip));
    EXPECT_FALSE(s.fEntities.IsControlledLocally(0));
    // The same frame from the transport while the film plays is dropped.
    tNetMsg_kSetGameSpeed speed;
    speed.fSpeed = 6.0f;
    s.fNet.QueueMsg(speed, I::kSetGameSpeed, -1, -1.0);
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fGameClock.GetSpeedIndex(), 4);
    EXPECT_TRUE(s.fNet.mStopPlayback());
    s.fSession->DispatchNetMessages();
    EXPECT_TRUE(s.fEntities.IsControlledLocally(localShip));
    s.fNet.mSetFilm(nullptr);
}

// The scripts are not called while a film plays, but the team relations that the
// recorded battle's script set are the battle's: the film's battle holds them too. A
// relation of a team outside the battle's 20 changes nothing.
TEST(GameSessionFilm, AFilmsTeamRelationsRunWithoutTheScripts)
{
    nSessionTest::tWorldSetup s;
    ASSERT_TRUE(s.fSession->Initialize());
    nPlatform::tTestFolder folder;
    SetCRTFileRootForTesting(folder.Path());
    tFilmRecorder recorder;
    s.fNet.mSetFilm(&recorder);
    ASSERT_NE(s.fSession->Teams(), nullptr);
    std::vector<uint8_t> film = nFilmTest::Header();
    nFilmTest::Append(film, nFilmTest::Mark(100, 1));
    for (const int32_t other : {1, 20}) {
        tNetMsg_kSetTeamRelation relation;
        relation.fTeamA = 0;
        relation.fTeamB = other;
        relation.fRelation = 2;
        nFilmTest::Append(film, FilmFrame(100, I::kSetTeamRelation, relation));
    }
    folder.Write("f.rec", std::string(film.begin(), film.end()));
    ASSERT_TRUE(s.fNet.mStartPlayback("f.rec"));
    s.fSession->DispatchNetMessages();
    EXPECT_EQ(s.fSession->Refused(), 0u);
    EXPECT_EQ(s.fSession->Teams()->GetRelation(0, 1), 2);
    EXPECT_EQ(s.fSession->Teams()->GetRelation(1, 0), 6);
    EXPECT_TRUE(s.fNet.mStopPlayback());
    s.fNet.mSetFilm(nullptr);
}

}  // namespace
