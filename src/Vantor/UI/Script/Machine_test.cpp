/*
 * Runs short assembled scripts through the script machine and checks what they leave behind:
 * global variables, trace text, the next context id and the count of waiting contexts. Where a
 * script would reach the scene or a media part, a fake records the arguments and keeps the
 * callback. A test then calls that callback itself to end the wait, just as it moves the fake
 * clock to end a sleep. The fakes are reached through global pointers, so each test that needs one
 * installs it before Run, and TearDown clears the pointers again.
 */
#include "Vantor/UI/Script/Machine.h"

#include "Vantor/UI/Core/AssetSource.h"
#include "Vantor/UI/Script/Media.h"
#include "Vantor/UI/Script/OldCastTestSupport.h"
#include "Vantor/UI/Script/ScriptHooks.h"
#include "Vantor/UI/Script/ScriptTestSupport.h"
#include "Vantor/UI/Stage/EvtMgr.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using nScriptTest::ScriptTest;
using nScriptTest::tOwner;

namespace {

using nScriptTest::tOldCast;

// Creates no objects and answers every transition with 0, the answer for "started", so the script
// that asked for it waits until the test calls the recorded callback.
class tFakeScene : public tScriptScene {
public:
    tObjBase* mFindOrCreate(int32_t, tObjBase*) override { return nullptr; }
    tObjBase* mCreateObject(int32_t, tObjBase*) override { return nullptr; }
    void mClose(tObjBase*) override {}
    void mClearExcept(tObjBase*) override {}
    void mClear(tObjBase*) override {}
    int32_t mTransition(const std::vector<tObjBase*>& out, const std::vector<int32_t>& in, uint32_t mode, uint32_t c,
                        uint32_t b, uint32_t a, tScriptCallBack callback, uint32_t objectId,
                        uint32_t contextId) override
    {
        fOut = out;
        fIn = in;
        fMode = mode;
        // Kept in the order of the call, which is bucket size, pixels per step, duration: {0, 0,
        // 40} means a duration of 40.
        fWords = {c, b, a};
        fCallBack = callback;
        fObjectId = objectId;
        fContextId = contextId;
        return 0;
    }
    void mRequestQuit() override {}
    bool mIsScene(const tObjBase*) const override { return false; }

    std::vector<tObjBase*> fOut;
    std::vector<int32_t> fIn;
    uint32_t fMode = 0;
    std::vector<uint32_t> fWords;
    tScriptCallBack fCallBack = nullptr;
    uint32_t fObjectId = 0;
    uint32_t fContextId = 0;
};

// Plays nothing; it keeps the start triples and the last registered wait so that a test can check
// them and fire the callback.
class tFakePlayer : public tMediaPlayer {
public:
    void mStart(const tMediaTriple& a, const tMediaTriple& b) override
    {
        fA = a;
        fB = b;
        fStarted = true;
    }
    void mPause() override {}
    void mContinue() override {}
    void mRegisterCompletion(int32_t p1, int32_t p2, int32_t p3, uint32_t objectId, uint32_t contextId,
                             tMediaCallBack callback) override
    {
        // The three wait parameters come first, then the object id at index 3 and the context id
        // at index 4.
        fWait = {p1, p2, p3, static_cast<int32_t>(objectId), static_cast<int32_t>(contextId)};
        fCallBack = callback;
    }
    tMediaTriple fA;
    tMediaTriple fB;
    bool fStarted = false;
    std::vector<int32_t> fWait;
    tMediaCallBack fCallBack = nullptr;
};

// Owns the one player it hands out, so the pointer it returns is valid until the player is
// destroyed, replaced by the next mCreatePlayer, or the fake itself goes.
class tFakeMedia : public tMediaPart {
public:
    tMediaPlayer* mCreatePlayer(const tString&, const tRect16& area) override
    {
        fArea = area;
        fPlayer = std::make_unique<tFakePlayer>();
        return fPlayer.get();
    }
    void mDestroyPlayer(tMediaPlayer* player) override
    {
        if (player == fPlayer.get())
            fPlayer.reset();
    }
    std::unique_ptr<tFakePlayer> fPlayer;
    tRect16 fArea;
};

class MachineTest : public ScriptTest {
protected:
    // The fakes are locals of the test bodies and are gone by now, so the globals that point to
    // them are cleared before the base stops the parts. SetMediaPart only drops its pointers and
    // does not touch the old player.
    void TearDown() override
    {
        SetScriptScene(nullptr);
        SetMediaPart(nullptr);
        SetUIAssetSource(fPreviousAssets);
        ScriptTest::TearDown();
    }
    // The global cast manager's, put back for the tests that follow in this process.
    tUIAssetSource* fPreviousAssets = GetUIAssetSource();
};

// The next id shows whether a context was made. Event 1 lies within the table but has no entry,
// and event 5 is above the highest, 4, so the id stays 1; event 0 has an entry and takes id 1,
// which leaves 2.
TEST_F(MachineTest, AnEventWithoutEntryOrAboveTheHighestRunsNothing)
{
    Run(".highest 4\n.event 0 s\n.var i int\ns: var i\npush 1\nstore\nend", 1);
    EXPECT_EQ(fOwner.fMachine.mGetNextId(), 1u);
    fOwner.mRunScriptEvent(5, 0);
    EXPECT_EQ(fOwner.fMachine.mGetNextId(), 1u);
    fOwner.mRunScriptEvent(0, 0);
    EXPECT_EQ(fOwner.fMachine.mGetNextId(), 2u);
    EXPECT_EQ(Integer("i"), 1);
}

// Nine offsets cover events 0 to 8. Event 8 runs and takes id 1; event 9 is outside the table, so
// the next id stays 2.
TEST_F(MachineTest, OldCastsUseNineOffsetsAndInlineNames)
{
    tOldCast cast;
    SetUIAssetSource(&cast);
    Run(".version 152\n.event 8 s\ns: say \"old\"\nend", 8);
    EXPECT_NE(fTrace.mText().find("old"), std::string::npos) << fTrace.mText();
    fOwner.mRunScriptEvent(9, 0);
    EXPECT_EQ(fOwner.fMachine.mGetNextId(), 2u);
}

TEST_F(MachineTest, ASleepOfZeroOrLessGoesOnAtOnce)
{
    for (const char* count : {"0", "-5"}) {
        Run(std::string(".event 0 s\n.var i int\ns: push ") + count + "\nsleep\nvar i\npush 3\nstore\nend");
        EXPECT_EQ(Integer("i"), 3) << count;
        EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 0u);
    }
}

