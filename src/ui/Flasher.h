#pragma once
// tFlasher: the blink timer of the flashing widgets. While flashing, the picture flips
// between the "on" picture (the last highlighted sprite, else the last normal one) and
// the first normal sprite, no faster than every 100,000 us of the engine clock; turning
// the flashing off posts the answered-flash script event (when it was on) and restores
// the state's normal sprite on the next pick. Without an engine clock part nothing
// toggles. The speed gauge's and the cloak button's flashing bytes and the fire buttons'
// enabled byte are process state (ResetFlashState).
// Main thread only.
#include <cstdint>
#include <vector>

class tFlasher {
public:
    static constexpr double kToggleMicros = 100000.0;

    tFlasher() = default;
    virtual ~tFlasher() = default;

    virtual void mSetFlashing(uint8_t flashing);

    // The sprite to show now for the sprite lists and the state, or 0 for no change.
    uint32_t mPickPicture(const std::vector<uint32_t>& normal, const std::vector<uint32_t>& highlighted, int32_t state);

    uint8_t mIsFlashing() const { return fFlashing; }
    uint8_t mGetPhase() const { return fPhase; }
    bool mIsRestorePending() const { return fRestorePending != 0; }

protected:
    uint8_t fFlashing = 0;
    uint8_t fPhase = 1;
    uint8_t fRestorePending = 0;
    double fNextToggle = 0.0;
};

// The engine clock's time in microseconds; false without a clock part.
bool FlashClockNow(double& micros);

// The process bytes the flashing widgets share.
uint8_t& SpeedGaugeFlashing();
uint8_t& CloakFlashing();
uint8_t FireButtonsEnabled();
void SetFireButtonsEnabled(uint8_t enabled);
void ResetFlashState();
