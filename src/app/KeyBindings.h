#pragma once
// The battle screen's key binding table: each binding maps a game key code with the
// states Shift and Control must be in (0 either, 1 down, 2 up) to a command code and a
// data word. Key events are translated by the main list, or by the alternate list while
// the alternate mode is on; the held list is polled every frame and queues its command
// while its key is down. Lists are searched from the binding added last.
// Key and modifier states and the event queue are the game-state manager's unless a
// test gives its own. Main thread only.
#include "app/GameEvent.h"

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>

struct tKeyState {
    std::function<bool(int32_t key)> fIsKeyDown;
    std::function<bool()> fIsShiftDown;
    std::function<bool()> fIsControlDown;
    std::function<bool(const tGameEvent&)> fQueueEvent;
};

class tKeyBindings {
public:
    struct tBinding {
        uint32_t fKey = 0;
        uint32_t fShiftMode = 0;
        uint32_t fControlMode = 0;
        uint32_t fCommand = 0;
        uint32_t fData = 0;
    };

    // Bound to the game-state manager.
    tKeyBindings();
    explicit tKeyBindings(tKeyState state) : fState(std::move(state)) {}

    // A command other than 0 loses its bindings with the same data first; then every
    // binding of the key with compatible modes (either 0, or equal) goes.
    bool mAddBinding(uint32_t key, uint32_t command, uint32_t controlMode, uint32_t shiftMode, uint32_t data);
    bool mAddAlternateBinding(uint32_t key, uint32_t command, uint32_t controlMode, uint32_t shiftMode, uint32_t data);
    bool mAddHeldBinding(uint32_t key, uint32_t command, uint32_t controlMode, uint32_t shiftMode, uint32_t data);
    // The event of the first binding of its key whose modes the modifiers meet takes the
    // command as its type and the data as its key; false (unchanged) when none matches.
    bool mTranslate(tGameEvent& event) const;
    // Flips the alternate mode; its new value.
    bool ToggleFlag();
    bool mIsAlternate() const { return fAlternate != 0; }
    // Queues one event per held binding whose key is down (none in the alternate mode).
    void mPollHeldKeys() const;
    // The current language's name of the key bound to the command and data in the main
    // list; a key without a name is its character; none when nothing is bound.
    std::optional<std::string> mGetKeyName(uint32_t command, uint32_t data) const;

    const std::list<tBinding>& mGetMain() const { return fMain; }
    const std::list<tBinding>& mGetAlternate() const { return fAlternateList; }
    const std::list<tBinding>& mGetHeld() const { return fHeld; }

private:
    bool mAccepts(const tBinding& binding) const;

    std::list<tBinding> fMain;
    std::list<tBinding> fAlternateList;
    std::list<tBinding> fHeld;
    uint8_t fAlternate = 0;
    tKeyState fState;
};
