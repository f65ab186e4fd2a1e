#pragma once
// What a ship's systems and weapons show and play: sound, the HUD and the battle screen,
// voice. Every operation is machine-local presentation: no decision reads its answer (a
// sound handle only stops the sound it started), so an operation may keep a neutral
// default where the game shows nothing for it.
#include <cstdint>

class tShipPresentation {
public:
    virtual ~tShipPresentation() = default;

    // local: plays a sound tied to the ship (its id); nothing without a ship.
    virtual void PlayShipSound(int32_t soundId) = 0;
    // local: plays a sound tied to no entity.
    virtual void PlaySound(int32_t soundId) = 0;
    // local: queues an event of that code for the battle screen's game state; false when
    // its queue is full.
    virtual bool QueueGameEvent(uint32_t code) = 0;
    // local: a battle screen control set by id (nothing where no screen shows it).
    virtual void SetControlValue(int32_t /*id*/, int32_t /*value*/) {}
    // local: the communications officers of the local player's ships forget their hails
    // of a ship.
    virtual void ClearLocalHailsFor(int32_t shipID) = 0;
    // local: a keyed scrolling message of the battle screen in one of its variants.
    virtual void ShowScrollingMessage(const char* key, int32_t variant, float duration) = 0;
    // local: a voice cue of another ship (heard only on the local player's ship).
    virtual void PlayVoiceCue(int32_t shipID, int32_t cue) = 0;
    // local: a voice request of the voice-over manager for the local player's ship.
    virtual void SubmitVoiceRequest(int32_t request) = 0;
    // local: a HUD scroll text by key with its extra text, shown at that interval.
    virtual void ShowHudScrollText(const char* key, const char* extra, float interval) = 0;
    // local: a plain scrolling text line, and one of the user-interface text of that key.
    virtual void ShowPlainScrollText(const char* text) = 0;
    virtual void ShowPlainScrollUiText(const char* key, int32_t index) = 0;

    // local: the ship's hold sound (a handle, 0 none) and its stop; a sound of the ship
    // with a handle; whether a handle still plays; a handle's stop.
    virtual uint32_t StartShipHoldSound() { return 0; }
    virtual void StopShipHoldSound(uint32_t) {}
    virtual uint32_t PlayShipSoundHandle(int32_t) { return 0; }
    virtual bool IsSoundPlaying(uint32_t) const { return false; }
    virtual void StopSound(uint32_t) {}
};
