#pragma once
// The game-state manager: the registry of every game state, the current state, the
// stack of states to return to, the ring of input and command events the current state
// drains (32 slots, at most 31 events), the nested game pause, the last mouse position
// and a few window helpers. Process-wide data with static operations; the 3D
// application drives it each frame and passes the window's events to it. While it is
// shutting down every query answers null, false or 0 and no event is queued or taken.
// Main thread only.
#include "app/GameEvent.h"

#include <cstdint>
#include <string>
#include <vector>

class tGameState;
class tGLSurface;
class tView3D;

namespace nPlatform {
class tWindow;
}

// Thrown by Quit; absorbed around the state update.
class tGameStateMgr_QuitException {};

class tGameStateMgr {
public:
    static constexpr int32_t kRingSlots = 32;

    // Start-up and shutdown. Start pushes the first state, "startup" unless a program
    // named another before (a test program whose own first state stands in for the
    // front end's). Shutdown and Quit leave the current state and then every stacked one
    // from the top down, each once, as popping them would; an Exit then switches, pushes
    // or pops nothing, and a Quit from an Exit is absorbed.
    static bool Start(nPlatform::tWindow* window, void* secondary);
    static void SetFirstStateName(const char* name);
    static void Shutdown();
    [[noreturn]] static void Quit();
    static bool IsShuttingDown();

    // Registry and switching.
    static tGameState* FindStateById(int32_t id);
    static tGameState* FindStateByName(const char* name);
    static tGameState* GetCurrentState();
    static tGameState* GetStackedState();
    static const char* GetStackedStateName();
    static size_t GetStackDepth();
    static uint32_t GetSwitchValue();
    // False when the current state may not leave or refuses to exit, or when the target
    // refuses to enter: the state that was left is then entered again, and the refusal
    // is traced. Push and pop change the stack only when the switch was made.
    static bool SwitchState(tGameState* next);
    static bool PushState(tGameState* state);
    static bool PushStateByName(const char* name);
    static bool PushStateById(int32_t id);
    static bool PopState();
    static void ClearStateStack();
    static void DropStackedState();
    // Switches to the state, leaving the stack as it is; the state on top of the stack
    // is returned to by popping it instead, so that no state is stacked twice.
    static bool SwitchOrReturnTo(tGameState* next);
    static bool EnterState(tGameState* state);
    static bool ExitState(tGameState* state);
    static void SetCurrentStateName(const std::string& name);
    static const std::string& GetCurrentStateName();

    // Input. Key codes are the framework's.
    static void PostKeyEvent(int32_t key);
    static void PostKeyUpEvent(int32_t character);
    static void PostMouseEvent(int32_t x, int32_t y, uint32_t w, int32_t button);
    static bool QueueEvent(const tGameEvent& event);
    static bool GetNextEvent(tGameEvent& event);
    static int32_t QueuedEventCount();
    static void UpdateMousePosition();
    static void GetMousePosition(int32_t& x, int32_t& y);
    static int32_t GetMousePositionX();
    static int32_t GetMousePositionY();
    static bool IsKeyDown(int32_t gameKey);
    static bool IsControlDown();
    static bool IsShiftDown();
    static void HandleCommandLine(const char* text);
    static const std::string& GetCommandLine();

    // The game's code of a framework key (the renumbering table) and whether the UI
    // glue gets that key too.
    static int32_t GameKeyOf(int32_t frameworkKey);
    static bool IsGlueKey(int32_t frameworkKey);
    // The event type of a framework mouse code; 0 for none.
    static uint32_t MouseEventType(int32_t button);

    // Per frame.
    static void UpdateCurrentState();
    static void PreRender(tView3D* view);
    static void Render3D(tView3D* view);
    static void OnOverlayBegin(tGLSurface* surface);
    static void DrawOverlay(tGLSurface* surface);
    static void OnViewChanged(tGLSurface* surface);
    static void OnViewAttached(tView3D* view);
    static void OnViewDetached(tView3D* view);
    static tView3D* GetLastViewArgument();

    // Pause.
    static void SetPaused(bool paused);
    static bool IsPaused();
    static int32_t PauseDepth();
    static void RequestPauseToggle();

    // Window helpers.
    static int32_t GetWindowClientWidth();
    static int32_t GetWindowClientHeight();
    static void GetScreenSize(int32_t& width, int32_t& height);
    static bool IsScreen640x480();
    static const char* GetResolutionName();
    static void DrawFpsOverlay(tGLSurface* surface);

    // Test support: everything but the state list back to its start.
    static void ResetForTesting();
    // Test support: the window whose pointer UpdateMousePosition reads (null: none).
    static void SetWindowForTesting(nPlatform::tWindow* window);
    // Test support: takes a state out of the list (and off the current state and the
    // stack) and puts it back, for a case of a program without it where the test
    // program links it.
    static void UnlistForTesting(tGameState* state) { Unlink(state); }
    static void RelistForTesting(tGameState* state) { Link(state); }

private:
    friend class tGameState;
    static void Link(tGameState* state);
    static void Unlink(tGameState* state);
    static int32_t TakeNextId();
    static uint32_t Modifiers();
    static void ClearRing();
    static void LeaveAllStates();
};

// The application clock (the 3D application's tPauseClock).
class tPauseClock;
tPauseClock& GetRealTimer();
