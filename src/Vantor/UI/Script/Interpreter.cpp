/*
 * Runs script byte code: mRun fetches one op after another and hands it to mStep, which does
 * arithmetic, variables, texts and jumps itself and passes the object ops to mObjectStep. A step
 * returning false ends the loop, and fResult tells whether the script finished or waits. A
 * violation throws tFault from however deep, and mRun turns it into a trace line and a finished
 * result. mSuspend saves the position that mResume later starts from. The step counters are
 * globals shared by all interpreters, since one run can start another.
 */
#include "Vantor/UI/Script/Interpreter.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Core/UIClock.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Script/ScriptText.h"
#include "Vantor/UI/Script/ScriptVariable.h"

#include <climits>
#include <cstdio>

namespace {
uint32_t gStepLimit = 0;
// The runs in progress and the steps taken since the outermost of them began: runs
// started from inside a run (events a script sends) share its steps, so the bound holds
// for one event dispatch as a whole. An outermost run that a queued event starts goes on
// from the steps of the runs that queued it (gChainStart), so the bound holds for the
// whole chain of runs one event starts.
int32_t gRunDepth = 0;
// Counted even when no limit is set, so it is 64 bits wide; 32 bits would wrap after 4294967296
// steps.
uint64_t gDispatchSteps = 0;
uint32_t gChainStart = 0;

// Marks a run in progress for the life of the object, so the depth falls again on every way out of
// mRun. Just the outermost run resets the step count; a nested one goes on counting.
class tRunDepth {
public:
    tRunDepth()
    {
        if (gRunDepth++ == 0)
            gDispatchSteps = gChainStart;
    }
    ~tRunDepth() { --gRunDepth; }
    tRunDepth(const tRunDepth&) = delete;
    tRunDepth& operator=(const tRunDepth&) = delete;
};
}  // namespace

void tInterpreter::SetStepLimit(uint32_t steps)
{
    gStepLimit = steps;
}

uint32_t tInterpreter::ChainSteps()
{
    if (gRunDepth == 0)
        return 0;
    // Clamped rather than cut: 3000000000 steps give 2147483647, where a narrowing conversion
    // could make a long chain look short.
    return gDispatchSteps >= INT32_MAX ? uint32_t{INT32_MAX} : static_cast<uint32_t>(gDispatchSteps);
}

// The start value is read when an outermost run begins, so the object must exist before that mRun
// call. The old value is kept so that chains can nest; they must end in reverse order.
tInterpreter::tChain::tChain(uint32_t steps) : fPrevious(gChainStart)
{
    gChainStart = steps;
}

tInterpreter::tChain::~tChain()
{
    gChainStart = fPrevious;
}

tInterpreter::tPopped::~tPopped()
{
    // A text is the one kind of word the stack owns. Objects and variable addresses are borrowed
    // and must not be deleted here.
    if (fWord.fTag == tTag::kText)
        delete reinterpret_cast<tString*>(fWord.fValue);
}

tInterpreter::tInterpreter(tObjBase* owner, std::shared_ptr<tScriptImage> image, int16_t version)
    : fImage(std::move(image)),
      fVersion(version),
      fOwner(owner)
{
    // fCode points into the image's bytes, which fImage keeps alive; the vector must not be
    // resized while an interpreter uses it. Without an image the size stays 0, and a run ends at
    // its first offset check.
    if (fImage) {
        fCode = fImage->fBytes.data();
        fCodeSize = static_cast<int32_t>(fImage->fBytes.size());
    }
}

tInterpreter::~tInterpreter()
{
    mClearStack();
}

// Must be called below mRun's try block, which is where tFault is caught. Unwinding destroys the
// popped words on the way, so their texts are freed. The format takes exactly one int, and longer
// messages are cut to the buffer.
void tInterpreter::mFault(const char* format, int32_t value) const
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    throw tFault{text};
}

// Stack ------------------------------------------------------------------------------

void tInterpreter::mPush(tWord word)
{
    // The word may own a text that no slot will hold, so it is wrapped in a tPopped to be deleted
    // when mFault throws. Slots 3 to 1000 are usable, 998 words.
    if (fSp >= kStackWords) {
        tPopped drop(word);
        mFault("script stack overflow at offset %d\n", fPc);
    }
    fStack[fSp++] = word;
}

