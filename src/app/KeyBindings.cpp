/*
 * Turns key events into commands through lists of bindings, and queues commands for keys that are
 * held down. Adding to the main list first removes the bindings that would clash, while the
 * alternate and held lists just grow at the front. Translation and polling share mAccepts, which
 * asks the key state functions for Shift and Control at the moment of the call. The alternate flag
 * picks the list that translates and stops polling.
 */
#include "app/KeyBindings.h"

#include "app/GameStateMgr.h"
#include "app/KeyNames.h"

namespace {

// Tells whether one modifier state could satisfy both modes. Modes 1 and 2 exclude each other, so
// such bindings of a key can live side by side.
bool Compatible(uint32_t a, uint32_t b)
{
    return a == 0 || b == 0 || a == b;
}

// A mode above 2 is never met.
bool ModeMet(uint32_t mode, bool down)
{
    return mode == 0 || (mode == 1 && down) || (mode == 2 && !down);
}

}  // namespace

tKeyBindings::tKeyBindings()
    : fState{tGameStateMgr::IsKeyDown, tGameStateMgr::IsShiftDown, tGameStateMgr::IsControlDown,
             tGameStateMgr::QueueEvent}
{
}

bool tKeyBindings::mAddBinding(uint32_t key, uint32_t command, uint32_t controlMode, uint32_t shiftMode, uint32_t data)
{
    // Command 0 is exempt, so several keys may carry it with the same data.
    if (command != 0)
        fMain.remove_if([&](const tBinding& b) { return b.fCommand == command && b.fData == data; });
    fMain.remove_if([&](const tBinding& b) {
        return b.fKey == key && Compatible(b.fShiftMode, shiftMode) && Compatible(b.fControlMode, controlMode);
    });
    fMain.push_front(tBinding{key, shiftMode, controlMode, command, data});
    return true;
}

bool tKeyBindings::mAddAlternateBinding(uint32_t key, uint32_t command, uint32_t controlMode, uint32_t shiftMode,
                                        uint32_t data)
{
    // Older bindings of the key stay in the list, but the newer one is found first.
    fAlternateList.push_front(tBinding{key, shiftMode, controlMode, command, data});
    return true;
}

bool tKeyBindings::mAddHeldBinding(uint32_t key, uint32_t command, uint32_t controlMode, uint32_t shiftMode,
                                   uint32_t data)
{
    fHeld.push_front(tBinding{key, shiftMode, controlMode, command, data});
    return true;
}

bool tKeyBindings::mAccepts(const tBinding& binding) const
{
    // A state function that was not given counts as a modifier that is up.
    const bool shift = fState.fIsShiftDown && fState.fIsShiftDown();
    const bool control = fState.fIsControlDown && fState.fIsControlDown();
    return ModeMet(binding.fShiftMode, shift) && ModeMet(binding.fControlMode, control);
}

bool tKeyBindings::mTranslate(tGameEvent& event) const
{
    for (const tBinding& binding : fAlternate != 0 ? fAlternateList : fMain) {
        // Keeps searching past a binding whose modes are not met, as a later one for the same key
        // may fit.
        if (binding.fKey != static_cast<uint32_t>(event.fKey) || !mAccepts(binding))
            continue;
        event.fType = binding.fCommand;
        event.fKey = static_cast<int32_t>(binding.fData);
        return true;
    }
    return false;
}

bool tKeyBindings::ToggleFlag()
{
    fAlternate = fAlternate != 0 ? 0 : 1;
    return fAlternate != 0;
}

void tKeyBindings::mPollHeldKeys() const
{
    if (fAlternate != 0 || !fState.fIsKeyDown || !fState.fQueueEvent)
        return;
    // Does not stop at the first match, so two bindings of one held key can both queue.
    for (const tBinding& binding : fHeld) {
        if (!fState.fIsKeyDown(static_cast<int32_t>(binding.fKey)) || !mAccepts(binding))
            continue;
        tGameEvent event;
        event.fType = binding.fCommand;
        event.fKey = static_cast<int32_t>(binding.fData);
        event.fX = event.fY = 0;
        fState.fQueueEvent(event);
    }
}

std::optional<std::string> tKeyBindings::mGetKeyName(uint32_t command, uint32_t data) const
{
    // Looks at the main list even while the alternate mode is on.
    for (const tBinding& binding : fMain)
        if (binding.fCommand == command && binding.fData == data)
            return KeyNameOf(CurrentKeyNames(), binding.fKey);
    return std::nullopt;
}