// The sleep starts at time 0, so 250 gives a wake time of 250: a tick at 249 is too early and one
// at 260 resumes. The 7 pushed before the sleep is dropped with the rest of the stack, so a script
// cannot carry values on the stack across a sleep.
TEST_F(MachineTest, ASleepResumesAtTheFirstTickAtOrAfterItsTimeWithAnEmptyStack)
{
    Run(".event 0 s\n.var i int\ns: push 7\npush 250\nsleep\nvar i\npush 1\nstore\nend");
    ASSERT_EQ(fOwner.fMachine.mGetContextCount(), 1u);
    tInterpreter* context = fOwner.fMachine.mGetContext(1);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->mGetWakeTime(), 250u);
    EXPECT_EQ(context->mGetStackDepth(), tInterpreter::kFirstWord);
    nScriptTest::FakeNow() = 249;
    fOwner.fMachine.mResumeTimedScripts(&fOwner);
    EXPECT_EQ(Integer("i"), 0);
    nScriptTest::FakeNow() = 260;
    fOwner.fMachine.mResumeTimedScripts(&fOwner);
    EXPECT_EQ(Integer("i"), 1);
    EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 0u);
}

// Object 1 of a script event is the name and object 4 the target. Aimed at fOwner, the event is
// refused by the other machine although that one knows "Ping". Without a target the stage offers
// it around: fOwner has only "Other", so it reaches the other object, which stores 6.
TEST_F(MachineTest, ScriptEventsGoToTheirTargetOrToTheFirstMachineThatKnowsTheName)
{
    tOwner other(6);
    fStage.mAddChild(&other);
    other.fMachine.mLoadScript(nScriptTest::Assemble(".entry \"Ping\" p\n.var i int\np: var i\npush 6\nstore\nend"));
    fOwner.fMachine.mLoadScript(nScriptTest::Assemble(".entry \"Other\" p\np: end"));

    tUIEvent event;
    event.mSetType(nUIEvent::kScriptEvent);
    tString name("Ping");
    event.mSetObject(1, &name);
    event.mSetObject(4, &fOwner);
    EXPECT_FALSE(other.fMachine.mHandleScriptEvent(&other, event));
    EXPECT_EQ(Integer("i"), 0);

    event.mSetObject(4, nullptr);
    EXPECT_TRUE(fStage.mHandleEvent(event));
    EXPECT_EQ(Integer("i"), 6);
}

TEST_F(MachineTest, ASentEventRunsTheTargetsNamedEntry)
{
    tOwner other(6);
    fStage.mAddChild(&other);
    other.fMachine.mLoadScript(nScriptTest::Assemble(".entry \"Show\" p\n.var i int\np: var i\npush 9\nstore\nend"));
    // Empties the queue so that the first event fetched below is the one this script sends.
    GetEvtMgr().mReset();
    // The send only queues the event; nothing runs in the other object until the test hands the
    // event to the stage.
    Run(".event 0 s\ns: str \"Show\"\nsend 0\nend");
    tUIEvent event;
    ASSERT_TRUE(GetEvtMgr().mGetEvent(event));
    EXPECT_TRUE(fStage.mHandleEvent(event));
    GetEvtMgr().mReleaseEvent(event);
    EXPECT_EQ(Integer("i"), 9);
}

