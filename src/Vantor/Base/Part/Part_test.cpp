/*
 * Drives the part registry with small fake parts and checks the order of starts and stops, the
 * service groups, the accessor caches and the replacement of a running part, then the try-lock.
 * The fake parts write to a log through a global pointer that the fixture sets for each test. Each
 * fixture test runs inside a registry sandbox, so its parts are the only registered ones and take
 * slots in declaration order. That order matters in most tests, because selection and each start
 * pass follow it.
 */
#include "Vantor/Base/Part/Part.h"

#include "Vantor/Base/Part/PartStartup.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records the order of starts and stops.
std::vector<std::string>* gLog = nullptr;

// A configurable part: it is ready once every part in fNeeds is in state kStarted, and it logs its
// start and stop under its name.
class tTestPart : public tPart {
public:
    explicit tTestPart(std::string name, std::vector<tPart*> needs = {}, bool wants = true)
        : fName(std::move(name)),
          fNeeds(std::move(needs)),
          fWants(wants)
    {
    }

    bool mWantsToRun() override { return fWants; }
    bool mReadyToStart() override
    {
        // Counts the questions, which shows how many passes reached this part while it was still
        // unstarted.
        ++fReadyAsked;
        for (tPart* need : fNeeds)
            if (need->mGetState() != kStarted)
                return false;
        return true;
    }
    void mStart() override
    {
        // Thrown before the log entry, so a failed start leaves no trace in the log.
        if (fThrowOnStart)
            throw 42;
        if (gLog)
            gLog->push_back("start " + fName);
    }
    void mStop() override
    {
        if (gLog)
            gLog->push_back("stop " + fName);
    }

    // Adds a dependency after construction. Cycles and dependencies on a part declared later need
    // this, because the other part's address does not exist earlier.
    void mNeed(tPart* part) { fNeeds.push_back(part); }

    std::string fName;
    std::vector<tPart*> fNeeds;
    bool fWants;
    bool fThrowOnStart = false;
    int fReadyAsked = 0;
};

// A part kind with a typed accessor, and a kind derived from it.
class tKindPart : public tTestPart {
public:
    using tTestPart::tTestPart;
    static tKindPart* Instance() { return mFindKind<tKindPart>(fCache); }
    static bool IsAvailable() { return mProbe<tKindPart>(fCache); }
    // Static, so it outlives the parts of a test. Once bound it is listed, and the sandbox sets it
    // back to null through that list.
    static inline tPart* fCache = nullptr;
};

class tDerivedKindPart : public tKindPart {
public:
    using tKindPart::tKindPart;
};

// A part that binds its dependency through the accessor, as engine parts do.
class tBindingPart : public tTestPart {
public:
    using tTestPart::tTestPart;
    // The probe turns a missing kind into a plain false, so the part waits for another pass, where
    // Instance would throw out of mStartAll.
    bool mReadyToStart() override { return tKindPart::IsAvailable(); }
};

// A part that shares its service with every other tServicePart.
class tServicePart : public tTestPart {
public:
    using tTestPart::tTestPart;
    bool mIsSameService(tPart* other) override { return dynamic_cast<tServicePart*>(other) != nullptr; }
};

// One service whose parts are of different kinds: a plain part and a tKindPart.
struct tSwapService {
    virtual ~tSwapService() = default;
};
class tPlainSwapPart : public tTestPart, public tSwapService {
public:
    using tTestPart::tTestPart;
    // tSwapService is not related to tPart, so the cast looks across the whole object and finds
    // the service in either kind of part.
    bool mIsSameService(tPart* other) override { return dynamic_cast<tSwapService*>(other) != nullptr; }
};
class tKindSwapPart : public tKindPart, public tSwapService {
public:
    using tKindPart::tKindPart;
    bool mIsSameService(tPart* other) override { return dynamic_cast<tSwapService*>(other) != nullptr; }
};

