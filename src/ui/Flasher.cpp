/*
 * Runs the blinking as a small state machine that is polled: mSetFlashing records the change and
 * arms the timer, and mPickPicture does the flip or the single restore when asked. Between flips
 * it returns 0, so the caller keeps its picture.
 */
#include "ui/Flasher.h"

#include "Vantor/Base/Clock/ClockPart.h"
#include "ui/WidgetServices.h"

namespace {

struct tFlashBytes {
    uint8_t fSpeedGauge = 0;
    uint8_t fCloak = 0;
    uint8_t fFireEnabled = 0;
};

tFlashBytes& Bytes()
{
    static tFlashBytes bytes;
    return bytes;
}

}  // namespace

bool FlashClockNow(double& micros)
{
    if (!tClockPart::IsAvailable())
        return false;
    tClockPart* clock = tClockPart::Instance();
    if (clock == nullptr)
        return false;
    micros = clock->mGetTime();
    return true;
}

void tFlasher::mSetFlashing(uint8_t flashing)
{
    // Tested before fFlashing is overwritten, since the event depends on the old value; turning
    // off twice posts it once.
    if (fFlashing != 0 && flashing == 0)
        WidgetPostScriptEvent(kAnsweredFlashEvent);
    if (flashing == fFlashing)
        return;
    fFlashing = flashing;
    if (flashing != 0) {
        double now = 0.0;
        FlashClockNow(now);
        fNextToggle = now + kToggleMicros;
    } else {
        fRestorePending = 1;
    }
}

uint32_t tFlasher::mPickPicture(const std::vector<uint32_t>& normal, const std::vector<uint32_t>& highlighted,
                                int32_t state)
{
    if (fFlashing == 1) {
        double now = 0.0;
        // Turned on at 1,000,000, the first flip comes at the first call after 1,100,000. fPhase
        // starts at 1, so that flip shows the normal sprite.
        if (!FlashClockNow(now) || now <= fNextToggle)
            return 0;
        fPhase = fPhase != 0 ? 0 : 1;
        fNextToggle = now + kToggleMicros;
        if (fPhase == 1)
            return !highlighted.empty() ? highlighted.back() : (!normal.empty() ? normal.back() : 0);
        return !normal.empty() ? normal.front() : 0;
    }
    if (fFlashing == 0 && fRestorePending != 0) {
        // Cleared at once, so the restore is returned by one call only.
        fRestorePending = 0;
        if (state >= 0 && static_cast<size_t>(state) < normal.size())
            return normal[static_cast<size_t>(state)];
        return !normal.empty() ? normal.front() : 0;
    }
    return 0;
}

uint8_t& SpeedGaugeFlashing()
{
    return Bytes().fSpeedGauge;
}
uint8_t& CloakFlashing()
{
    return Bytes().fCloak;
}
uint8_t FireButtonsEnabled()
{
    return Bytes().fFireEnabled;
}
void SetFireButtonsEnabled(uint8_t enabled)
{
    Bytes().fFireEnabled = enabled;
}
void ResetFlashState()
{
    Bytes() = tFlashBytes{};
}
