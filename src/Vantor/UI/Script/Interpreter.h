#pragma once
// tInterpreter: one running script context with its own operand stack of 1001 words, of
// which the first three are never used. A word holds an integer, an object, the address
// of a script variable's integer or text, or a text the stack owns; each word carries
// which of these it is, so that byte code cannot make the machine treat a number as a
// pointer. Integer operations compute 32-bit two's-complement values.
//
// Every push, pop, operand fetch, jump, entry and variable number is checked: a
// violation ends the run (kind 0) with one trace line. A division by zero pushes 0 with
// a trace line and the script goes on. Texts left on the stack when a run ends or
// suspends are deleted; every run and resume starts with an empty stack.
//
// Result kinds: 0 finished, 2 finished after starting a media file, 3 waiting for a
// media event, 4 suspended (sleeping until the wake time, or waiting for a callback).
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Script/ScriptCode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class tObjBase;
class tMediaPlayer;
class tNotifier;

struct tScriptResult {
    static constexpr int32_t kFinished = 0;
    static constexpr int32_t kStartedMedia = 2;
    static constexpr int32_t kWaitMedia = 3;
    static constexpr int32_t kSuspended = 4;

    int32_t fResumeOffset = 0;
    int32_t fKind = kFinished;
    int32_t fParameters[3] = {};
    tMediaPlayer* fPlayer = nullptr;
};

// A loaded script: the record and its code bytes, shared by the machine and the contexts
// started from it, so that a new load does not pull the code from under a running one.
struct tScriptImage {
    tScriptCode fScript;
    std::vector<uint8_t> fBytes;
};

class tInterpreter {
public:
    static constexpr int32_t kStackWords = 1001;
    static constexpr int32_t kFirstWord = 3;
    static constexpr int16_t kNewestVersion = 153;

    tInterpreter(tObjBase* owner, std::shared_ptr<tScriptImage> image, int16_t version);
    virtual ~tInterpreter();

    tScriptResult mRun(int32_t entry, int32_t parameter);
    tScriptResult mResume();
    void mSuspend();

    void mSetId(uint32_t id) { fId = id; }
    uint32_t mGetId() const { return fId; }
    uint32_t mGetWakeTime() const { return fWakeTime; }
    bool mIsResumable() const { return fResumable; }
    int32_t mGetStackDepth() const { return fSp; }

    // Test support (fuzzing): a run ends after this many operations (0: no limit),
    // counted over one event dispatch as a whole: the runs started from inside a run
    // share its count, and when it is spent they all end, the one that reached it
    // reporting "script step limit reached" on the trace channel.
    static void SetStepLimit(uint32_t steps);
    // The steps the runs in progress have taken in their chain (0 outside a run, at most
    // INT32_MAX): an event a run queues carries them to the runs it starts.
    static uint32_t ChainSteps();
    // For its lifetime an outermost run goes on counting from the steps of the chain it
    // continues (those its queued event carries).
    class tChain {
    public:
        explicit tChain(uint32_t steps);
        ~tChain();
        tChain(const tChain&) = delete;
        tChain& operator=(const tChain&) = delete;

    private:
        uint32_t fPrevious;
    };

    tInterpreter(const tInterpreter&) = delete;
    tInterpreter& operator=(const tInterpreter&) = delete;

private:
    enum class tTag : uint8_t { kInteger, kObject, kIntAddress, kTextAddress, kText };
    struct tWord {
        intptr_t fValue = 0;
        tTag fTag = tTag::kInteger;
    };
    // A word taken off the stack; a text still held is deleted with it.
    struct tPopped {
        tWord fWord;
        tPopped() = default;
        explicit tPopped(tWord word) : fWord(word) {}
        tPopped(tPopped&& other) noexcept : fWord(other.fWord) { other.fWord = tWord{}; }
        tPopped& operator=(tPopped&&) = delete;
        ~tPopped();
    };
    // Thrown inside a run to end it; the message goes to the trace channel.
    struct tFault {
        std::string fMessage;
    };

    bool mStep(int32_t op);
    // The ops on objects, scenes, events and files; false when the run ends or suspends.
    bool mObjectStep(int32_t op);
    [[noreturn]] void mFault(const char* format, int32_t value) const;

    // Stack.
    void mPush(tWord word);
    void mPushInt(int32_t value) { mPush({static_cast<intptr_t>(value), tTag::kInteger}); }
    void mPushObject(tObjBase* object);
    void mPushText(std::unique_ptr<tString> text);
    tPopped mPop();
    int32_t mPopInt();
    tObjBase* mPopObject();
    std::unique_ptr<tString> mPopText();
    int32_t mAsInt(tPopped& word) const;
    tObjBase* mAsObject(tPopped& word) const;
    std::unique_ptr<tString> mAsText(tPopped& word) const;
    void mClearStack();

    // Code.
    uint8_t mFetch8();
    int32_t mFetch16();
    uint32_t mFetch16u();
    int32_t mFetch32();
    tString mFetchText();
    void mJump(int32_t target);
    bool mIsOldCode() const { return fVersion <= 152; }
    // The name operand of the file and name ops: inline in old code, else popped.
    std::unique_ptr<tString> mNameOperand();

    // Operation groups.
    bool mStringOp(int32_t op, std::unique_ptr<tString> a, std::unique_ptr<tString> b);
    void mTypedOp(int32_t op);
    void mPropertyAccess(int32_t op);
    bool mObjectAccess(tObjBase* object, int32_t& op, const tString& property);
    bool mConnectorAccess(tNotifier* notifier, int32_t& op);
    void mForceMatch(int32_t type);
    void mConvert(int32_t op);
    void mSendEvent(int32_t op);
    void mDrive();
    void mTransition(int32_t op);
    void mOpenFile();
    void mFireAction();
    void mMoveInList(bool after);
    void mFindByName(bool object);
    void mWaitMedia();
    tScriptVarRef& mVariable(uint32_t number);

    uint32_t fId = 0;
    std::shared_ptr<tScriptImage> fImage;
    const uint8_t* fCode = nullptr;
    int32_t fCodeSize = 0;
    int16_t fVersion;
    bool fResumable = false;
    int32_t fResumePc = 0;
    tWord fStack[kStackWords];
    int32_t fSp = kFirstWord;
    tObjBase* fOwner;
    tScriptResult fResult;
    int32_t fEntry = 0;
    int32_t fPc = 0;
    uint32_t fWakeTime = 0;
};
