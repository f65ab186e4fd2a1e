// Audio priorities over stub instances: class admission, ranking and steals, start
// intervals, the tracking pool, the class table and the handle lists.
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/AudioPriorityManagerPart.h"
#include "engine/sound/testing/SoundPartTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// Instances by tracking number: priority, status (32 unless set), validity; fades and
// stops are recorded.
class tStubInstances : public tSoundInstanceQueries {
public:
    // count() is asked before operator[], so a query about an unknown number answers 0 without
    // adding an entry to the map.
    int32_t mGetInstancePriority(int32_t t) override { return fPriority.count(t) != 0 ? fPriority[t] : 0; }
    int32_t mGetInstanceStatus(int32_t t) override { return fStatus.count(t) != 0 ? fStatus[t] : 32; }
    // A number is valid by being in the set; erasing it from fValid is how a case makes an
    // instance disappear.
    bool mIsTrackingNumberValid(int32_t t) override { return fValid.count(t) != 0; }
    void mFadeOutAndRewindInstance(int32_t t, double milliseconds) override { fFades.emplace_back(t, milliseconds); }
    void mStopInstance(int32_t t) override { fStops.push_back(t); }

    std::map<int32_t, int32_t> fPriority;
    std::map<int32_t, int32_t> fStatus;
    std::set<int32_t> fValid;
    std::vector<std::pair<int32_t, double>> fFades;
    std::vector<int32_t> fStops;
};

// What one admission gave back. The delay starts at -1, so an admission that wrote no delay
// differs from one that may start at once with delay 0.
struct tAdmission {
    bool fAdmitted = false;
    uint32_t fHandle = 0;
    int32_t fDelay = -1;
};

// The helpers and members are public because the lambdas in kCases are not members of the fixture,
// yet work on it directly.
class AudioPriorityTest : public nSoundTest::SoundPartTest {
public:
    // The sound part must be initialized before the first admission. If Initialize() fails, gtest
    // skips the test body but still runs TearDown.
    void SetUp() override
    {
        SoundPartTest::SetUp();
        ASSERT_TRUE(Initialize());
        // Set once for the whole test. The cases run one after another with mStop between them, so
        // they rely on mStop leaving this pointer in place.
        fPriorities.mSetInstanceQueries(&fInstances);
    }
    void TearDown() override
    {
        // Stopped while the base fixture is still up. After the table test this is a second mStop
        // in a row, on a part that is already empty.
        fPriorities.mStop();
        SoundPartTest::TearDown();
    }

    // A playing instance of the priority, admitted into the classes.
    tAdmission Admit(int32_t t, int32_t priority, std::vector<int32_t> classes, int32_t channels = 1)
    {
        // Priority and validity are set before the admission and stay in the stub even when the
        // sound is refused.
        fInstances.fPriority[t] = priority;
        // Without this the sound would count as ended, and the next admission would drop its
        // record.
        fInstances.fValid.insert(t);
        tAdmission admission;
        // The class indices are passed as a plain array with its length, in the order in which the
        // classes are to be asked.
        admission.fAdmitted = fPriorities.mAdmitSound(t, channels, priority, static_cast<int32_t>(classes.size()),
                                                      classes.data(), admission.fHandle, admission.fDelay);
        return admission;
    }
    // As the manager plays: the instance has its priority only once it is admitted.
    tAdmission AdmitThenReserve(int32_t t, int32_t priority, std::vector<int32_t> classes)
    {
        fInstances.fValid.insert(t);
        tAdmission admission;
        admission.fAdmitted = fPriorities.mAdmitSound(t, 1, priority, static_cast<int32_t>(classes.size()),
                                                      classes.data(), admission.fHandle, admission.fDelay);
        // Set after the admission, so that during mAdmitSound the stub answers 0 for this number
        // and the priority argument alone can rank it.
        fInstances.fPriority[t] = priority;
        return admission;
    }
    // The tracking numbers of a class's list, in rank order.
    std::vector<int32_t> Ranked(int32_t index)
    {
        // The class list holds tracking handles, so each one is resolved to its record first. The
        // class must exist and its handles must have live records, since neither pointer is
        // checked.
        std::vector<int32_t> numbers;
        const tClassActiveChannelList& list = fPriorities.mGetClassAt(index)->mGetActiveSounds();
        for (int32_t i = 0; i < list.mGetCount(); ++i)
            numbers.push_back(fPriorities.mGetTrackingInfo(list.mGetAt(i))->mGetTrackingNumber());
        return numbers;
    }
    // Times are in microseconds, while fades and start delays are in milliseconds: 1.5 s is
    // 1500000.0 here.
    void SetTime(double microseconds) { fPart.mUseManualClock(microseconds); }
    // The expected fade record for these numbers, in order. A steal fades over 500 ms, so each
    // pair carries 500.0.
    std::vector<std::pair<int32_t, double>> Fades(std::vector<int32_t> numbers)
    {
        std::vector<std::pair<int32_t, double>> fades;
        for (int32_t t : numbers)
            fades.emplace_back(t, 500.0);
        return fades;
    }