void tInterpreter::mPushObject(tObjBase* object)
{
    mPush({reinterpret_cast<intptr_t>(object), tTag::kObject});
}

void tInterpreter::mPushText(std::unique_ptr<tString> text)
{
    // A null text becomes the integer 0, which mAsText turns back into null.
    if (!text) {
        mPushInt(0);
        return;
    }
    // Checked before release, so that the unique_ptr still owns the text if the fault is thrown.
    if (fSp >= kStackWords)
        mFault("script stack overflow at offset %d\n", fPc);
    fStack[fSp++] = {reinterpret_cast<intptr_t>(text.release()), tTag::kText};
}

tInterpreter::tPopped tInterpreter::mPop()
{
    if (fSp <= kFirstWord)
        mFault("script stack underflow at offset %d\n", fPc);
    // Ownership of a text passes to the returned tPopped. The slot keeps its old bits, but lies
    // above fSp and is not freed again.
    return tPopped(fStack[--fSp]);
}

int32_t tInterpreter::mAsInt(tPopped& word) const
{
    if (word.fWord.fTag == tTag::kInteger)
        return static_cast<int32_t>(word.fWord.fValue);
    // A pointer used as a number keeps telling null from not null.
    const auto low = static_cast<int32_t>(word.fWord.fValue);
    // A 64-bit pointer such as 0x100000000 has low bits of 0 and would read as null, so it gives
    // 1. The caller's tPopped still deletes a text that was used as a number.
    return low != 0 || word.fWord.fValue == 0 ? low : 1;
}

tObjBase* tInterpreter::mAsObject(tPopped& word) const
{
    if (word.fWord.fTag == tTag::kObject)
        return reinterpret_cast<tObjBase*>(word.fWord.fValue);
    // Integer 0 serves as the null object; another number, a text or an address ends the run.
    if (word.fWord.fTag == tTag::kInteger && word.fWord.fValue == 0)
        return nullptr;
    mFault("script word is not an object at offset %d\n", fPc);
}

std::unique_ptr<tString> tInterpreter::mAsText(tPopped& word) const
{
    if (word.fWord.fTag == tTag::kText) {
        std::unique_ptr<tString> text(reinterpret_cast<tString*>(word.fWord.fValue));
        // The word is blanked because the unique_ptr owns the text now; the tPopped would
        // otherwise delete it a second time.
        word.fWord = tWord{};
        return text;
    }
    if (word.fWord.fTag == tTag::kInteger && word.fWord.fValue == 0)
        return nullptr;
    mFault("script word is not a text at offset %d\n", fPc);
}

int32_t tInterpreter::mPopInt()
{
    tPopped word = mPop();
    return mAsInt(word);
}

tObjBase* tInterpreter::mPopObject()
{
    tPopped word = mPop();
    return mAsObject(word);
}

std::unique_ptr<tString> tInterpreter::mPopText()
{
    tPopped word = mPop();
    return mAsText(word);
}

void tInterpreter::mClearStack()
{
    // Each word passes through a tPopped, which frees the texts; setting fSp back alone would leak
    // them.
    while (fSp > kFirstWord)
        tPopped drop(fStack[--fSp]);
}

// Code -------------------------------------------------------------------------------

uint8_t tInterpreter::mFetch8()
{
    if (fPc < 0 || fPc >= fCodeSize)
        mFault("script operand runs past the end of the code at offset %d\n", fPc);
    return fCode[fPc++];
}

int32_t tInterpreter::mFetch16()
{
    // The cast extends the sign: bytes FF FE give -2. Jump targets are read this way too, so they
    // reach up to 32767.
    return static_cast<int16_t>(mFetch16u());
}

uint32_t tInterpreter::mFetch16u()
{
    // Subtracting from the size avoids the overflow that fPc + 2 could have, and the check comes
    // before the first byte is read.
    if (fPc < 0 || fCodeSize - fPc < 2)
        mFault("script operand runs past the end of the code at offset %d\n", fPc);
    const uint32_t value = uint32_t{fCode[fPc]} << 8 | fCode[fPc + 1];
    fPc += 2;
    return value;
}

