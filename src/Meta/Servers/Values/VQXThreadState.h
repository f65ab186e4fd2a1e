#pragma once
// The game's process thread state, of value 0: locks built with its spin count wait
// at once instead of spinning. Instance makes it on first use and owns it until
// Install hands it to the thread-state slot (tThreadState::SetInstance), which owns it
// from then on; when the slot deletes it, the next Instance makes a new one.
#include "common/Thread/ThreadState.h"

class tVQXThreadState : public tThreadState {
public:
    static tVQXThreadState* Instance();
    // Installs the instance as the process's thread state; once only.
    static void Install();
    // Drops the instance: deleted when it is still owned here, uninstalled (and so
    // deleted) when the slot still holds it.
    static void ResetInstance();

    tVQXThreadState();
    ~tVQXThreadState() override;
};
