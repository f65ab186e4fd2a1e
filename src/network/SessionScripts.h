#pragma once
// What the session controller asks of the mission-script manager: the host's duties
// when this machine becomes the session host, the script events it posts, and the
// script's timers, run once in each frame of the running battle on every machine.
// Nothing by default, while no mission script is bound. Main thread only.
#include <cstdint>

class tSessionScripts {
public:
    virtual ~tSessionScripts() = default;
    virtual void mTakeHostDuties() {}
    // An event of the type with its values (count of them).
    virtual void mPostScriptEvent(uint32_t type, const int32_t* values, int32_t count)
    {
        (void)type, (void)values, (void)count;
    }
    virtual void mUpdateTimers() {}
};