int32_t tInterpreter::mFetch32()
{
    if (fPc < 0 || fCodeSize - fPc < 4)
        mFault("script operand runs past the end of the code at offset %d\n", fPc);
    // The bytes are widened to unsigned before the shift, so a first byte of 0x80 or more does not
    // shift into the sign of an int.
    const uint32_t value =
        uint32_t{fCode[fPc]} << 24 | uint32_t{fCode[fPc + 1]} << 16 | uint32_t{fCode[fPc + 2]} << 8 | fCode[fPc + 3];
    fPc += 4;
    return static_cast<int32_t>(value);
}

tString tInterpreter::mFetchText()
{
    const int32_t start = fPc;
    int32_t end = start;
    while (end < fCodeSize && fCode[end] != 0)
        ++end;
    if (start < 0 || end >= fCodeSize)
        mFault("script text runs past the end of the code at offset %d\n", start);
    // Steps over the closing zero, which the text leaves out. With "ab" at offset 19 the zero is
    // at 21, the length is 2 and the next op is at 22.
    fPc = end + 1;
    return tString(reinterpret_cast<const char*>(fCode + start), end - start);
}

void tInterpreter::mJump(int32_t target)
{
    // Targets count from the start of the code, entry table included, not from the jump itself.
    if (target < 0 || target >= fCodeSize)
        mFault("script jump to %d is outside the code\n", target);
    fPc = target;
}

std::unique_ptr<tString> tInterpreter::mNameOperand()
{
    // Old code yields a text, possibly empty. Newer code can yield null when the script pushed 0,
    // so callers must handle that.
    if (mIsOldCode())
        return std::make_unique<tString>(mFetchText());
    return mPopText();
}

tScriptVarRef& tInterpreter::mVariable(uint32_t number)
{
    auto& variables = fImage->fScript.fVariables;
    // Numbers start at 1, so 0 is refused and number 1 is element 0. fImage is not null here,
    // since without an image no op could have been fetched.
    if (number == 0 || number > variables.size())
        mFault("script variable %d is not in the script's list\n", static_cast<int32_t>(number));
    return variables[number - 1];
}

// Runs -------------------------------------------------------------------------------

tScriptResult tInterpreter::mRun(int32_t entry, int32_t parameter)
{
    // fResult outlives a run, so what the previous one reported is reset first.
    fResult.fResumeOffset = 0;
    fResult.fKind = tScriptResult::kFinished;
    fResult.fParameters[0] = 0;
    fResult.fPlayer = nullptr;
    fEntry = entry;
    // Added in 64 bits so that the sum cannot overflow. A start outside the 32-bit range becomes
    // -1, which the offset check in the loop reports.
    const int64_t start = int64_t{entry} + parameter;
    fPc = start < 0 || start > INT32_MAX ? -1 : static_cast<int32_t>(start);
    mClearStack();
    const tRunDepth depth;
    try {
        for (;;) {
            // With a limit of 100, a hundred ops run; the next check reports and moves the count
            // to 101, so the enclosing runs throw the empty fault and print nothing.
            if (gStepLimit != 0 && gDispatchSteps >= gStepLimit) {
                // Reported by the run that reaches the bound; the runs it was started
                // from end silently after it.
                if (gDispatchSteps++ == gStepLimit)
                    mFault("script step limit reached at offset %d\n", fPc);
                throw tFault{};
            }
            ++gDispatchSteps;
            // Also catches code that runs off its end without an end op.
            if (fPc < 0 || fPc >= fCodeSize)
                mFault("script offset %d is outside its code\n", fPc);
            if (!mStep(fCode[fPc++]))
                break;
        }
    } catch (const tFault& fault) {
        if (!fault.fMessage.empty())
            UITrace().mPrintf("%s", fault.fMessage.c_str());
        // Undoes what the script had set before the fault, such as a started media file or a
        // suspension, so the caller sees a finished run that cannot be resumed.
        fResult.fKind = tScriptResult::kFinished;
        fResult.fPlayer = nullptr;
        fResumable = false;
        fWakeTime = 0;
    }
    mClearStack();
    return fResult;
}

void tInterpreter::mSuspend()
{
    // fPc is already past the op and its operands, so the script resumes with the next op. This
    // alone does not stop the loop; the op must also return false.
    fResumePc = fPc;
    fResumable = true;
    fResult.fKind = tScriptResult::kSuspended;
}