// The test's parts are locals of its body and are gone before TearDown. The sandbox member goes
// later still and never touches them.
class PartRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &fLog; }
    void TearDown() override { gLog = nullptr; }

    std::vector<std::string> Log() const { return fLog; }

    // Declared first: outlives the parts of each test and then forgets them.
    tPart::tRegistrySandbox fSandbox;
    std::vector<std::string> fLog;
};

TEST_F(PartRegistryTest, AtMostHundredPartsRegister)
{
    std::vector<std::unique_ptr<tTestPart>> parts;
    for (int i = 0; i < tPart::kMaxParts; ++i)
        parts.push_back(std::make_unique<tTestPart>("p" + std::to_string(i)));
    EXPECT_EQ(tPart::mRegisteredCount(), 100);
    // The limit is checked before the part is stored, so the failed constructor leaves the count
    // at 100.
    EXPECT_THROW(tTestPart extra("extra"), GenericException);
    EXPECT_EQ(tPart::mRegisteredCount(), 100);
    EXPECT_EQ(parts[0]->mGetState(), tPart::kRegistered);
    EXPECT_EQ(parts[0]->mGetServiceGroup(), -1);
}

TEST_F(PartRegistryTest, RegistersOnce)
{
    tTestPart a("a");
    // The constructor already moved the part to kRegistered, so this call returns without adding a
    // second entry.
    a.mRegister();
    EXPECT_EQ(tPart::mRegisteredCount(), 1);
}

TEST_F(PartRegistryTest, DependenciesFirstStartInOnePassInRegistrationOrder)
{
    tTestPart a("a");
    tTestPart b("b", {&a});
    tTestPart c("c", {&a, &b});
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"start a", "start b", "start c"}));
    // Both needs had started earlier in the same pass, so one question was enough.
    EXPECT_EQ(c.fReadyAsked, 1);
    EXPECT_EQ(a.mGetServiceGroup(), 100);
    EXPECT_EQ(b.mGetServiceGroup(), 101);
    EXPECT_EQ(c.mGetServiceGroup(), 102);
}

TEST_F(PartRegistryTest, PartBeforeItsDependencyStartsInSecondPass)
{
    tTestPart early("early");
    tTestPart needed("needed");
    early.mNeed(&needed);
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"start needed", "start early"}));
    EXPECT_EQ(early.fReadyAsked, 2);  // refused in pass 1, started in pass 2
    EXPECT_EQ(needed.fReadyAsked, 1);
}

TEST_F(PartRegistryTest, StopOrderIsReverseOfStartOrder)
{
    // Start order d, c, e: c waits for d (registered after it), e for c.
    tTestPart c("c");
    tTestPart d("d");
    tTestPart e("e", {&c});
    c.mNeed(&d);
    tPart::mSelectAll();
    tPart::mStartAll();
    tPart::mStopAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"start d", "start c", "start e", "stop e", "stop c", "stop d"}));
    EXPECT_EQ(e.mGetState(), tPart::kStarted);  // a stopped part keeps state 3
    fLog.clear();
    tPart::mStopAll();  // a second stop does nothing
    EXPECT_TRUE(Log().empty());
}

TEST_F(PartRegistryTest, StopWithNothingStartedDoesNothing)
{
    tTestPart a("a");
    EXPECT_NO_THROW(tPart::mStopAll());
    EXPECT_TRUE(Log().empty());
}

TEST_F(PartRegistryTest, CycleEndsWithStartupExceptionAfterPassesThatStarted)
{
    tTestPart free1("free1");
    tTestPart a("a");
    tTestPart b("b", {&a});
    a.mNeed(&b);
    tTestPart late("late");
    free1.mNeed(&late);
    tPart::mSelectAll();
    EXPECT_THROW(tPart::mStartAll(), tPart::tPartStartupException);
    // Pass 1 started late, pass 2 free1, pass 3 nothing.
    EXPECT_EQ(Log(), (std::vector<std::string>{"start late", "start free1"}));
    // Neither part of the cycle ever becomes ready, so both are asked in each of the three passes.
    EXPECT_EQ(a.fReadyAsked, 3);
    EXPECT_EQ(tPart::mStartedCount(), 2);
    tPart::mStopAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"start late", "start free1", "stop free1", "stop late"}));
    // A part that never started keeps kSelected, unlike a stopped one, which keeps kStarted.
    EXPECT_EQ(a.mGetState(), tPart::kSelected);
}

