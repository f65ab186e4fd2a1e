#pragma once
// The event manager: one process-wide ring of 32 UI events of which at most 31 wait
// at a time, between the input side and the stage, which drains it once per frame.
// It also carries the request to quit the UI: once a quit is requested (running
// cleared) no event can be taken, though events stay queued, until mReset.
//
// Script events (type 21) own their name and, with value kind 7, their text value
// (tString objects); mReleaseEvent deletes them. An event that cannot be queued is
// released at once, so nothing it owns is lost.
//
// The virtual operations keep this order: 0 mReset, 1 mClear, 2 destructor,
// 3 mReleaseEvent. Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/UIEvent.h"

#include <cstdint>

class tObjBase;

class tEvtMgr {
public:
    static constexpr int32_t kSlots = 32;
    static constexpr int32_t kMaxQueued = kSlots - 1;

    tEvtMgr();
    // Exit code 0, running, the ring empty (queued events released); true.
    virtual bool mReset();
    virtual bool mClear();
    virtual ~tEvtMgr();
    // Deletes what a script event owns and clears those words.
    virtual void mReleaseEvent(tUIEvent& event);

    // False when 31 events wait.
    bool mPostEvent(const tUIEvent& event);
    // False (and type 0) while not running or with nothing queued.
    bool mGetEvent(tUIEvent& out);
    // A type 21 event: word 1 the name (taken over), 2 the kind, 3 the integer at value
    // (kind 1) or the value itself (kind 7, a tString taken over), 4 the target, 5 the
    // sender, 6 the steps of the script runs that sent it. With a target it is handled at
    // once and released; else posted. True.
    bool mSendScriptEvent(tObjBase* sender, tString* name, tObjBase* target, int32_t kind, void* value,
                          uint32_t chainSteps = 0);
    // Without confirmation: stores the code and stops; true. With confirmation only a
    // Yes to the box titled "tConfirmExitTitle" with the text "tConfirmExit" (UI
    // strings) does so; any other answer changes nothing and gives false.
    bool mRequestExit(int32_t code, bool confirm);

    bool mIsRunning() const { return fRunning; }
    int32_t mGetExitCode() const { return fExitCode; }
    int32_t mGetCount() const { return fCount; }
    int32_t mGetReadIndex() const { return fRead; }
    int32_t mGetWriteIndex() const { return fWrite; }

    tEvtMgr(const tEvtMgr&) = delete;
    tEvtMgr& operator=(const tEvtMgr&) = delete;

private:
    bool fRunning = false;
    int32_t fExitCode = 0;
    tUIEvent fRing[kSlots];
    int32_t fCount = 0;
    int32_t fWrite = 0;
    int32_t fRead = 0;
};

// The process's event manager.
tEvtMgr& GetEvtMgr();

// Posts the command a click on source gives: words 1 and 2 the cause's point, 3 the
// source's asset id, 4 the source, 5 the cause's word 3. False when 31 events wait.
bool PostCommandEvent(const tUIEvent& cause, tObjBase* source);
