// The one source of this test program that replaces operator new with a counting one.
#include "platform/testing/CountingNewTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include "values/Value.h"

namespace {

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
        if (code != tNotifier::kChanged)
            return;
        ++fChanges;
        for (tNotifiee* notifiee : fToDetach)
            notifiee->Detach();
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
    value.mAttach(&a);
    value.mAttach(&b);
    value.mAttach(&c);
    long allocations = -1;
    {
        nTesting::tCountAllocations count;
        for (int32_t i = 0; i < 100; ++i)
            value.Set(i);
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
            if (code == tNotifier::kChanged)
                mGetNotifier()->mDetachAll();
        }
    };
    tValue<int32_t> value;
    tClearer clearer;
    tCounter after;
    value.mAttach(&clearer);
    value.mAttach(&after);
    value.Set(1);
    EXPECT_EQ(after.fChanges, 0);
    EXPECT_EQ(after.mGetNotifier(), nullptr);
    EXPECT_TRUE(value.mGetNotifiees().empty());
}
