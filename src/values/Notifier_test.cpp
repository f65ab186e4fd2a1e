// The one source of this test program that replaces operator new with a counting one.
#include "platform/testing/CountingNewTestSupport.h"
#include "values/Value.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace nNotifierTest {

namespace {

// Ignores the attach and detach codes, so the count equals the number of changes heard.
class tCounter : public tNotifiee {
public:
    void mOnNotify(int32_t code) override
    {
        if (code == tNotifier::kChanged)
            ++fChanges;
    }
    int fChanges = 0;
};

// Detaches the given notifiees when told of a change, itself among them if named.
class tDetacher : public tNotifiee {
public:
    void mOnNotify(int32_t code) override
    {
        // Detaching sends the detach code to this object too when it is in its own list. Returning
        // here keeps that call from entering the loop below a second time.
        if (code != tNotifier::kChanged)
            return;
        ++fChanges;
        for (tNotifiee* notifiee : fToDetach)
            notifiee->Detach();
        // Cleared so that a later change only counts.
        fToDetach.clear();
    }
    std::vector<tNotifiee*> fToDetach;
    int fChanges = 0;
};

}  // namespace

TEST(Notifier, ANotificationAllocatesNothing)
{
    tValue<int32_t> value;
    tCounter a;
    tCounter b;
    tCounter c;
    // Attaching may grow the list, so it is done before the counting starts. Three notifiees also
    // make each Set take the walk and not the shortcut for a lone one.
    value.mAttach(&a);
    value.mAttach(&b);
    value.mAttach(&c);
    long allocations = -1;
    {
        nTesting::tCountAllocations count;
        for (int32_t i = 0; i < 100; ++i)
            value.Set(i);
        // Read inside the scope, before the checks below can allocate anything themselves.
        allocations = count.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(a.fChanges, 100);
    EXPECT_EQ(c.fChanges, 100);
}

TEST(Notifier, DetachingAnEarlierNotifieeWhileToldSkipsNoLaterOne)
{
    tValue<int32_t> value;
    tCounter first;
    tDetacher middle;
    tCounter last;
    value.mAttach(&first);
    value.mAttach(&middle);
    value.mAttach(&last);
    // While the walk runs, entries 0 and 1 are only emptied, so the last notifiee is still found
    // at position 2. The two entries are removed when the walk ends, which leaves one.
    middle.fToDetach = {&first, &middle};
    value.Set(1);
    EXPECT_EQ(first.fChanges, 1);
    EXPECT_EQ(middle.fChanges, 1);
    EXPECT_EQ(last.fChanges, 1);  // moved down two places while the walk went on
    value.Set(2);
    EXPECT_EQ(first.fChanges, 1);
    EXPECT_EQ(last.fChanges, 2);
    EXPECT_EQ(value.mGetNotifiees().size(), 1u);
}

TEST(Notifier, ANestedNotificationAndADetachInsideItKeepBothWalksRight)
{
    // The middle notifiee changes the value again while it is told; in the nested
    // notification a later notifiee detaches the first one.
    class tResetter : public tNotifiee {
    public:
        explicit tResetter(tValue<int32_t>& value) : fValue(value) {}
        void mOnNotify(int32_t code) override
        {
            // Acts on 1 alone: the nested Set(0) tells this object again, and without the test on
            // the value it would set without end.
            if (code == tNotifier::kChanged && fValue.Get() == 1)
                fValue.Set(0);
        }
        tValue<int32_t>& fValue;
    };
    tValue<int32_t> value;
    tCounter first;
    tResetter resetter(value);
    tDetacher detacher;
    tCounter last;
    value.mAttach(&first);
    value.mAttach(&resetter);
    value.mAttach(&detacher);
    value.mAttach(&last);
    detacher.fToDetach = {&first};
    // The outer walk tells first and resetter. The nested one tells first, resetter, detacher,
    // which empties the entry of first, and last. The outer walk then goes on with detacher and
    // last, so each of the counters ends at 2.
    value.Set(1);
    EXPECT_EQ(first.fChanges, 2);  // told by both walks before it left
    EXPECT_EQ(detacher.fChanges, 2);
    EXPECT_EQ(last.fChanges, 2);
    EXPECT_EQ(first.mGetNotifier(), nullptr);
}

TEST(Notifier, ANotifieeAttachedWhileTheOthersAreToldHearsTheNextChange)
{
    class tAttacher : public tNotifiee {
    public:
        void mOnNotify(int32_t code) override
        {
            // The link is checked so that late is attached once; attaching it again would only
            // send it another attach code.
            if (code == tNotifier::kChanged && fLate != nullptr && fLate->mGetNotifier() == nullptr)
                mGetNotifier()->mAttach(fLate);
        }
        tNotifiee* fLate = nullptr;
    };
    tValue<int32_t> value;
    tAttacher attacher;
    tCounter late;
    attacher.fLate = &late;
    value.mAttach(&attacher);
    // The attacher is alone at this point, so it is told without a walk, and the list that grows
    // meanwhile is not read again. The second Set finds two entries and walks them.
    value.Set(1);
    EXPECT_EQ(late.fChanges, 0);
    value.Set(2);
    EXPECT_EQ(late.fChanges, 1);
}

TEST(Notifier, DetachingEveryoneWhileToldEndsTheWalk)
{
    class tClearer : public tNotifiee {
    public:
        void mOnNotify(int32_t code) override
        {
            // The detach code that mDetachAll sends back to this object must be ignored, as only a
            // change may start the clearing.
            if (code == tNotifier::kChanged)
                mGetNotifier()->mDetachAll();
        }
    };
    tValue<int32_t> value;
    tClearer clearer;
    tCounter after;
    value.mAttach(&clearer);
    value.mAttach(&after);
    // During the walk mDetachAll puts two empty entries in place of the old ones. The walk passes
    // over the second, and its end removes both.
    value.Set(1);
    EXPECT_EQ(after.fChanges, 0);
    EXPECT_EQ(after.mGetNotifier(), nullptr);
    EXPECT_TRUE(value.mGetNotifiees().empty());
}

// A lone notifiee is told without a walk: what it does while told has the effects it has
// among others.
TEST(Notifier, ALoneNotifieeKeepsTheRulesOfAWalk)
{
    enum class tAction { kDetachSelf, kDetachAll, kSetAgain, kAttachAndSetAgain };
    class tLone : public tNotifiee {
    public:
        tLone(tValue<int32_t>& value, tAction action, tNotifiee& late) : fValue(value), fAction(action), fLate(late) {}
        void mOnNotify(int32_t code) override
        {
            if (code != tNotifier::kChanged)
                return;
            // Recorded before the action runs, so an outer value stands before the nested one in
            // the list.
            fSeen.push_back(fValue.Get());
            // Only the first change triggers the action; the nested Set(2) and the later Set(3)
            // are just recorded.
            if (fValue.Get() != 1)
                return;
            switch (fAction) {
            case tAction::kDetachSelf:
                Detach();
                break;
            case tAction::kDetachAll:
                fValue.mDetachAll();
                break;
            case tAction::kSetAgain:
                fValue.Set(2);
                break;
            case tAction::kAttachAndSetAgain:
                fValue.mAttach(&fLate);
                fValue.Set(2);
                break;
            }
        }
        tValue<int32_t>& fValue;
        tAction fAction;
        tNotifiee& fLate;
        std::vector<int32_t> fSeen;
    };
    struct tCase {
        tAction fAction;
        std::vector<int32_t> fSeen;  // the values the lone one was told of, after Set(1), Set(3)
        int fLateChanges;
        std::size_t fLeft;  // notifiees attached at the end
    };
    // With kAttachAndSetAgain, late misses the change to 1, hears the nested 2 and then 3, hence
    // two changes. After either kind of detaching, the lone notifiee no longer hears Set(3).
    const tCase cases[] = {
        {tAction::kDetachSelf, {1}, 0, 0},
        {tAction::kDetachAll, {1}, 0, 0},
        {tAction::kSetAgain, {1, 2, 3}, 0, 1},
        // The nested change tells the one attached before it, the outer call nothing more.
        {tAction::kAttachAndSetAgain, {1, 2, 3}, 2, 2},
    };
    for (const tCase& test : cases) {
        // Declared before the notifiees, so it is destroyed after them and their destructors
        // detach from a value that still exists.
        tValue<int32_t> value;
        tCounter late;
        tLone lone(value, test.fAction, late);
        value.mAttach(&lone);
        value.Set(1);
        value.Set(3);
        EXPECT_EQ(lone.fSeen, test.fSeen) << static_cast<int>(test.fAction);
        EXPECT_EQ(late.fChanges, test.fLateChanges) << static_cast<int>(test.fAction);
        EXPECT_EQ(value.mGetNotifiees().size(), test.fLeft) << static_cast<int>(test.fAction);
    }
}

TEST(Notifier, AValueNoOneWatchesStillStoresEverySet)
{
    tValue<int32_t> value;
    value.Set(4);
    EXPECT_EQ(value.Get(), 4);
    tCounter counter;
    value.mAttach(&counter);
    // Outside a notification the entry is erased at once, so the list is empty again and the next
    // Set stores without telling anyone.
    counter.Detach();
    value.Set(5);
    EXPECT_EQ(value.Get(), 5);
    EXPECT_EQ(counter.fChanges, 0);
}

namespace {

// Writes its name to a shared log when told of a change, and runs an action once.
class tLogger : public tNotifiee {
public:
    tLogger(std::vector<char>& log, char name) : fLog(log), fName(name) {}
    void mOnNotify(int32_t code) override
    {
        if (code != tNotifier::kChanged)
            return;
        fLog.push_back(fName);
        if (fAction) {
            // Taken out and cleared before it runs: an action that changes the value has this
            // object told again, and must not start a second time. The explicit null is needed
            // because a moved-from std::function may still hold something.
            auto action = std::move(fAction);
            fAction = nullptr;
            action();
        }
    }
    std::vector<char>& fLog;
    char fName;
    std::function<void()> fAction;
};

}  // namespace

TEST(Notifier, ANotifieeDetachedAndAttachedAgainWhileToldGoesLastFromTheNextChangeOn)
{
    std::vector<char> log;
    tValue<int32_t> value;
    tLogger a(log, 'a');
    tLogger b(log, 'b');
    tLogger c(log, 'c');
    value.mAttach(&a);
    value.mAttach(&b);
    value.mAttach(&c);
    // Detaching empties entry 0, and attaching again adds a at position 3. The walk under way
    // stops at the end it began with, 3, so a is not told twice of the same change.
    b.fAction = [&] {
        a.Detach();
        value.mAttach(&a);
    };
    value.Set(1);
    EXPECT_EQ(log, (std::vector<char>{'a', 'b', 'c'}));
    log.clear();
    value.Set(2);
    EXPECT_EQ(log, (std::vector<char>{'b', 'c', 'a'}));
    EXPECT_EQ(value.mGetNotifiees(), (std::vector<tNotifiee*>{&b, &c, &a}));
}

TEST(Notifier, DetachingEveryoneInANestedNotificationEndsBothWalks)
{
    // b changes the value again; in that nested notification c detaches everyone and
    // attaches d, which only a later notification tells.
    std::vector<char> log;
    tValue<int32_t> value;
    tLogger a(log, 'a');
    tLogger b(log, 'b');
    tLogger c(log, 'c');
    tLogger d(log, 'd');
    tLogger e(log, 'e');
    for (tLogger* notifiee : {&a, &b, &c, &e})
        value.mAttach(notifiee);
    b.fAction = [&] { value.Set(2); };
    // Runs inside the nested walk: the four entries become empty and d goes to position 4, past
    // the end of both walks.
    c.fAction = [&] {
        value.mDetachAll();
        value.mAttach(&d);
    };
    value.Set(1);
    // The outer walk tells a and b, the nested one a, b and c. Both then meet only empty entries,
    // so e hears nothing and c is not told by the outer walk.
    EXPECT_EQ(log, (std::vector<char>{'a', 'b', 'a', 'b', 'c'}));
    EXPECT_EQ(value.mGetNotifiees(), (std::vector<tNotifiee*>{&d}));
    EXPECT_EQ(e.mGetNotifier(), nullptr);
    log.clear();
    value.Set(3);
    EXPECT_EQ(log, (std::vector<char>{'d'}));
}

TEST(Notifier, AWalkEndedByAnExceptionLeavesTheListWhole)
{
    std::vector<char> log;
    tValue<int32_t> value;
    tLogger a(log, 'a');
    tLogger b(log, 'b');
    tLogger c(log, 'c');
    value.mAttach(&a);
    value.mAttach(&b);
    value.mAttach(&c);
    // Leaves an emptied entry behind and then breaks off the walk before c is told.
    b.fAction = [&] {
        a.Detach();
        throw 7;
    };
    EXPECT_THROW(value.Set(1), int);
    // The walk is ended while the exception passes through, which removes the emptied entry of a.
    // Otherwise the list would still count a walk under way and keep the null entry.
    EXPECT_EQ(value.mGetNotifiees(), (std::vector<tNotifiee*>{&b, &c}));
    log.clear();
    // The action of b was used up before it threw, so this notification runs to its end.
    value.Set(2);
    EXPECT_EQ(log, (std::vector<char>{'b', 'c'}));
}

}  // namespace nNotifierTest