// The 40 pushed by the script arrives as the duration, and the scene is given the waiting owner's
// id, 5. The variable stays 0 while the context waits.
TEST_F(MachineTest, ATransitionSuspendsUntilTheCallBack)
{
    tFakeScene scene;
    SetScriptScene(&scene);
    tOwner leaving(7);
    fStage.mAddChild(&leaving);
    Run(".event 0 s\n.var i int\ns: member 7\nmemberid 7\npush 40\ntransition 0x21, 1, 1\nvar i\npush 2\nstore\nend");
    ASSERT_EQ(fOwner.fMachine.mGetContextCount(), 1u);
    EXPECT_EQ(scene.fIn, std::vector<int32_t>{7});
    EXPECT_EQ(scene.fOut, std::vector<tObjBase*>{&leaving});
    EXPECT_EQ(scene.fMode, 1u);
    EXPECT_EQ(scene.fWords, (std::vector<uint32_t>{0, 0, 40}));
    EXPECT_EQ(scene.fObjectId, 5u);
    EXPECT_EQ(Integer("i"), 0);
    // Does what a real scene does at the end of a transition. The two ids find the owner on the
    // stage and its waiting context, which goes on after the transition instruction and stores 2.
    scene.fCallBack(scene.fObjectId, scene.fContextId);
    EXPECT_EQ(Integer("i"), 2);
    EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 0u);
}

// There is nobody to call back, so waiting would never end; the script must run through to its end
// in the same call.
TEST_F(MachineTest, WithoutASceneATransitionGoesOnAtOnce)
{
    Run(".event 0 s\n.var i int\ns: transin 0, 0\nvar i\npush 2\nstore\nend");
    EXPECT_EQ(Integer("i"), 2);
}

TEST_F(MachineTest, ACallBackForAMissingObjectIsReported)
{
    ScriptCallBack(99, 1);
    EXPECT_NE(fTrace.mText().find("CallBack: object 99 not found\n"), std::string::npos) << fTrace.mText();
}

// The context is new and has never been suspended, so there is no place to go on from: it reports
// once and answers finished.
TEST_F(MachineTest, AResumeOfAContextThatIsNotResumableIsBad)
{
    tInterpreter context(&fOwner, nullptr, 153);
    const tScriptResult result = context.mResume();
    EXPECT_EQ(result.fKind, tScriptResult::kFinished);
    EXPECT_EQ(Count(fTrace.mText(), "BAD RESUME\n"), 1u);
}

// The failed open must neither suspend nor end the script; the variable set after it proves that
// it went on.
TEST_F(MachineTest, AMediaFileWithoutAMediaPartGivesNoPlayerAndTheScriptGoesOn)
{
    Run(".event 0 s\n.var i int\ns: str \"intro.mpg\"\nopen 8\nvar i\npush 4\nstore\nend");
    EXPECT_EQ(Integer("i"), 4);
    EXPECT_EQ(GetCurrentMediaPlayer(), nullptr);
    EXPECT_EQ(fOwner.fMachine.mGetPlayer(), nullptr);
    EXPECT_EQ(Count(fTrace.mText(), "no media part to play 'intro.mpg'\n"), 1u) << fTrace.mText();
}

// Event 0 opens the file and ends. The start of the player brings event 8, whose context is the
// one left waiting. No object is given for the picture, so the player gets the default area of
// OpenFileByExtension.
TEST_F(MachineTest, AStartedMediaFileRunsEventEightWhichWaitsOnThePlayer)
{
    tFakeMedia media;
    SetMediaPart(&media);
    Run(".event 0 s\n.event 8 m\n.var i int\n"
        "s: str \"intro.mpg\"\npush 1\npush 2\npush 3\nopen 12\nend\n"
        "m: push 10\npush 20\npush 30\nwaitmedia\nvar i\npush 8\nstore\nend");
    ASSERT_NE(media.fPlayer, nullptr);
    EXPECT_TRUE(media.fPlayer->fStarted);
    EXPECT_EQ(media.fArea, (tRect16{112, 60, 432, 300}));
    EXPECT_EQ(media.fPlayer->fB.fWords[0], 2);  // third, first, second
    EXPECT_EQ(media.fPlayer->fB.fWords[1], 1);
    EXPECT_EQ(media.fPlayer->fB.fWords[2], 3);
    ASSERT_EQ(media.fPlayer->fWait.size(), 5u);
    // Pushed as 10, 20, 30 and received as 20, 10, 30: the first two change places, as they do in
    // the start triple above.
    EXPECT_EQ(media.fPlayer->fWait[0], 20);
    EXPECT_EQ(media.fPlayer->fWait[1], 10);
    EXPECT_EQ(media.fPlayer->fWait[2], 30);
    EXPECT_EQ(media.fPlayer->fWait[3], 5);
    EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 1u);
    // Passes the owner's id and the recorded context id, which is how the media callback finds the
    // context to resume.
    media.fPlayer->fCallBack(0, 5, static_cast<uint32_t>(media.fPlayer->fWait[4]));
    EXPECT_EQ(Integer("i"), 8);
    EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 0u);
}

}  // namespace

