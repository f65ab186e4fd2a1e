// The interpreter's operations on objects, the scene, events, actions and files.
#include "Vantor/Base/Debug/Say.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Script/Interpreter.h"
#include "Vantor/UI/Script/Machine.h"
#include "Vantor/UI/Script/Media.h"
#include "Vantor/UI/Script/ScriptHooks.h"
#include "Vantor/UI/Script/ScriptText.h"
#include "Vantor/UI/Stage/EvtMgr.h"
#include "Vantor/UI/Values/Action.h"

namespace {

// A null object or one that is not visual fails the cast and is ignored, so callers pass lookup
// results unchecked.
void Start(tObjBase* object)
{
    if (auto* visual = dynamic_cast<tVisObject*>(object))
        visual->mStart();
}

// Three words into a triple: the first popped is the third, then the first and second.
template <class tPopper>
void PopTriple(int32_t (&words)[3], tPopper pop)
{
    // The order of these lines matters. A script that pushes 10, 20 and 30 gets words[2] = 30,
    // words[0] = 20 and words[1] = 10.
    words[2] = pop();
    words[0] = pop();
    words[1] = pop();
}

}  // namespace

// Reached from mStep for ops it does not handle itself. The scene and popped objects may be null;
// such an op still takes its operands, so that the stack and fPc stay in step, and then does
// nothing. The one false return is a transition that suspended.
bool tInterpreter::mObjectStep(int32_t op)
{
    tScriptScene* scene = GetScriptScene();
    switch (op) {
    case 0x20:
        // Exactly one branch runs, so the four operand bytes are read once with or without an
        // owner. Without one the number is used as it stands.
        mPushObject(FindObjectOnStage(fOwner ? fOwner->mAbsoluteAssetId(mFetch32()) : mFetch32()));
        break;
    case 0x21:
        mPushObject(fOwner);
        break;
    case 0x22:
        mPushObject(fOwner ? fOwner->mGetParent() : nullptr);
        break;
    case 0x23:
    case 0x24: {
        // The script pushes the object, x and y, so they come off in reverse.
        const int32_t y = mPopInt();
        const int32_t x = mPopInt();
        if (tObjBase* object = mPopObject())
            object->mMoveTo(x, y);
        break;
    }
    case 0x25:
        if (tObjBase* object = mPopObject())
            object->mHide();
        break;
    case 0x26:
        if (tObjBase* object = mPopObject())
            object->mMarkShown();
        break;
    case 0x27: {
        // Popped even without a scene. Op 0x2E differs from this one: it first looks for the
        // object on the stage and passes fOwner when it has to create one.
        const int32_t id = mPopInt();
        if (scene != nullptr)
            Start(scene->mFindOrCreate(id, nullptr));
        break;
    }
    case 0x2A: {
        tObjBase* object = FindObjectOnStage(mPopInt());
        if (object != nullptr && scene != nullptr)
            scene->mClose(object);
        break;
    }
    case 0x2B:
        if (scene != nullptr)
            scene->mClearExcept(fOwner);
        break;
    case 0x2C:
        mOpenFile();
        break;
    case 0x2D: {
        std::unique_ptr<tString> name = mNameOperand();
        // A null name is passed on as an empty text.
        CloseFileByName(fOwner, name ? *name : tString());
        break;
    }
    case 0x2E: {
        const int32_t id = mPopInt();
        tObjBase* object = FindObjectOnStage(id);
        if (object == nullptr && scene != nullptr)
            object = scene->mFindOrCreate(id, fOwner);
        Start(object);
        break;
    }
    case 0x2F: {
        const int32_t member = mFetch32();
        // Same operand as op 0x20, but the id is pushed rather than the object found for it.
        mPushInt(fOwner ? fOwner->mAbsoluteAssetId(member) : member);
        break;
    }
    case 0x30:
        mPushInt(fOwner ? fOwner->mGetAssetId() : 0);
        break;
    case 0x31:
        mPushInt(fOwner && fOwner->mGetParent() ? fOwner->mGetParent()->mGetAssetId() : 0);
        break;
    case 0x32:
    case 0x33: {
        const int32_t y = mPopInt();
        const int32_t x = mPopInt();
        if (auto* box = dynamic_cast<tScriptScrollBox*>(mPopObject())) {
            // The casts keep the low 16 bits, so a distance of 65537 scrolls by 1.
            if (op == 0x32)
                box->mScrollTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
            else
                box->mScrollBy(static_cast<int16_t>(x), static_cast<int16_t>(y));
        }
        break;
    }
    case 0x35:
    case 0x36: {
        std::unique_ptr<tString> name = mNameOperand();
        // The conditional makes a temporary text, and binding it to the reference keeps it alive
        // to the end of the block.
        const tString& text = name ? *name : tString();
        if (op == 0x35)
            PauseByName(fOwner, text);
        else
            ContinueByName(fOwner, text);
        break;
    }
    case 0x37:
        mFireAction();
        break;
    case 0x38:
    case 0x39:
    case 0x3A:
        mTransition(op);
        // mTransition reports a suspension through fKind, so that is what decides whether the loop
        // ends. A media file started earlier in the run leaves kStartedMedia there, and the script
        // goes on.
        return fResult.fKind != tScriptResult::kSuspended;
    case 0x3B:
        mFindByName(true);
        break;
    case 0x3C:
        mFindByName(false);
        break;
    case 0x3D:
        if (scene != nullptr)
            scene->mRequestQuit();
        break;
    case 0x3E:
    case 0x3F: {
        tObjBase* object = mPopObject();
        // The cast serves as a test: objects of other types, and null, are left alone. Op 0x3E
        // disables and 0x3F enables.
        if (dynamic_cast<tScriptStateObject*>(object) != nullptr)
            object->mSetDisabled(op == 0x3E);
        break;
    }
    case 0x40:
        mMoveInList(false);
        break;
    case 0x41:
        mMoveInList(true);
        break;
    case 0x44:
        if (tObjBase* object = mPopObject(); object != nullptr && scene != nullptr)
            scene->mClear(object);
        break;
    case 0x45:
    case 0x46: {
        // Op 0x46 carries one more word on top, which is dropped; the discarded tPopped deletes it
        // if it is a text.
        if (op == 0x46)
            mPop();
        tObjBase* parent = mPopObject();
        const int32_t id = mPopInt();
        // An id already on the stage is skipped, so repeating the op does not create the object
        // twice.
        if (parent != nullptr && id != 0 && FindObjectOnStage(id) == nullptr && scene != nullptr)
            scene->mCreateObject(id, parent);
        break;
    }
    case 0x47:
        if (tObjBase* object = mPopObject()) {
            // Refusing focus is traced, while a failed mSetFocus is silent; the gained notice goes
            // out just when it succeeds.
            if (object->mAcceptsFocus()) {
                if (object->mSetFocus(object))
                    object->mOnFocusGained();
            } else {
                UITrace().mPrintf("Object %d does not take focus\n", object->mGetAssetId());
            }
        }
        break;
    case 0x4D:
    case 0x4E:
        mSendEvent(op);
        break;
    case 0x4F:
        mDrive();
        break;
    case 0x51: {
        tObjBase* box = mPopObject();
        // The box lies above the id, as the parent does in op 0x45, and ids that are 0 or already
        // on the stage are skipped in the same way.
        const int32_t id = mPopInt();
        if (box != nullptr && id != 0 && FindObjectOnStage(id) == nullptr) {
            if (auto* scroll = dynamic_cast<tScriptScrollBox*>(box))
                scroll->mAppendContent(id);
            else
                UITrace().mPrintf("Cannot append child: object %d is not a scroll box\n", box->mGetAssetId());
        }
        break;
    }
    default:
        UITrace().mPrintf("UNDEFINED OP CODE %d\n", op);
        break;
    }
    return true;
}