    // Declared before fPriorities and so destroyed after it: the part keeps a pointer to this
    // object.
    tStubInstances fInstances;
    tAudioPriorityManagerPart fPriorities;
};

// One row of the table: the name shown when an expectation fails, and the body run on the shared
// fixture.
struct tCase {
    const char* fName;
    std::function<void(AudioPriorityTest&)> fRun;
};

// Arguments of mAddOrUpdateClass in the rows: class number, maximum of channels, replacement rule,
// start interval in microseconds. It returns the index that admissions use.
const std::vector<tCase> kCases = {
    {"max 2 rule 2: a third equal sound fades the last ranked over 500 ms and waits 500",
     [](AudioPriorityTest& t) {
         const int32_t c = t.fPriorities.mAddOrUpdateClass(3, 2, 2, 0.0);
         EXPECT_EQ(t.Admit(1, 100, {c}).fDelay, 0);
         EXPECT_TRUE(t.Admit(2, 100, {c}).fAdmitted);
         // Equal priorities put the newcomer in front, so the oldest equal sound is last and is
         // the first to be replaced.
         EXPECT_EQ(t.Ranked(c), (std::vector<int32_t>{2, 1}));
         const tAdmission third = t.Admit(3, 100, {c});
         EXPECT_TRUE(third.fAdmitted);
         EXPECT_EQ(third.fDelay, 500);
         EXPECT_EQ(t.fInstances.fFades, t.Fades({1}));
         EXPECT_EQ(t.Ranked(c), (std::vector<int32_t>{3, 2}));
         // The victim's channel leaves the sum at the steal, not when its fade ends: 2 - 1 + 1 =
         // 2.
         EXPECT_EQ(t.fPriorities.mGetClassAt(c)->mGetActiveChannels(), 2);
         // The clock stands at 0 and the interval is 0, so what remains is the 500 ms fade: 500000
         // microseconds.
         EXPECT_EQ(t.fPriorities.mGetClassAt(c)->mGetNextStartTime(), 500000.0);
     }},
    {"a newcomer ranks by its admission's priority before its instance has one: the oldest equal fades",
     [](AudioPriorityTest& t) {
         const int32_t c = t.fPriorities.mAddOrUpdateClass(3, 2, 2, 0.0);
         EXPECT_TRUE(t.AdmitThenReserve(1, 100, {c}).fAdmitted);
         EXPECT_TRUE(t.AdmitThenReserve(2, 100, {c}).fAdmitted);
         // Had the stub's 0 been used for the newcomer, 2 would rank behind 1 and the list would
         // read {1, 2}.
         EXPECT_EQ(t.Ranked(c), (std::vector<int32_t>{2, 1}));
         EXPECT_TRUE(t.AdmitThenReserve(3, 100, {c}).fAdmitted);
         EXPECT_EQ(t.fInstances.fFades, t.Fades({1}));
         EXPECT_EQ(t.Ranked(c), (std::vector<int32_t>{3, 2}));
         // Lower than both: behind them, and replacing neither.
         EXPECT_FALSE(t.AdmitThenReserve(4, 99, {c}).fAdmitted);
         EXPECT_EQ(t.fInstances.fFades, t.Fades({1}));
     }},
    {"rule 1 refuses an equal sound and fades nothing; rule 4 refuses when full",
     [](AudioPriorityTest& t) {
         // Rule 1 makes class 11 with sounds 11, 12 and 13; rule 4 makes class 14 with 41, 42 and
         // 43. The third sound is the refused one.
         for (int32_t rule : {1, 4}) {
             SCOPED_TRACE(rule);
             const int32_t c = t.fPriorities.mAddOrUpdateClass(10 + rule, 2, rule, 0.0);
             EXPECT_TRUE(t.Admit(10 * rule + 1, 100, {c}).fAdmitted);
             EXPECT_TRUE(t.Admit(10 * rule + 2, 100, {c}).fAdmitted);
             // Under rule 4 the newcomer gets 500 against 100, which shows that no priority helps
             // there; under rule 1 an equal 100 is enough to be refused.
             EXPECT_FALSE(t.Admit(10 * rule + 3, rule == 4 ? 500 : 100, {c}).fAdmitted);
             EXPECT_TRUE(t.fInstances.fFades.empty());
         }
         // Rule 1 replaces a strictly lower one.
         const int32_t lower = t.fPriorities.mFindClass(11);
         // Class 11 is ranked {12, 11}, so the last one, 11, gives way to 101 > 100.
         EXPECT_TRUE(t.Admit(14, 101, {lower}).fAdmitted);
         EXPECT_EQ(t.fInstances.fFades, t.Fades({11}));
     }},
    {"two channels never fit a class of maximum 1",
     [](AudioPriorityTest& t) {
         // The class is empty, so the refusal comes from 2 channels against a maximum of 1 and not
         // from priorities; no record may be left behind.
         const int32_t c = t.fPriorities.mAddOrUpdateClass(1, 1, 2, 0.0);
         EXPECT_FALSE(t.Admit(1, 1000, {c}, 2).fAdmitted);
         EXPECT_EQ(t.fPriorities.mGetTrackedCount(), 0);
     }},
    {"a start interval of 1.5 s refuses even with room; after a steal it counts from 500 ms on",
     [](AudioPriorityTest& t) {
         const int32_t c = t.fPriorities.mAddOrUpdateClass(5, 2, 2, 1500000.0);
         t.SetTime(1000.0);
         EXPECT_TRUE(t.Admit(1, 100, {c}).fAdmitted);
         // 1000 + 1500000: the interval counts from the time of the admission.
         EXPECT_EQ(t.fPriorities.mGetClassAt(c)->mGetNextStartTime(), 1501000.0);
         // One microsecond too early. One of the two channels is free, so the interval alone
         // refuses.
         t.SetTime(1500999.0);
         EXPECT_FALSE(t.Admit(2, 100, {c}).fAdmitted);
         // The limit itself is allowed: a start at exactly the next start time is admitted.
         t.SetTime(1501000.0);
         EXPECT_TRUE(t.Admit(2, 100, {c}).fAdmitted);
         // Past the next start time of 3001000 left by sound 2, so the full class may steal from
         // sound 1.
         t.SetTime(4000000.0);
         EXPECT_TRUE(t.Admit(3, 100, {c}).fAdmitted);
         EXPECT_EQ(t.fInstances.fFades, t.Fades({1}));
         EXPECT_EQ(t.fPriorities.mGetClassAt(c)->mGetNextStartTime(), 4000000.0 + 500000.0 + 1500000.0);
     }},
    {"the first class steals, the second refuses: the victim stays faded, nothing admitted",
     [](AudioPriorityTest& t) {
         const int32_t a = t.fPriorities.mAddOrUpdateClass(1, 1, 2, 0.0);
         const int32_t b = t.fPriorities.mAddOrUpdateClass(2, 1, 4, 0.0);
         EXPECT_TRUE(t.Admit(1, 50, {a}).fAdmitted);
         EXPECT_TRUE(t.Admit(2, 50, {b}).fAdmitted);
         // Classes are asked in the order given: a fades sound 1 to make room, then b, full under
         // rule 4, refuses.
         EXPECT_FALSE(t.Admit(3, 100, {a, b}).fAdmitted);
         EXPECT_EQ(t.fInstances.fFades, t.Fades({1}));
         // Both are gone from a: the victim through the steal, the newcomer because the refusal in
         // b takes it out again.
         EXPECT_TRUE(t.Ranked(a).empty());
         EXPECT_EQ(t.Ranked(b), (std::vector<int32_t>{2}));
         // The same count as before the refused admission, so the newcomer's record has been given
         // back.
         EXPECT_EQ(t.fPriorities.mGetTrackedCount(), 2);
     }},
    {"removed classes refuse and leave the record free; the table grows by 8 and goes with its last class",
     [](AudioPriorityTest& t) {
         std::vector<int32_t> indices;
         for (int32_t n = 0; n < 9; ++n)
             indices.push_back(t.fPriorities.mAddOrUpdateClass(100 + n, 4, 2, 0.0));
         EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
         // The ninth class no longer fits 8 slots, so the table grows to 16.
         EXPECT_EQ(t.fPriorities.mGetClassCapacity(), 16);
         // Class numbers 102 and 104 sit at indices 2 and 4; the others keep their indices.
         t.fPriorities.mRemoveClassByNumber(102);
         t.fPriorities.mRemoveClassByNumber(104);
         EXPECT_FALSE(t.Admit(1, 100, {2, 4}).fAdmitted);
         EXPECT_EQ(t.fPriorities.mGetTrackedCount(), 0);
         uint32_t handle = 0;
         int32_t delay = 0;
         // Three classes are announced but the array is null: a plain refusal.
         EXPECT_FALSE(t.fPriorities.mAdmitSound(2, 1, 100, 3, nullptr, handle, delay));
         EXPECT_EQ(t.fPriorities.mGetClassAt(2), nullptr);
         // Removing an already empty slot inside the table succeeds; index 16 lies outside the
         // capacity and fails.
         EXPECT_TRUE(t.fPriorities.mRemoveClassAt(2));
         EXPECT_FALSE(t.fPriorities.mRemoveClassAt(16));
         // The slot at the count is taken; it is not empty, so the lowest empty one.
         EXPECT_EQ(t.fPriorities.mCreateClass(), 2);
         for (int32_t index = 0; index < 16; ++index)
             t.fPriorities.mRemoveClassAt(index);
         EXPECT_EQ(t.fPriorities.mGetClassCapacity(), 0);
         EXPECT_EQ(t.fPriorities.mGetClassAt(0), nullptr);
     }},
    {"reconfiguring keeps the index and empties the list; the channel sum stays",
     [](AudioPriorityTest& t) {
         const int32_t c = t.fPriorities.mAddOrUpdateClass(7, 2, 2, 0.0);
         EXPECT_TRUE(t.Admit(1, 100, {c}).fAdmitted);
         // A known class number is updated in place, so indices held elsewhere stay good.
         EXPECT_EQ(t.fPriorities.mAddOrUpdateClass(7, 3, 1, 250.0), c);
         const tAudioFileClass& audioClass = *t.fPriorities.mGetClassAt(c);
         EXPECT_TRUE(audioClass.mGetActiveSounds().mIsEmpty());
         EXPECT_EQ(audioClass.mGetActiveSounds().mGetCapacity(), 3);
         // Sound 1 is no longer listed, but its channel is still counted.
         EXPECT_EQ(audioClass.mGetActiveChannels(), 1);
         EXPECT_EQ(audioClass.mGetRule(), 1);
         EXPECT_EQ(audioClass.mGetStartInterval(), 250.0);
         EXPECT_EQ(t.fPriorities.mGetClassByNumber(7), &audioClass);
         EXPECT_EQ(t.fPriorities.mGetClassByNumber(8), nullptr);
     }},
    {"replacement by rule",
     [](AudioPriorityTest& t) {
         // Arguments are the newcomer's priority, the ranked sound's priority and the rule: rule 1
         // needs a higher one, rule 2 a higher or equal one, and rule 4 refuses even 200 against
         // 100.
         EXPECT_FALSE(t.fPriorities.mMayReplace(100, 100, 1));
         EXPECT_TRUE(t.fPriorities.mMayReplace(101, 100, 1));
         EXPECT_TRUE(t.fPriorities.mMayReplace(100, 100, 2));
         EXPECT_FALSE(t.fPriorities.mMayReplace(99, 100, 2));
         EXPECT_FALSE(t.fPriorities.mMayReplace(200, 100, 4));
     }},
    {"ranking: highest first, a newcomer before its equals, a priority still 0 behind the rest",
     [](AudioPriorityTest& t) {
         const int32_t c = t.fPriorities.mAddOrUpdateClass(1, 8, 2, 0.0);
         for (const auto& [number, priority] :
              std::vector<std::pair<int32_t, int32_t>>{{1, 50}, {2, 200}, {3, 100}, {4, 100}, {5, 0}})
             EXPECT_TRUE(t.Admit(number, priority, {c}).fAdmitted) << number;
         // Built up as {1}, {2, 1}, {2, 3, 1}, {2, 4, 3, 1}, then 5 with priority 0 at the end.
         EXPECT_EQ(t.Ranked(c), (std::vector<int32_t>{2, 4, 3, 1, 5}));
         // A made-up handle ranks below the first sound of the list.
         EXPECT_FALSE(
             t.fPriorities.mRanksAtLeast(0x12345u, t.fPriorities.mGetClassAt(c)->mGetActiveSounds().mGetFirst()));
     }},
    {"ended sounds are dropped at the next admission: one waiting for data is stopped",
     [](AudioPriorityTest& t) {
         const int32_t c = t.fPriorities.mAddOrUpdateClass(1, 8, 2, 0.0);
         const tAdmission waiting = t.Admit(1, 10, {c});
         const tAdmission gone = t.Admit(2, 10, {c});
         EXPECT_TRUE(t.Admit(3, 10, {c}).fAdmitted);
         // Sound 1 stays valid but its status changes; sound 2 becomes invalid. These are the two
         // ways a record ends here.
         t.fInstances.fStatus[1] = 16;
         t.fInstances.fValid.erase(2);
         EXPECT_TRUE(t.Admit(4, 10, {c}).fAdmitted);
         // Sound 2 has no valid instance left, so just sound 1 is told to stop.
         EXPECT_EQ(t.fInstances.fStops, (std::vector<int32_t>{1}));
         EXPECT_EQ(t.fPriorities.mGetTrackingInfo(waiting.fHandle), nullptr);
         EXPECT_EQ(t.fPriorities.mGetTrackingInfo(gone.fHandle), nullptr);
         EXPECT_EQ(t.Ranked(c), (std::vector<int32_t>{4, 3}));
         // Four one-channel sounds were admitted and two dropped.
         EXPECT_EQ(t.fPriorities.mGetClassAt(c)->mGetActiveChannels(), 2);
     }},
    {"256 admitted sounds fill the pool; the 257th is refused until one is released",
     [](AudioPriorityTest& t) {
         // A maximum of 1000 keeps the class from filling up, so the pool of 256 records is the
         // limit that is met.
         const int32_t c = t.fPriorities.mAddOrUpdateClass(1, 1000, 2, 0.0);
         std::vector<uint32_t> handles;
         for (int32_t n = 0; n < 256; ++n) {
             const tAdmission admission = t.Admit(1000 + n, 10, {c});
             ASSERT_TRUE(admission.fAdmitted) << n;
             handles.push_back(admission.fHandle);
         }
         // Forgets earlier trace output, so the counts below belong to the one refused admission.
         t.Clear();
         EXPECT_FALSE(t.Admit(2000, 10, {c}).fAdmitted);
         EXPECT_EQ(t.Count("Could not get an available class tracking info for priority"), 1);
         EXPECT_EQ(t.Count(" -- taudiopriority "), 1);
         t.fPriorities.mReleaseTracking(handles[17]);
         EXPECT_EQ(t.fPriorities.mGetTrackingInfo(handles[17]), nullptr);
         const tAdmission again = t.Admit(2001, 10, {c});
         EXPECT_TRUE(again.fAdmitted);
         // Releasing a record also takes its channel out of the class: 256 - 1 + 1.
         EXPECT_EQ(t.fPriorities.mGetClassAt(c)->mGetActiveChannels(), 256);
         // Stopping frees every record: a full pool is there again.
         t.fPriorities.mStop();
         EXPECT_EQ(t.fPriorities.mGetTrackedCount(), 0);
         // mStop removed the classes too, so the class is made anew before the pool is filled
         // again.
         const int32_t d = t.fPriorities.mAddOrUpdateClass(1, 1000, 2, 0.0);
         for (int32_t n = 0; n < 256; ++n)
             ASSERT_TRUE(t.Admit(3000 + n, 10, {d}).fAdmitted) << n;
     }},
};