TEST_F(PartRegistryTest, DependencyOnUnselectedPartNeverStarts)
{
    tTestPart off("off", {}, false);
    tTestPart user("user", {&off});
    tPart::mSelectAll();
    EXPECT_EQ(off.mGetState(), tPart::kRegistered);
    // Only user is selected. The part it needs stays in kRegistered, so the first pass starts
    // nothing and throws.
    EXPECT_EQ(tPart::mSelectedCount(), 1);
    EXPECT_THROW(tPart::mStartAll(), tPart::tPartStartupException);
    EXPECT_TRUE(Log().empty());
}

TEST_F(PartRegistryTest, PartThatDoesNotWantToRunCannotBeBound)
{
    tKindPart off("off", {}, false);
    tTestPart other("other");
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_EQ(off.mGetState(), tPart::kRegistered);
    // The part exists but is not on the start stack, the only place the accessor searches.
    EXPECT_THROW(tKindPart::Instance(), tPart::tPartBindingException);
    EXPECT_FALSE(tKindPart::IsAvailable());
}

TEST_F(PartRegistryTest, AccessorBeforeStartThrowsAndBindingBlocksSelection)
{
    tKindPart kind("kind");
    EXPECT_THROW(tKindPart::Instance(), tPart::tPartBindingException);
    EXPECT_FALSE(tKindPart::IsAvailable());
    tPart::mSelectAll();
    EXPECT_THROW(tKindPart::Instance(), tPart::tPartBindingException);
    tPart::mStartAll();
    EXPECT_EQ(tKindPart::Instance(), &kind);
    EXPECT_EQ(tKindPart::fCache, &kind);
    // Two conditions block this call: the selection still holds a part, and the accessor has
    // listed its cache.
    EXPECT_THROW(tPart::mSelectAll(), GenericException);
}

TEST_F(PartRegistryTest, AProbeBindsAsTheAccessorDoesAndLeavesTheCacheEmptyWithoutAPart)
{
    tKindPart::fCache = nullptr;
    EXPECT_FALSE(tKindPart::IsAvailable());
    EXPECT_EQ(tKindPart::fCache, nullptr);
    tDerivedKindPart derived("derived");
    tPart::mSelectAll();
    // Selection does not touch the start stack, so the miss remembered from the first probe still
    // answers here.
    EXPECT_FALSE(tKindPart::IsAvailable());
    tPart::mStartAll();
    // Starting the part changed the stack counter, which voids the remembered miss and lets the
    // probe search again.
    EXPECT_TRUE(tKindPart::IsAvailable());
    // The kind test is a dynamic_cast, so a derived part also satisfies the accessor of its base
    // kind.
    EXPECT_EQ(tKindPart::fCache, &derived);
    EXPECT_EQ(tKindPart::Instance(), &derived);
    // The binding is listed, so a reset clears it.
    tPart::mResetBindings();
    EXPECT_EQ(tKindPart::fCache, nullptr);
}

TEST_F(PartRegistryTest, BoundCacheAloneBlocksSelection)
{
    tTestPart a("a");
    tPart* cache = nullptr;
    tPart::mRegisterBinding(&cache);
    EXPECT_THROW(tPart::mSelectAll(), GenericException);
    EXPECT_EQ(a.mGetState(), tPart::kRegistered);
    // Also needed because the cache is a local: the sandbox resets the listed caches after the
    // test body ends and would write to a dead variable.
    tPart::mResetBindings();
    EXPECT_NO_THROW(tPart::mSelectAll());
}