void tInterpreter::mSendEvent(int32_t op)
{
    // Words come off in a fixed order: target (0x4E), kind if the code byte is 8, value, name. A
    // script pushes them the other way round.
    tObjBase* target = op == 0x4E ? mPopObject() : nullptr;
    int32_t kind = mFetch8();
    // 8 means that the kind is known only at run time and lies on the stack. Kinds other than 1
    // and 7 have no value word.
    if (kind == 8)
        kind = mPopInt();
    int32_t integer = 0;
    std::unique_ptr<tString> text;
    if (kind == 1)
        integer = mPopInt();
    else if (kind == 7)
        text = mPopText();
    std::unique_ptr<tString> name = mPopText();
    // The receiver gets a text even when the script pushed 0 as the name.
    if (!name)
        name = std::make_unique<tString>();
    // An integer goes by the address of this local, which ends with the call. A text is released,
    // so this function no longer owns it; the same holds for the name.
    void* value = kind == 1 ? static_cast<void*>(&integer) : kind == 7 ? static_cast<void*>(text.release()) : nullptr;
    // With a target the event is handled at once; without one it is queued, carrying the
    // steps of this chain of runs.
    GetEvtMgr().mSendScriptEvent(fOwner, name.release(), target, kind, value, ChainSteps());
}

