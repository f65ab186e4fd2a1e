#pragma once
// The pattern every front-end screen shares: a static game state with a fixed name, a
// command table (command code, control name) bound on Enter and released on Exit, an
// event loop over the manager's queue, the exit confirmation "CC_A3_ExitGame", and a
// stack of sub-scene names that a back command walks down to the screen's bottom
// marker, a fixed name pointer compared by identity. Main thread only.
#include "app/GameState.h"
#include "ui/VQXAppConnector.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Command codes shared by the screens; codes from 0x10000 are a screen's own.
enum : uint32_t { kCmdExitGame = 258, kCmdBack = 260, kCmdSkip = 261 };
// Game key codes.
enum : int32_t { kKeyEnter = 258, kKeyEscape = 259, kKeySpace = 260 };
// Every front-end scene is laid out for this size.
constexpr int32_t kSceneWidth = 640;
constexpr int32_t kSceneHeight = 480;
// Ends a control-id table.
constexpr int32_t kControlTableEnd = 0x7FFFFFFF;
constexpr const char* kExitConfirmScene = "CC_A3_ExitGame";

struct tCommandEntry {
    uint32_t fCode;
    const char* fControl;
};

// Leaves the program (unwinds to the frame); the screen's own exit runs first.
[[noreturn]] void QuitGameFromScreen();
// Queues the command as a game event, as a control's press does.
void PostCommand(uint32_t code);
// Back to the state that pushed the current one.
bool ReturnToPreviousScreen();
bool PushStateByName(const char* name);

class tFrontEndScreen : public tGameState {
public:
    bool mIsConfirmingExit() const { return fConfirmingExit; }
    const char* mGetCurrentSubScene() const { return fCurrentSubScene; }
    const std::vector<const char*>& mGetSubScenes() const { return fSubScenes; }
    // Remembers a scene to walk back to.
    void mPushSubScene(const char* scene) { fSubScenes.push_back(scene); }
    // Test support: no confirmation, no sub-scenes.
    void mResetForTesting()
    {
        fConfirmingExit = false;
        fCurrentSubScene = nullptr;
        fSubScenes.clear();
    }

protected:
    tFrontEndScreen(std::span<const tCommandEntry> commands, const char* bottomMarker)
        : fCommands(commands),
          fBottomMarker(bottomMarker)
    {
    }

    // The queue's next event; false when it is empty or the program is shutting down.
    static bool NextEvent(tGameEvent& event);
    // Escape becomes the exit request (kCmdExitGame).
    static void mEscapeAsksToExit(tGameEvent& event)
    {
        if (event.fKey == kKeyEscape)
            event.fType = kCmdExitGame;
    }
    void mBindCommands();
    void mReleaseCommands();
    void mShowExitConfirmation();
    // While the confirmation shows, only its two codes count: confirm quits, cancel
    // closes it; every other event is dropped. False when no confirmation shows.
    bool mHandleConfirmation(const tGameEvent& event, uint32_t confirmCode, uint32_t cancelCode);
    // The same for a screen of a network game: confirming closes the network control's
    // session before the program quits.
    bool mHandleSessionConfirmation(const tGameEvent& event, uint32_t confirmCode, uint32_t cancelCode);
    // Enter gives the focus to the hidden control; Escape becomes the exit request.
    static void FilterEnterAndEscape(tGameEvent& event, int32_t hiddenFocus);
    // One step of the back walk: false when the bottom marker was reached.
    bool mWalkBack();
    // Unloads the screen's scene, then every sub-scene left on the stack, top first.
    void mUnloadScenes(const char* scene);

    std::span<const tCommandEntry> fCommands;
    const char* fBottomMarker;
    bool fConfirmingExit = false;
    const char* fCurrentSubScene = nullptr;
    std::vector<const char*> fSubScenes;
};
