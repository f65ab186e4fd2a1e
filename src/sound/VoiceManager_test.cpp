/*
 * Drives the voice manager with a recording sound manager, so that a test can read which ids were
 * started and choose when a line stops. Filter rules are checked on the queue right after Say or
 * SayRaw, timing on the recorded ids after a counted number of updates. Played ids are compared
 * exactly only for events with one line; where an event has two, the pick is random and the tests
 * look at events, counts or the set of possible ids.
 */
#include "sound/VoiceManager.h"

#include "lockstep/RandomSequence.h"
#include "sound/testing/RecordingSndMgr.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>
#include <vector>

namespace nVoiceManagerTest {

// Each test gets its own manager instead of the one behind VoiceMgr(), so no queue or level
// carries over between tests.
class VoiceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Update fetches the sound manager through SndMgr(), so the recorder has to be installed
        // there. TearDown takes it out again because it dies with the fixture.
        SetSndMgr(&fSound);
        // The source reads the member at each call, so a test can change the race between two
        // events.
        fVoice.mSetRaceSource([this] { return fRace; });
    }
    void TearDown() override { ResetSndMgr(); }
    void Start(int32_t level) { fVoice.Start(level); }
    std::vector<int32_t> QueuedEvents() const
    {
        std::vector<int32_t> events;
        for (const auto& request : fVoice.mGetQueue())
            events.push_back(request.fEvent);
        return events;
    }

    nSoundTest::tRecordingSndMgr fSound;
    tVoiceManager fVoice;
    int32_t fRace = 0;
};

TEST_F(VoiceManagerTest, TheTableHas448RowsAndTheTerminator)
{
    const auto table = tVoiceManager::LineTable();
    // 56 events times eight races, plus the terminating row.
    ASSERT_EQ(table.size(), 449u);
    EXPECT_EQ(table.back().fEvent, -1);
    // A set drops duplicates, so its size shows that no pair of event and race occurs twice.
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        EXPECT_NE(table[i].fEvent, 11);
        pairs.insert({table[i].fEvent, table[i].fRace});
    }
    EXPECT_EQ(pairs.size(), 448u) << "one row per event and race";
    // The blocks' order: 0 to 5, 7, 6, then 8.
    EXPECT_EQ(table[48].fEvent, 7);
    // Events 0 to 5 fill rows 0 to 47 and event 7 fills 48 to 55, so event 6 starts at 56.
    EXPECT_EQ(table[56].fEvent, 6);
    EXPECT_EQ(table[64].fEvent, 8);
    // The rows of a block: races 0, 1, 2, 5, 4, 3, 7, 6.
    EXPECT_EQ(table[3].fRace, 5);
    EXPECT_EQ(table[7].fRace, 6);
}

TEST_F(VoiceManagerTest, LinesOfEventsAndRaces)
{
    Start(3);
    // Race and row differ for some races. For event 42 the block starts at 2212 + 16 * 9 = 2356;
    // race 3 is row 5, which adds 10 and gives 2366.
    const struct {
        int32_t fEvent, fRace, fFirst, fLast;
    } cases[] = {{40, 2, 2328, 2329}, {42, 3, 2366, 2367}, {24, 6, 2080, 2081}, {24, 0, 2068, 2069},
                 {24, 4, 2070, 2071}, {0, 0, 1700, 1701},  {8, 1, 1830, 1830},  {46, 0, 2420, 2420},
                 {56, 6, 2507, 2507}, {17, 0, 1956, 1957}};
    for (const auto& c : cases) {
        const auto table = tVoiceManager::LineTable();
        bool found = false;
        for (const tVoiceRow& row : table)
            if (row.fEvent == c.fEvent && row.fRace == c.fRace) {
                EXPECT_EQ(row.fFirst, c.fFirst) << c.fEvent << "/" << c.fRace;
                EXPECT_EQ(row.fLast, c.fLast) << c.fEvent << "/" << c.fRace;
                found = true;
                break;
            }
        EXPECT_TRUE(found) << c.fEvent << "/" << c.fRace;
    }
    EXPECT_EQ(fVoice.GetFirstSoundId(46, 0), 2420);
    // Event 11 has no rows, so the look-ups fall back to -1 for the id and 0 for the priority.
    EXPECT_EQ(fVoice.GetFirstSoundId(11, 0), -1);
    EXPECT_EQ(fVoice.FindPriority(40, 2), 3);
    EXPECT_EQ(fVoice.FindPriority(11, 2), 0);
    // A picked line of two is one of them.
    fRace = 2;
    std::set<int32_t> ids;
    // A fresh manager each time, because one that already holds event 40 would refuse it. Forty
    // picks make it practically certain that both ids turn up.
    for (int i = 0; i < 40; ++i) {
        tVoiceManager voice;
        voice.mSetRaceSource([] { return 2; });
        voice.Start(3);
        voice.Say(40);
        ids.insert(voice.mGetQueue().front().fSoundId);
    }
    EXPECT_EQ(ids, (std::set<int32_t>{2328, 2329}));
}