TEST_F(AudioPriorityTest, ClassesAdmitRankStealAndRefuseAsTheTableSays)
{
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.fName);
        // Assigned in place: the address given to mSetInstanceQueries in SetUp stays the same
        // while the recorded fades and stops are emptied.
        fInstances = tStubInstances();
        // A case may leave the clock advanced, as the interval case does at 4 s, so each one
        // starts again at 0.
        SetTime(0.0);
        c.fRun(*this);
        fPriorities.mStop();
        // EXPECT rather than ASSERT, so one failing case does not keep the rest of the table from
        // running.
        EXPECT_EQ(fPriorities.mGetClassCount(), 0);
        EXPECT_EQ(fPriorities.mGetTrackedCount(), 0);
    }
}

TEST_F(AudioPriorityTest, HandleListsKeepOrderRefuseRepeatsAndSayWhenFull)
{
    tHandleList list(3);
    // 0 is the answer for no handle: an empty list and an index out of range both give it.
    EXPECT_EQ(list.mGetFirst(), 0u);
    EXPECT_EQ(list.mGetLast(), 0u);
    EXPECT_TRUE(list.mPushBack(5));
    EXPECT_TRUE(list.mPushFront(7));
    // Two of three places are used, so it is the repeat that is refused and not a full list.
    EXPECT_FALSE(list.mPushBack(5));
    EXPECT_TRUE(list.mPushBack(9));
    // The list is now {7, 5, 9} and full. This clears the fixture's recorded trace, not the list,
    // so the message is counted from here.
    Clear();
    EXPECT_FALSE(list.mPushFront(1));
    EXPECT_EQ(Count("We reached the maximum for a list!\n"), 1);
    EXPECT_EQ(list.mGetAt(0), 7u);
    EXPECT_EQ(list.mGetAt(2), 9u);
    EXPECT_EQ(list.mGetAt(3), 0u);
    EXPECT_EQ(list.mGetAt(-1), 0u);
    EXPECT_TRUE(list.mRemoveHandle(7));
    EXPECT_FALSE(list.mRemoveHandle(7));
    // After 7 is removed the rest move up: {5, 9}.
    EXPECT_EQ(list.mIndexOf(9), 1);
    EXPECT_EQ(list.mGetFirst(), 5u);
    EXPECT_TRUE(list.mContains(9));
    list.Clear();
    EXPECT_TRUE(list.mIsEmpty());
    list.mSetCapacity(0);
    // With capacity 0 even an empty list is full.
    EXPECT_FALSE(list.mPushBack(1));
    EXPECT_EQ(list.mGetCount(), 0);
}

}  // namespace
