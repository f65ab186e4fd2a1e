/*
 * Passes UI events from whoever posts them to the stage through a ring indexed by fRead and
 * fWrite, with fCount telling an empty ring from a filled one. Script events carry owned strings
 * as plain object words, so each one must end in exactly one mReleaseEvent call, made by the
 * sender, the taker or mReset.
 */
#include "Vantor/UI/Stage/EvtMgr.h"

#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Stage/UIStrings.h"
#include "Vantor/UI/Text/UIMessageBox.h"

tEvtMgr::tEvtMgr()
{
    // The count starts at 0, so nothing is released here; the call matters for setting the manager
    // running.
    mReset();
}

bool tEvtMgr::mReset()
{
    // What queued script events own goes with them.
    while (fCount > 0) {
        mReleaseEvent(fRing[fRead]);
        fRing[fRead] = tUIEvent{};
        fRead = (fRead + 1) % kSlots;
        --fCount;
    }
    fExitCode = 0;
    fRunning = true;
    fCount = 0;
    fWrite = 0;
    fRead = 0;
    return true;
}

bool tEvtMgr::mClear()
{
    return mReset();
}

tEvtMgr::~tEvtMgr()
{
    mClear();
}

void tEvtMgr::mReleaseEvent(tUIEvent& event)
{
    if (event.mType() != nUIEvent::kScriptEvent)
        return;
    delete event.mObject<tString>(1);
    event.mSetObject(1, nullptr);
    // Word 3 is an owned string only for the text kind; for the integer kind it is a plain number
    // and must not be deleted.
    if (event.mWord(2) == nUIEvent::kValueText) {
        delete event.mObject<tString>(3);
        event.mSetObject(3, nullptr);
    }
}

bool tEvtMgr::mPostEvent(const tUIEvent& event)
{
    // A refused event is not released here: what it owns stays with the caller.
    if (fCount >= kMaxQueued)
        return false;
    fRing[fWrite] = event;
    // The index wraps: after slot 31, (31 + 1) % 32 gives slot 0.
    fWrite = (fWrite + 1) % kSlots;
    ++fCount;
    return true;
}

bool tEvtMgr::mGetEvent(tUIEvent& out)
{
    if (!fRunning || fCount == 0) {
        out.mSetType(nUIEvent::kNone);
        return false;
    }
    out = fRing[fRead];
    // The slot is emptied because the taker now owns the event's strings and has to release them.
    fRing[fRead] = tUIEvent{};
    fRead = (fRead + 1) % kSlots;
    --fCount;
    return true;
}

bool tEvtMgr::mSendScriptEvent(tObjBase* sender, tString* name, tObjBase* target, int32_t kind, void* value,
                               uint32_t chainSteps)
{
    tUIEvent event;
    event.mSetType(nUIEvent::kScriptEvent);
    event.mSetObject(1, name);
    event.mSetWord(2, kind);
    // An integer is copied into the event, so the caller's variable need not outlive the call.
    if (kind == nUIEvent::kValueInteger && value != nullptr)
        event.mSetWord(3, *static_cast<const int32_t*>(value));
    else if (kind == nUIEvent::kValueText)
        event.mSetObject(3, value);
    event.mSetObject(4, target);
    event.mSetObject(5, sender);
    event.mSetWord(6, static_cast<int32_t>(chainSteps));
    if (target != nullptr) {
        // A targeted event skips the ring, so it arrives even when the ring is full or the manager
        // is stopped.
        target->mHandleEvent(event);
        mReleaseEvent(event);
    } else if (!mPostEvent(event)) {
        mReleaseEvent(event);  // dropped: its name and text go with it
    }
    return true;
}

bool tEvtMgr::mRequestExit(int32_t code, bool confirm)
{
    if (confirm && ShowMessageBox(UIString("tConfirmExitTitle"), UIString("tConfirmExit"), kUIBoxYesNo) != kUIAnswerYes)
        return false;
    fExitCode = code;
    fRunning = false;
    return true;
}

tEvtMgr& GetEvtMgr()
{
    static tEvtMgr manager;
    return manager;
}

bool PostCommandEvent(const tUIEvent& cause, tObjBase* source)
{
    tUIEvent command;
    command.mSetType(nUIEvent::kCommand);
    command.mSetWord(1, cause.mWord(1));
    command.mSetWord(2, cause.mWord(2));
    command.mSetWord(3, source->mGetAssetId());
    command.mSetObject(4, source);
    // The cause's word 3 moves to word 5, since word 3 now carries the asset id.
    command.mSetWord(5, cause.mWord(3));
    return GetEvtMgr().mPostEvent(command);
}