namespace {

// Event 0 and entry "A" share one label, and each run sends "A" to itself and waits for that run
// to return. The limit refuses the innermost run once; the outer ones then run to their end, so no
// context is left.
TEST_F(MachineTest, AScriptThatSendsItselfEventsStopsAtTheNestingLimit)
{
    Run(".event 0 s\n.entry \"A\" s\ns: str \"A\"\nmy\nsendto 0\nend");
    EXPECT_EQ(Count(fTrace.mText(), "script runs nested too deeply"), 1u);
    EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 0u);
}

// Sets the step bound of the interpreter for its lifetime.
class tStepLimit {
public:
    explicit tStepLimit(uint32_t steps) { tInterpreter::SetStepLimit(steps); }
    ~tStepLimit() { tInterpreter::SetStepLimit(0); }
    tStepLimit(const tStepLimit&) = delete;
    tStepLimit& operator=(const tStepLimit&) = delete;
};

// At 7 steps a round, 7000 steps allow at most 1000 rounds over all nested runs together. A bound
// for each run alone would let the total grow with the nesting depth and break the upper check.
TEST_F(MachineTest, TheStepLimitBoundsOneDispatchWithTheRunsItStartsAndIsReportedOnce)
{
    // Each run sends itself the event once (3 steps), then counts for ever (7 steps a
    // round): 64 nested runs, each stopped only by the bound.
    constexpr uint32_t kLimit = 7000;
    const tStepLimit limit(kLimit);
    Run(".event 0 s\n.entry \"A\" s\n.var i int\n"
        "s: str \"A\"\nmy\nsendto 0\n"
        "l: var i\nvar i\nload\npush 1\nadd\nstore\njmp l");
    EXPECT_EQ(Count(fTrace.mText(), "script runs nested too deeply"), 1u);
    EXPECT_EQ(Count(fTrace.mText(), "script step limit reached"), 1u) << fTrace.mText();
    const int32_t rounds = Integer("i");
    EXPECT_GT(rounds, 0);
    EXPECT_LE(rounds, static_cast<int32_t>(kLimit / 7));
    EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 0u);

    // The next dispatch has the whole bound again.
    fOwner.mRunScriptEvent(0, 0);
    EXPECT_EQ(Count(fTrace.mText(), "script step limit reached"), 2u);
    // The variable is global and keeps its value between dispatches, so exactly twice the rounds
    // means that the second dispatch got the same number of steps as the first.
    EXPECT_EQ(Integer("i"), 2 * rounds);
}

TEST_F(MachineTest, TheStepLimitBoundsAChainOfRunsThatQueueEachOther)
{
    // Each run of "A" counts once (7 steps) and queues "A" again: draining the queue would
    // never end without the chain carrying its steps from event to event.
    constexpr uint32_t kLimit = 700;
    const tStepLimit limit(kLimit);
    GetEvtMgr().mReset();
    Run(".event 0 s\n.entry \"A\" s\n.var i int\n"
        "s: var i\nvar i\nload\npush 1\nadd\nstore\nstr \"A\"\nsend 0\nend");
    // Run executed only event 0, which left one "A" in the queue. Draining it runs the chain until
    // its 700 steps are used, at most 100 rounds; the run that is stopped queues nothing more, so
    // the queue ends empty.
    fStage.mDispatchEvents();
    EXPECT_EQ(Count(fTrace.mText(), "script step limit reached"), 1u) << fTrace.mText();
    const int32_t rounds = Integer("i");
    EXPECT_GT(rounds, 1);
    EXPECT_LE(rounds, static_cast<int32_t>(kLimit / 7));
    EXPECT_EQ(GetEvtMgr().mGetCount(), 0);
    EXPECT_EQ(fOwner.fMachine.mGetContextCount(), 0u);

    // An event from outside a run starts a chain of its own with the whole bound.
    fOwner.mRunScriptEvent(0, 0);
    fStage.mDispatchEvents();
    EXPECT_EQ(Count(fTrace.mText(), "script step limit reached"), 2u);
    EXPECT_EQ(Integer("i"), 2 * rounds);
}

}  // namespace