tScriptResult tInterpreter::mResume()
{
    if (!fResumable) {
        UITrace().mPrintf("BAD RESUME\n");
        return tScriptResult{};
    }
    // The saved state is taken and cleared before mRun, because the script may suspend again
    // during that run and set it anew.
    const int32_t pc = fResumePc;
    fResumable = false;
    fResumePc = 0;
    fWakeTime = 0;
    return mRun(pc, 0);
}

// The op byte is already consumed, so fPc points at its first operand. Binary ops pop the right
// operand first: pushing 7, then 2, then op 0x01 gives 7 - 2 = 5.
bool tInterpreter::mStep(int32_t op)
{
    switch (op) {
    case 0x00: {
        const int32_t a = mPopInt();
        const int32_t b = mPopInt();
        // Unsigned arithmetic wraps, where signed overflow would be undefined: 2147483647 + 1
        // gives -2147483648.
        mPushInt(static_cast<int32_t>(uint32_t(b) + uint32_t(a)));
        break;
    }
    case 0x01: {
        const int32_t a = mPopInt();
        const int32_t b = mPopInt();
        mPushInt(static_cast<int32_t>(uint32_t(b) - uint32_t(a)));
        break;
    }
    case 0x02: {
        const int32_t a = mPopInt();
        const int32_t b = mPopInt();
        mPushInt(static_cast<int32_t>(uint32_t(b) * uint32_t(a)));
        break;
    }
    case 0x03: {
        const int32_t a = mPopInt();
        const int32_t b = mPopInt();
        if (a == 0) {
            UITrace().mPrintf("division by zero at offset %d\n", fPc - 1);
            mPushInt(0);
        } else {
            // INT32_MIN / -1 wraps as the 32-bit machine does.
            mPushInt(a == -1 ? static_cast<int32_t>(0u - uint32_t(b)) : b / a);
        }
        break;
    }
    case 0x04: {
        const int32_t a = mPopInt();
        const int32_t b = mPopInt();
        mPushInt(b == a);
        break;
    }
    case 0x05: {
        const int32_t a = mPopInt();
        const int32_t b = mPopInt();
        mPushInt(b < a);
        break;
    }
    case 0x06: {
        const int32_t a = mPopInt();
        const int32_t b = mPopInt();
        mPushInt(b > a);
        break;
    }
    case 0x07: {
        // Integer 0 stands for a missing variable: loading through it gives 0, and the store in
        // 0x09 is dropped.
        tPopped address = mPop();
        if (address.fWord.fTag == tTag::kIntAddress)
            mPushInt(*reinterpret_cast<int32_t*>(address.fWord.fValue));
        else if (address.fWord.fTag == tTag::kInteger && address.fWord.fValue == 0)
            mPushInt(0);
        else
            mFault("script word is not an integer address at offset %d\n", fPc);
        break;
    }
    case 0x08:
        mPushInt(mFetch16());
        break;
    case 0x09: {
        // The value lies above the address: variable 1, push 5 and this op set the variable to 5.
        const int32_t value = mPopInt();
        tPopped address = mPop();
        if (address.fWord.fTag == tTag::kIntAddress)
            *reinterpret_cast<int32_t*>(address.fWord.fValue) = value;
        else if (address.fWord.fTag != tTag::kInteger || address.fWord.fValue != 0)
            mFault("script word is not an integer address at offset %d\n", fPc);
        break;
    }
    case 0x0D:
        mJump(mFetch16());
        break;
    case 0x0E: {
        // Read even when the jump is not taken; otherwise the operand bytes would run as ops.
        const int32_t target = mFetch16();
        if (mPopInt() == 0)
            mJump(target);
        break;
    }
    case 0x0F:
        return false;
    case 0x10:
        mPushInt(static_cast<int32_t>(0u - uint32_t(mPopInt())));
        break;
    case 0x11:
        mPushInt(mFetch32());
        break;
    case 0x12:
        UITrace().mPrintf("%d", mPopInt());
        break;
    case 0x13: {
        // Pushes a copy, because the stack deletes its texts and the variable must keep its own.
        tPopped address = mPop();
        if (address.fWord.fTag == tTag::kTextAddress)
            mPushText(std::make_unique<tString>(*reinterpret_cast<tString*>(address.fWord.fValue)));
        else if (address.fWord.fTag == tTag::kInteger && address.fWord.fValue == 0)
            mPushText(std::make_unique<tString>());
        else
            mFault("script word is not a text address at offset %d\n", fPc);
        break;
    }
    case 0x14: {
        std::unique_ptr<tString> s = mPopText();
        tPopped address = mPop();
        if (address.fWord.fTag == tTag::kTextAddress) {
            // A null text leaves the variable as it was.
            if (s)
                *reinterpret_cast<tString*>(address.fWord.fValue) = *s;
        } else if (address.fWord.fTag != tTag::kInteger || address.fWord.fValue != 0) {
            mFault("script word is not a text address at offset %d\n", fPc);
        }
        break;
    }
    case 0x15:
        mPushText(std::make_unique<tString>(mFetchText()));
        break;
    case 0x16:
        if (mIsOldCode()) {
            UITrace().mPrintf("%s", ScriptText(mFetchText()).c_str());
        } else {
            std::unique_ptr<tString> s = mPopText();
            UITrace().mPrintf("%s", s ? ScriptText(*s).c_str() : "???");
        }
        break;
    case 0x17: {
        // The operation number follows in the code; a is the upper text and b the one below it,
        // and both are handed over to mStringOp.
        const int32_t stringOp = mFetch8();
        std::unique_ptr<tString> a = mPopText();
        std::unique_ptr<tString> b = mPopText();
        mStringOp(stringOp, std::move(a), std::move(b));
        break;
    }
    case 0x19:
        break;
    case 0x1A: {
        // Pushes the address and not the value; a load or store op then works on the variable
        // itself. The tag follows the type, so integer ops refuse a text variable's address.
        tScriptVarRef& ref = mVariable(mFetch16u());
        tScriptVariable* variable = ResolveScriptVariable(ref);
        if (variable->fType == tScriptVarRef::kString)
            mPush({reinterpret_cast<intptr_t>(&variable->fText), tTag::kTextAddress});
        else
            mPush({reinterpret_cast<intptr_t>(&variable->fInteger), tTag::kIntAddress});
        break;
    }
    case 0x1B:
        mTypedOp(mFetch8());
        break;
    case 0x1C:
        mPushInt(mPopInt() == 0);
        break;
    case 0x1D: {
        // Both words are popped before the test; a short-circuit would leave one on the stack.
        const int32_t a = mPopInt();
        const int32_t b = mPopInt();
        mPushInt(a != 0 && b != 0);
        break;
    }
    case 0x1E: {
        const int32_t a = mPopInt();
        const int32_t b = mPopInt();
        mPushInt(a != 0 || b != 0);
        break;
    }
    case 0x42: {
        const int32_t n = mPopInt();
        // Zero or less does not sleep, and the script goes straight on. At clock 1000 a sleep of
        // 50 sets the wake time to 1050.
        if (n > 0) {
            fWakeTime = GetUITime() + static_cast<uint32_t>(n);
            if (fWakeTime == 0)
                fWakeTime = 1;  // 0 means not sleeping
            mSuspend();
            return false;
        }
        break;
    }
    case 0x43:
        // The operand has no effect but must be skipped to reach the next op.
        mFetch16();
        break;
    case 0x4B: {
        const int32_t type = mFetch8();
        // The top word is set aside so that mForceMatch finds the one below it on top. x is
        // blanked before the push, because mPush deletes a text itself on overflow and x would
        // delete it again.
        tPopped x = mPop();
        mForceMatch(type);
        const tWord word = x.fWord;
        x.fWord = tWord{};
        mPush(word);
        break;
    }
    case 0x4C:
        mForceMatch(1);
        break;
    case 0x50:
        mConvert(mFetch8());
        break;
    case 0x34:
        // The wait op returns false so that mRun hands the result to its caller.
        mWaitMedia();
        return false;
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x18:
    case 0x1F:
    case 0x28:
    case 0x29:
    case 0x48:
    case 0x49:
    case 0x4A:
        // Traced and passed over without reading operands; the script goes on with the next byte.
        UITrace().mPrintf("UNDEFINED OP CODE %d\n", op);
        break;
    default:
        if (op > 0x51) {
            UITrace().mPrintf("UNDEFINED OP CODE %d\n", op);
            break;
        }
        return mObjectStep(op);
    }
    return true;
}
