#pragma once
// The records behind the iterator handles: a snapshot list of element handles with a
// remembered position. Two iterator records are never equal, so each listing gets an
// entry of its own.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/Map/QueueList.h"

template <class tElement, class tIterator>
class tIterParent : public tQueueList<tElement> {
public:
    bool operator==(const tIterParent&) const { return false; }

    const tSession& mGetSession() const { return fSession; }
    void mSetSession(const tSession& session) { fSession = session; }
    const tIterator& mGetSelf() const { return fSelf; }
    void mSetSelf(const tIterator& self) { fSelf = self; }

private:
    tSession fSession;
    tIterator fSelf;
};

class tVolIterParent : public tIterParent<tVolume, tVolIterator> {};
class tDirIterParent : public tIterParent<tDir, tDirIterator> {};
class tPathIterParent : public tIterParent<tPath, tPathIterator> {};