void tInterpreter::mDrive()
{
    const int32_t mode = mFetch8();
    tObjBase* target = mPopObject();
    int32_t kind = mFetch8();
    if (kind == 8)
        kind = mPopInt();
    // The value is not used for the event, but it must leave the stack, or the ops that follow
    // would find it. A popped text is deleted at once.
    if (kind == 1)
        mPopInt();
    else if (kind == 7)
        mPopText();
    // Tested after the operands are taken, so a null target still leaves the code position and
    // stack right.
    if (target == nullptr)
        return;
    const tRect16& bounds = target->mGetBounds();
    // The event is aimed at the middle of the target: a left of 10 and a right of 30 give x = 20.
    const int32_t x = (bounds.fLeft + bounds.fRight) / 2;
    const int32_t y = (bounds.fTop + bounds.fBottom) / 2;
    tUIEvent event;
    // Mode 2 sends a command carrying the target and its id; 6 and 7 send a button press and
    // release, so a full click takes two ops. Other modes send nothing.
    if (mode == 2) {
        event.mSetType(nUIEvent::kCommand);
        event.mSetWord(1, x);
        event.mSetWord(2, y);
        event.mSetWord(3, target->mGetAssetId());
        event.mSetObject(4, target);
        event.mSetWord(5, 1);
    } else if (mode == 6) {
        event = tUIEvent::Mouse(nUIEvent::kLeftDown, x, y);
    } else if (mode == 7) {
        event = tUIEvent::Mouse(nUIEvent::kLeftUp, x, y);
    } else {
        return;
    }
    target->mHandleEvent(event);
}

void tInterpreter::mTransition(int32_t op)
{
    // The low five bits are a number for the scene, and the upper three tell which words are on
    // the stack. Flags 163 = 128 + 32 + 3 pop a, then b, leave c at 0 and pass 3.
    const int32_t flags = mFetch8();
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    if (flags & 32)
        a = static_cast<uint32_t>(mPopInt());
    if (flags & 128)
        b = static_cast<uint32_t>(mPopInt());
    if (flags & 64)
        c = static_cast<uint32_t>(mPopInt());
    std::vector<int32_t> in;
    std::vector<tObjBase*> out;
    // Op 0x38 has just the incoming ids, 0x39 just the outgoing objects, and 0x3A has both, ids
    // first. The counts come from the code and the members from the stack.
    if (op != 0x39) {
        for (uint32_t n = mFetch16u(); n > 0; --n) {
            // Zero ids are popped but not listed, because the count includes them; null objects
            // are treated likewise below.
            if (const int32_t id = mPopInt(); id != 0)
                in.push_back(id);
        }
    }
    if (op != 0x38) {
        for (uint32_t m = mFetch16u(); m > 0; --m) {
            if (tObjBase* object = mPopObject())
                out.push_back(object);
        }
    }
    tScriptScene* scene = GetScriptScene();
    const uint32_t ownerId = fOwner ? static_cast<uint32_t>(fOwner->mGetAssetId()) : 0;
    // Without a scene the answer is 3. Just 0 suspends the script; with other answers it goes
    // straight on.
    const int32_t answer = scene == nullptr ? 3
                                            : scene->mTransition(out, in, static_cast<uint32_t>(flags & 31), c, b, a,
                                                                 ScriptCallBack, ownerId, fId);
    if (answer == 0)
        mSuspend();
}