TEST_F(VoiceManagerTest, TheLevelChoosesWhichEventsSpeak)
{
    // The cases sit on the borders of the levels: 5 and 7 against 6 and 8 for level 1, 39 against
    // 40 for level 2. Event 11 stays silent even at level 3, as it has no row.
    const struct {
        int32_t fLevel;
        int32_t fEvent;
        bool fQueued;
    } cases[] = {{0, 0, false},  {0, 56, false}, {1, 0, true},  {1, 5, true},  {1, 7, true},
                 {1, 6, false},  {1, 8, false},  {2, 6, true},  {2, 8, true},  {2, 39, true},
                 {2, 40, false}, {2, 56, false}, {3, 40, true}, {3, 56, true}, {3, 11, false}};
    for (const auto& c : cases) {
        // No race source is set here, so race 0 is used.
        tVoiceManager voice;
        voice.Start(c.fLevel);
        EXPECT_EQ(voice.Say(c.fEvent), c.fQueued ? 1 : 0) << c.fLevel << " " << c.fEvent;
        EXPECT_EQ(voice.mGetQueue().size(), c.fQueued ? 1u : 0u);
    }
    tVoiceManager raw;
    raw.Start(2);
    EXPECT_EQ(raw.SayRaw(2420), 0);
    EXPECT_TRUE(raw.mGetQueue().empty()) << "other players' lines only at level 3";
    raw.mSetLevel(3);
    EXPECT_EQ(raw.SayRaw(2420), 0);
    EXPECT_EQ(raw.mGetQueue().size(), 1u);
}

TEST_F(VoiceManagerTest, TheSameEventTwiceQueuesOnceAndNotWhileItsLinePlays)
{
    Start(3);
    fVoice.Say(8);
    // Event 8 has a single line, so both requests are equal and the second is removed as a
    // duplicate.
    fVoice.Say(8);
    EXPECT_EQ(QueuedEvents(), std::vector<int32_t>{8});
    fVoice.Update();
    EXPECT_EQ(fSound.fVoices, std::vector<int32_t>{1828});
    // The queue is empty by now, so the refusal comes from the current event and not from a queued
    // request.
    fVoice.Say(8);
    EXPECT_TRUE(fVoice.mGetQueue().empty()) << "its line plays";
}

TEST_F(VoiceManagerTest, AFullerQueueDropsLowerPriorities)
{
    Start(3);
    // Three events of priority 1, which may use all the places, bring the queue to the point where
    // priority 2 is refused.
    fVoice.Say(0);
    fVoice.Say(1);
    fVoice.Say(2);
    ASSERT_EQ(fVoice.mGetQueue().size(), 3u);
    EXPECT_EQ(fVoice.Say(8), 0) << "priority 2 with three queued";
    EXPECT_EQ(fVoice.Say(3), 1) << "priority 1 with three queued";
    ASSERT_EQ(fVoice.mGetQueue().size(), 4u);
    EXPECT_EQ(fVoice.Say(4), 0);
    // For SayRaw, 1 reports a full queue and not a queued line.
    EXPECT_EQ(fVoice.SayRaw(2421), 1);
    EXPECT_EQ(fVoice.mGetQueue().size(), 4u);
    tVoiceManager two;
    two.Start(3);
    two.Say(0);
    two.Say(1);
    EXPECT_EQ(two.Say(46), 0) << "priority 3 with two queued";
}

TEST_F(VoiceManagerTest, ADamageEventWaitsWhileADamageOrHitLineIsQueuedOrPlaying)
{
    Start(3);
    fVoice.Say(34);
    EXPECT_EQ(fVoice.Say(27), 0) << "a hit line is queued";
    // Moves event 34 from the queue to playing, so from here on the hit flag does the blocking.
    fVoice.Update();
    EXPECT_EQ(fVoice.Say(35), 0) << "a hit line plays";
    // The queue is empty and the damage flag is 0, so event 28 passes although a hit line plays.
    EXPECT_EQ(fVoice.Say(28), 1) << "only a damage line waits on the damage flag";
    EXPECT_EQ(fVoice.Say(29), 0) << "a damage line is queued";
    // Priority 3 needs fewer than two queued requests, and just event 28 is waiting.
    EXPECT_EQ(fVoice.Say(40), 1);
    EXPECT_EQ(fVoice.Say(41), 0) << "one hazard line at a time in the queue";
}