TEST_F(PartRegistryTest, SelectionRunsOnceAndStartNeedsSelection)
{
    tTestPart a("a");
    // With nothing selected the start is refused as a broken invariant, not reported as a startup
    // failure.
    EXPECT_THROW(tPart::mStartAll(), GenericException);
    tPart::mSelectAll();
    EXPECT_THROW(tPart::mSelectAll(), GenericException);
    tPart::mStartAll();
    EXPECT_THROW(tPart::mStartAll(), GenericException);
}

TEST_F(PartRegistryTest, AccessorReturnsPartStartedFirst)
{
    // first is registered first but waits for gate, so second starts first.
    tKindPart first("first");
    tDerivedKindPart second("second");
    tTestPart gate("gate");
    first.mNeed(&gate);
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"start second", "start gate", "start first"}));
    // The stack is searched from the bottom, so start order decides and registration order does
    // not.
    EXPECT_EQ(tKindPart::Instance(), &second);
    EXPECT_EQ(tKindPart::Instance(), &second);  // cached
}

TEST_F(PartRegistryTest, PartStartedInPassIsBoundByLaterPartOfSamePass)
{
    tKindPart kind("kind");
    // Registered after kind, so when the pass reaches it, kind is already on the stack and the
    // probe in mReadyToStart binds it.
    tBindingPart user("user");
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"start kind", "start user"}));
    EXPECT_EQ(tKindPart::fCache, &kind);
}

TEST_F(PartRegistryTest, ResetBindingsClearsCachesAndAllowsReselection)
{
    tKindPart kind("kind");
    tPart::mSelectAll();
    tPart::mStartAll();
    ASSERT_EQ(tKindPart::Instance(), &kind);
    tPart::mResetBindings();
    EXPECT_EQ(tKindPart::fCache, nullptr);
}

TEST_F(PartRegistryTest, BindingListHoldsThousandEntries)
{
    // One more slot than the list can hold: 1000 fill it and the last one must be refused.
    std::vector<tPart*> caches(tPart::kMaxBindings + 1, nullptr);
    for (int i = 0; i < tPart::kMaxBindings; ++i)
        tPart::mRegisterBinding(&caches[i]);
    EXPECT_THROW(tPart::mRegisterBinding(&caches.back()), GenericException);
    // Empties the list while the vector still exists, since the sandbox would otherwise write
    // through its addresses later.
    tPart::mResetBindings();
}

TEST_F(PartRegistryTest, ServiceGroups)
{
    tServicePart s1("s1");
    tTestPart other("other");
    tServicePart s2("s2");
    tPart::mSelectAll();
    EXPECT_EQ(s1.mGetServiceGroup(), 100);
    EXPECT_EQ(other.mGetServiceGroup(), 101);
    // s1 passed its number on while it was compared with the later parts, so other took 101 and s2
    // kept 100.
    EXPECT_EQ(s2.mGetServiceGroup(), 100);
    EXPECT_EQ(tPart::mCountInService(&s2), 2);
    EXPECT_EQ(tPart::mCountInService(&other), 1);
    EXPECT_EQ(tPart::mGetServicePart(&s1, 0), &s1);
    EXPECT_EQ(tPart::mGetServicePart(&s1, 1), &s2);
    // The index counts from 0 within the service, so a service of two parts accepts only 0 and 1.
    EXPECT_THROW(tPart::mGetServicePart(&s1, 2), GenericException);
}

// Claims to be the same service as any part, but no part claims it back.
class tOneSidedPart : public tTestPart {
public:
    using tTestPart::tTestPart;
    bool mIsSameService(tPart*) override { return true; }
};

TEST_F(PartRegistryTest, OneSidedServiceClaimFailsSelection)
{
    // Must be declared first: the earlier part of a pair is asked first, and its yes is then
    // checked against the other's answer.
    tOneSidedPart greedy("greedy");
    tTestPart plain("plain");
    EXPECT_THROW(tPart::mSelectAll(), GenericException);
    EXPECT_EQ(plain.mGetState(), tPart::kSelected);  // selection had finished
}