void tInterpreter::mOpenFile()
{
    // Bits 4, 2 and 1 say which operands are on the stack, popped in that order before the name.
    // Flags 13 = 8 + 4 + 1 take triple a and the object, and b keeps its defaults.
    const int32_t flags = mFetch8();
    tMediaTriple a;
    tMediaTriple b;
    tObjBase* object = nullptr;
    auto pop = [this] { return mPopInt(); };
    if (flags & 4)
        PopTriple(a.fWords, pop);
    if (flags & 2)
        PopTriple(b.fWords, pop);
    if (flags & 1)
        object = mPopObject();
    std::unique_ptr<tString> name = mNameOperand();
    tMediaPlayer* player = OpenFileByExtension(fOwner, name ? *name : tString(), object, b, a);
    // The player is reported when bit 8 asks for it, but the script goes on, and the result
    // reaches the caller when the run ends. A later suspension replaces the kind, and a later file
    // opened with this bit replaces the player.
    if (player != nullptr && (flags & 8)) {
        fResult.fKind = tScriptResult::kStartedMedia;
        fResult.fPlayer = player;
    }
}

void tInterpreter::mFireAction()
{
    std::unique_ptr<tString> name = mPopText();
    // A null or empty name does nothing and is not traced.
    if (!name || name->mLength() == 0)
        return;
    tActionUser observer;
    // The observer is local, so it lasts for this one lookup and execution. No notifier means that
    // the name is unknown; a notifier without an action gets its own message.
    observer.mConnectByName(*name);
    if (observer.mGetNotifier() == nullptr) {
        UITrace().mPrintf("'%s' is not understood\n", ScriptText(*name).c_str());
    } else if (tActionBase* action = observer.mGetAction()) {
        action->mExecute(1, 0);
    } else {
        UITrace().mPrintf("'%s' is not an action or not active\n", ScriptText(*name).c_str());
    }
}

void tInterpreter::mMoveInList(bool after)
{
    // a is the word pushed last. Both are popped before the checks, so a refused move leaves the
    // stack balanced.
    tObjBase* a = mPopObject();
    tObjBase* b = mPopObject();
    if (a == nullptr || b == nullptr) {
        UITrace().mPrintf("bad object(s) in Move command\n");
        return;
    }
    tObjBase* parent = a->mGetParent();
    // The two must be different children of one parent. The same object twice gets the same
    // message.
    if (parent == nullptr || parent != b->mGetParent() || a == b) {
        UITrace().mPrintf("Move: objects don't have a common parent\n");
        return;
    }
    if (after)
        parent->mMoveChildAfter(b, a);
    else
        parent->mMoveChildBefore(b, a);
}

void tInterpreter::mFindByName(bool object)
{
    std::unique_ptr<tString> name = mNameOperand();
    const tString text = name ? *name : tString();
    const int32_t id = FindScriptObjectId(text);
    if (object) {
        // The name gives an id first, and the object is then looked up on the stage, so a known
        // name can still yield null here while op 0x3C returns its id.
        tObjBase* found = FindObjectOnStage(id);
        if (found == nullptr && !mIsOldCode())
            UITrace().mPrintf("could not find object named '%s'\n", ScriptText(text).c_str());
        // Something is pushed in both branches even when nothing was found, so the script can test
        // the result. Old code gets no trace line for a miss.
        mPushObject(found);
    } else {
        if (id == 0 && !mIsOldCode())
            UITrace().mPrintf("does not recognize object named '%s'\n", ScriptText(text).c_str());
        mPushInt(id);
    }
}

void tInterpreter::mWaitMedia()
{
    // Must come first, because mSuspend sets the kind to kSuspended and the next line replaces it.
    mSuspend();
    fResult.fKind = tScriptResult::kWaitMedia;
    // Counted from the entry, so it can be handed back as mRun's parameter: entry 24 with fPc at
    // 40 gives 16, and 24 + 16 continues at 40.
    fResult.fResumeOffset = fPc - fEntry;
    auto pop = [this] { return mPopInt(); };
    // If words are missing the pop faults, and mRun then cancels the suspension made above.
    PopTriple(fResult.fParameters, pop);
}
