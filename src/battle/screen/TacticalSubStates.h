#pragma once
// The battle screen's own small state machine: one current sub-state, chosen by name from
// the program-wide registry of sub-states. The key and mouse filters offer each input
// event to the current sub-state first; one that takes it keeps it from the key map and
// the mouse orders. Main thread only.
#include "app/GameEvent.h"

namespace tState_Namespace_Tactical {

class tSState {
public:
    tSState() = default;
    tSState(const tSState&) = delete;
    tSState& operator=(const tSState&) = delete;
    virtual ~tSState() = default;

    virtual bool CanEnter() { return true; }
    virtual bool CanLeave() { return true; }
    virtual const char* GetName() const = 0;
    virtual bool IsBusy() = 0;
    // True: the sub-state took the event.
    virtual bool HandleKey(tGameEvent& event) = 0;
    virtual bool HandleEvent(tGameEvent& event) = 0;
    virtual bool HandleMouse(tGameEvent& event) = 0;

    tSState* mNextRegistered() const { return fNextRegistered; }

protected:
    tSState* fNextRegistered = nullptr;
};

// A sub-state that enters the registry (at its head) when constructed and leaves it when
// destroyed.
class tTacticalSubState : public tSState {
public:
    tTacticalSubState();
    ~tTacticalSubState() override;

    // The most recently constructed registered sub-state, or null.
    static tSState* RegistryHead();
};

// Takes no input: every event passes on unchanged.
class tStandardTacticalSubState : public tTacticalSubState {
public:
    static tStandardTacticalSubState& Instance();
    const char* GetName() const override { return "Standard"; }
    bool IsBusy() override { return false; }
    bool HandleKey(tGameEvent&) override { return false; }
    bool HandleEvent(tGameEvent&) override { return false; }
    bool HandleMouse(tGameEvent&) override { return false; }
};

// The high-energy-turn sub-state; takes no input either.
class tHETTacticalSubState : public tTacticalSubState {
public:
    static tHETTacticalSubState& Instance();
    const char* GetName() const override { return "HETCommand"; }
    bool IsBusy() override { return false; }
    bool HandleKey(tGameEvent&) override { return false; }
    bool HandleEvent(tGameEvent&) override { return false; }
    bool HandleMouse(tGameEvent&) override { return false; }
};

class tSSMan {
public:
    tSSMan() = default;
    tSSMan(const tSSMan&) = delete;
    tSSMan& operator=(const tSSMan&) = delete;
    virtual ~tSSMan() = default;

    // The guarded change: refused while the current sub-state cannot be left, for a name
    // that is not registered and by a sub-state that cannot be entered.
    virtual bool RequestSubState(const char* name);
    virtual tSState* GetCurrent() = 0;
    virtual void SetCurrent(tSState* state) = 0;
    virtual tSState* FindSubState(const char* name) = 0;
};

class tTacticalSubStateMan : public tSSMan {
public:
    tSState* GetCurrent() override { return fCurrent; }
    void SetCurrent(tSState* state) override { fCurrent = state; }
    // The first registered sub-state of the name, ignoring case; null when none.
    tSState* FindSubState(const char* name) override;
    // Makes the named sub-state current without asking; an unknown name leaves none.
    virtual void ForceSubState(const char* name);

private:
    tSState* fCurrent = nullptr;
};

}  // namespace tState_Namespace_Tactical