TEST_F(VoiceManagerTest, TheNextLineStartsOnThe21stUpdateAfterALineStops)
{
    Start(3);
    fSound.fMissing = {1830};
    fVoice.Say(8);  // race 0: 1828
    fRace = 1;
    // The race is read when Say runs, so event 8 keeps its id of race 0. Event 9, row 1 gives 1828
    // + 16 + 2 = 1846.
    fVoice.Say(9);   // race 1: 1846
    fVoice.Say(10);  // race 1: 1862 (its first line of two? one line: 1860 + 2)
    fVoice.Update();
    ASSERT_EQ(fSound.fVoices.size(), 1u);
    // Updates during playback leave the pause at 20, so these two do not shorten the wait checked
    // below.
    fVoice.Update();
    fVoice.Update();
    EXPECT_EQ(fSound.fVoices.size(), 1u) << "still playing";
    fSound.mStopVoices();
    // These updates count the pause from 20 down to 0; the one after them finds 0 and starts the
    // next line.
    for (int i = 0; i < 20; ++i)
        fVoice.Update();
    EXPECT_EQ(fSound.fVoices.size(), 1u) << "20 frames of pause";
    fVoice.Update();
    ASSERT_EQ(fSound.fVoices.size(), 2u);
    EXPECT_EQ(fSound.fVoices[1], 1846);
    fSound.mStopVoices();
    // Twenty updates of pause and one that starts the third line.
    for (int i = 0; i < 21; ++i)
        fVoice.Update();
    EXPECT_EQ(fSound.fVoices.size(), 3u);
    EXPECT_EQ(fSound.fVoices[2], 1862);
}

TEST_F(VoiceManagerTest, ALineWithoutASoundIsFollowedAfterThePause)
{
    Start(3);
    fSound.fMissing = {1828};
    fVoice.Say(8);
    fVoice.Say(12);
    fVoice.Update();
    // No stop is needed before counting: the line without a sound does not count as playing, so
    // the pause runs from the next update on.
    for (int i = 0; i < 20; ++i)
        fVoice.Update();
    EXPECT_EQ(fSound.fVoices.size(), 1u);
    fVoice.Update();
    EXPECT_EQ(fSound.fVoices, (std::vector<int32_t>{1828, 1876}));
}

TEST_F(VoiceManagerTest, SilencedQueuesNothingAndPeersLinesOutsideTheSentBlockAreDropped)
{
    Start(3);
    fVoice.SetSilenced(true);
    EXPECT_EQ(fVoice.Say(0), 0);
    fVoice.SayRaw(2420);
    EXPECT_TRUE(fVoice.mGetQueue().empty());
    fVoice.SetSilenced(false);
    // The ids just below and just above the accepted block, a negative one, and one that belongs
    // to an ordinary event.
    for (int32_t id : {2419, 2508, -1, 1700})
        fVoice.SayRaw(id);
    EXPECT_TRUE(fVoice.mGetQueue().empty());
    fVoice.SayRaw(2507);
    EXPECT_EQ(fVoice.mGetQueue().size(), 1u);
}

TEST_F(VoiceManagerTest, ATwoLinePickLeavesTheSharedSequencesWhereTheyWere)
{
    Start(3);
    // Sets the sequences to a known start before their state is recorded.
    ResetRandomSequences();
    const auto shared =
        std::make_tuple(gRandomSequence.fState, gRandomSequence.fCurrent, gRandomSequence.fDrawCount,
                        LockstepCrtState().fValue, SetupRandom().fDrawCount, SetupRandom().mGetCrtState()->fValue);
    const uint32_t local = LocalRandom().fState;
    // Each of these events has two lines, so each Say has to draw. Three requests of priority 1
    // fit into the queue, so none is refused before its draw.
    for (int32_t event : {0, 1, 2})
        fVoice.Say(event);
    EXPECT_EQ(std::make_tuple(gRandomSequence.fState, gRandomSequence.fCurrent, gRandomSequence.fDrawCount,
                              LockstepCrtState().fValue, SetupRandom().fDrawCount,
                              SetupRandom().mGetCrtState()->fValue),
              shared);
    EXPECT_NE(LocalRandom().fState, local) << "the picks drew the machine-local generator";
}

TEST_F(VoiceManagerTest, ShutdownEmptiesTheQueueAndKeepsTheLevel)
{
    Start(2);
    fVoice.Say(8);
    fVoice.Shutdown();
    EXPECT_TRUE(fVoice.mGetQueue().empty());
    EXPECT_EQ(fVoice.mGetLevel(), 2);
    // Shutdown empties the table copy, so even an event that was just queued has no id any more.
    EXPECT_EQ(fVoice.GetFirstSoundId(8, 0), -1) << "no table until the next start";
}

}  // namespace nVoiceManagerTest