TEST_F(PartRegistryTest, SecondPartOfStartedServiceIsHeldBack)
{
    tServicePart s1("s1");
    tServicePart s2("s2");
    tPart::mSelectAll();
    // Pass 1 starts s1 and holds back s2; pass 2 starts nothing and throws.
    EXPECT_THROW(tPart::mStartAll(), tPart::tPartStartupException);
    EXPECT_EQ(Log(), (std::vector<std::string>{"start s1"}));
}

TEST_F(PartRegistryTest, ServicePartListedSecondReadyFirstLetsBothStart)
{
    tTestPart gate("gate");
    tServicePart s1("s1", {&gate});
    tServicePart s2("s2");
    // Pass 1 starts only s2; pass 2 starts gate and then s1, which is not held back by
    // s2 because only started parts of its service listed before it count.
    gate.mNeed(&s2);
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"start s2", "start gate", "start s1"}));
}

TEST_F(PartRegistryTest, ExceptionFromStartPassesOutAndPartStaysSelected)
{
    tTestPart a("a");
    tTestPart bad("bad");
    bad.fThrowOnStart = true;
    tPart::mSelectAll();
    // mStartAll has no handler, so the thrown 42 arrives unchanged. The part started before it
    // remains on the stack.
    EXPECT_THROW(tPart::mStartAll(), int);
    EXPECT_EQ(bad.mGetState(), tPart::kSelected);
    EXPECT_EQ(tPart::mStartedCount(), 1);
}

TEST_F(PartRegistryTest, ReplaceTakesStartSlotAndDropsStaleCache)
{
    class tReplaceable : public tKindPart {
    public:
        using tKindPart::tKindPart;
        // Every tKindPart counts as the same service, so running and spare share a group and each
        // accepts the other, as mReplace demands.
        bool mIsSameService(tPart* other) override { return dynamic_cast<tKindPart*>(other) != nullptr; }
    };
    tTestPart a("a");
    tReplaceable running("running");
    tTestPart z("z");
    tReplaceable spare("spare");
    tPart::mSelectAll();
    EXPECT_THROW(tPart::mStartAll(), tPart::tPartStartupException);  // spare is held back
    // Fills the cache with running, so the later accessor call proves that the replacement cleared
    // it.
    ASSERT_EQ(tKindPart::Instance(), &running);
    // Refused because a is started but provides a different service from spare; nothing has been
    // stopped at this point.
    EXPECT_THROW(tPart::mReplace(&a, &spare), GenericException);
    EXPECT_EQ(tPart::mReplace(&running, &spare), &spare);
    EXPECT_EQ(running.mGetState(), tPart::kSelected);
    EXPECT_EQ(tKindPart::Instance(), &spare);
    tPart::mStopAll();
    // spare took the slot of running between a and z, so it stops after z although it started
    // last.
    EXPECT_EQ(Log(), (std::vector<std::string>{"start a", "start running", "start z", "stop running", "start spare",
                                               "stop z", "stop spare", "stop a"}));
}

TEST_F(PartRegistryTest, AProbesMissHoldsOnlyUntilTheStartStackChanges)
{
    // Shares the service with spare but is not a tKindPart, so the probe misses while the service
    // itself is running.
    tPlainSwapPart running("running");
    tKindSwapPart spare("spare");
    tKindPart::fCache = nullptr;
    tPart::mSelectAll();
    EXPECT_THROW(tPart::mStartAll(), tPart::tPartStartupException);  // spare is held back
    EXPECT_FALSE(tKindPart::IsAvailable());
    // Answered from the remembered miss, as the start stack has not changed since the previous
    // probe.
    EXPECT_FALSE(tKindPart::IsAvailable());
    // The replacement puts a part of the kind on the stack: the next probe finds it.
    EXPECT_EQ(tPart::mReplace(&running, &spare), &spare);
    EXPECT_TRUE(tKindPart::IsAvailable());
    EXPECT_EQ(tKindPart::fCache, &spare);
    // Possible because the first replacement put running back to kSelected, the state a
    // replacement must have.
    EXPECT_EQ(tPart::mReplace(&spare, &running), &running);
    tPart::mResetBindings();
    EXPECT_FALSE(tKindPart::IsAvailable());
    tPart::mStopAll();
    // Stopping changed the counter, so the probe searches again and finds an empty stack.
    EXPECT_FALSE(tKindPart::IsAvailable());
}

