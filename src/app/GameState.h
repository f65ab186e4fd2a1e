#pragma once
// A screen of the game: a static object that registers itself in the process-wide state
// list (newest first) with the next id (0, 1, 2, ... in construction order) and leaves
// it when destroyed. The game-state manager enters it, runs its Update once a frame,
// offers it the input events and exits it. Main thread only.
#include "app/GameEvent.h"

#include <cstdint>

class tGLSurface;
struct tControlTableEntry;
class tView3D;

class tGameState {
public:
    tGameState();
    tGameState(const tGameState&) = delete;
    tGameState& operator=(const tGameState&) = delete;
    virtual ~tGameState();

    virtual bool Enter() { return true; }
    virtual void Update() {}
    virtual bool Exit() { return true; }
    virtual void OnOverlayBegin(tGLSurface*) {}
    virtual void DrawOverlay(tGLSurface*) {}
    virtual void OnViewChanged(tGLSurface*) {}
    // Clears colour and depth to black.
    virtual void PreRender(tView3D* view);
    virtual void Render3D(tView3D*) {}
    virtual void OnViewDetached(tView3D*) {}
    virtual void OnViewAttached(tView3D*) {}
    int32_t GetId() const { return fId; }
    virtual const char* GetName() const = 0;
    virtual bool CanLeave(tGameState* /*next*/) { return true; }
    virtual void FilterKeyDown(tGameEvent&) {}
    // Drops character events unless a state wants them.
    virtual void FilterKeyUp(tGameEvent& event) { event.fType = 0; }
    virtual void FilterMouse(tGameEvent&) {}
    // The quit event (258) leaves the program.
    virtual void OnEvent(const tGameEvent& event);
    virtual uint32_t GetSwitchValue() const { return 0; }
    // The controls of the scenes shown while this state is current that the game reaches
    // by command code (a null name ends it); null: none.
    virtual const tControlTableEntry* GetControlCommandTable() const { return nullptr; }

    // Push the named, numbered or given state only while this state is current.
    bool PushIfCurrent(const char* name);
    bool PushIdIfCurrent(int32_t id);
    bool PushStateIfCurrent(tGameState* state);

    tGameState* mNext() const { return fNext; }

private:
    friend class tGameStateMgr;
    tGameState* fNext = nullptr;
    int32_t fId;
};
