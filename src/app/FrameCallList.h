#pragma once
// Objects that must do some work on the main thread once a frame, whatever game state
// is current. The game-state manager runs the list once per state update. Every
// operation holds the list's recursive lock for its whole duration, so entries may be
// added and removed from any thread and from inside an entry's own call: one removed
// during a run is not called afterwards in that run, one added may be. Entries are not
// owned.
#include "common/Thread/Optex.h"

#include <vector>

class tFrameCall {
public:
    virtual void mOnFrame() = 0;

protected:
    ~tFrameCall() = default;
};

class tFrameCallList {
public:
    // Made on first use, deleted at exit.
    static tFrameCallList* Instance();

    tFrameCallList() = default;
    tFrameCallList(const tFrameCallList&) = delete;
    tFrameCallList& operator=(const tFrameCallList&) = delete;

    // Appends (an object may be in the list more than once).
    void Add(tFrameCall* object);
    // Removes every entry that is the object.
    void Remove(tFrameCall* object);
    // Calls each entry in list order; entries stay.
    void RunAll();
    size_t Count();

private:
    tOptex fLock{4000};
    std::vector<tFrameCall*> fEntries;
    // The entry a run is at.
    size_t fCursor = 0;
    bool fRunning = false;
};