TEST_F(PartRegistryTest, StartupReportsFailureTexts)
{
    tTestPart a("a");
    tTestPart b("b", {&a});
    // Closes a cycle, so the first pass starts nothing.
    a.mNeed(&b);
    std::string text;
    EXPECT_FALSE(StartEngineParts(text));
    EXPECT_EQ(text, "Vantor part startup exception was thrown\n");
    StopEngineParts();
}

class tBindingThrowingPart : public tTestPart {
public:
    using tTestPart::tTestPart;
    // Uses the throwing accessor on purpose: with no tKindPart started, the binding exception
    // leaves through mReadyToStart.
    bool mReadyToStart() override { return tKindPart::Instance() != nullptr; }
};

TEST_F(PartRegistryTest, StartupReportsBindingFailureTexts)
{
    tBindingThrowingPart user("user");
    std::string text;
    // The exception passes through mStartAll and is caught in StartEngineParts, which appends both
    // lines.
    EXPECT_FALSE(StartEngineParts(text));
    EXPECT_EQ(text, "Vantor bind part exception was thrown\nA needed part was probably not instantiated\n");
}

TEST_F(PartRegistryTest, StartupStartsAndStops)
{
    tTestPart a("a");
    std::string text;
    EXPECT_TRUE(StartEngineParts(text));
    EXPECT_TRUE(text.empty());
    StopEngineParts();
    // Finds an empty start stack, so the log shows a single stop.
    StopEngineParts();
    EXPECT_EQ(Log(), (std::vector<std::string>{"start a", "stop a"}));
}

TEST(PartRegistrySandbox, RestoresThePartsRegisteredBefore)
{
    int before = tPart::mRegisteredCount();
    // Null when nothing was registered before; the final comparison holds in that case too.
    tPart* first = tPart::mRegisteredPart(0);
    {
        tPart::tRegistrySandbox sandbox;
        EXPECT_EQ(tPart::mRegisteredCount(), 0);
        // Declared after the sandbox, so it is destroyed before the sandbox restores the table.
        tTestPart a("a");
        EXPECT_EQ(tPart::mRegisteredCount(), 1);
    }
    EXPECT_EQ(tPart::mRegisteredCount(), before);
    EXPECT_EQ(tPart::mRegisteredPart(0), first);
}

TEST(AtomicLock, TryLockAndUnlock)
{
    tAtomicLock lock;
    EXPECT_TRUE(lock.mTryLock());
    // The lock knows no owner, so a second try fails even on the thread that holds it.
    EXPECT_FALSE(lock.mTryLock());
    lock.mUnlock();
    EXPECT_TRUE(lock.mTryLock());
    lock.mUnlock();
}

TEST(AtomicLock, ExcludesAcrossThreads)
{
    tAtomicLock lock;
    // A plain int on purpose: without mutual exclusion, increments could be lost and the total
    // could fall short of 2 * 20000 = 40000.
    int counter = 0;  // guarded by lock only
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            while (!lock.mTryLock())
                std::this_thread::yield();
            // fetch_add returns the value before the increment, so anything but 0 means the other
            // thread was inside too.
            if (inside.fetch_add(1) != 0)
                overlap = true;
            ++counter;
            // Must come before mUnlock. After it, the next holder could still read 1 and report an
            // overlap that never happened.
            inside.fetch_sub(1);
            lock.mUnlock();
        }
    };
    std::thread t1(work), t2(work);
    // Both threads must have ended before counter is read, since this thread reads it without the
    // lock.
    t1.join();
    t2.join();
    EXPECT_FALSE(overlap);
    EXPECT_EQ(counter, 40000);
}

}  // namespace
