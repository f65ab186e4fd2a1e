/*
 * Computes game time by scaling the real time between two ticks with (1 / speed entry) *
 * multiplier, a product worked out anew when either factor changes. A pause is a multiplier of 0
 * with the earlier one put aside. Ticks must go on during a pause, or the paused stretch is added
 * by the first tick after it.
 */
#include "network/GameClock.h"

#include "app/PauseClock.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>
#include <utility>

namespace {
void PublishToConnector(const char* name, float value)
{
    if (tVQXAppConnector* connector = AppConnector()) {
        connector->SetNamedFloatValue(tString(name), value);
    }
}
}  // namespace

tGameClock::tGameClock(tPauseClock* realTimer, tPublish publish)
    : fRealTimer(realTimer),
      fPublish(publish ? std::move(publish) : tPublish(PublishToConnector))
{
    // The stored index and rates start at 0, so these calls also publish: speed index 7, then
    // charge rate 1, then turn rate 1.
    SetSpeed(35.0f);
    SetChargeRate(1.0f);
    SetTurnRate(1.0f);
}

double tGameClock::RealSeconds()
{
    tPauseClock& timer = fRealTimer != nullptr ? *fRealTimer : GetRealTimer();
    return timer.Now() * 0.000001;
}

void tGameClock::Tick()
{
    const double previous = fLastRealTime;
    fLastRealTime = RealSeconds();
    fScaledDelta = static_cast<float>(static_cast<double>(fTimeScale) * (fLastRealTime - previous));
    fGameTime += fScaledDelta;
}

// Takes the first entry not above the wanted value, or the last if there is none: 34.9 passes 35
// and gives index 8, the entry 30. The search starts at 1, so the entry 300 is not chosen.
void tGameClock::SetSpeed(float wanted)
{
    const int32_t old = fSpeedIndex;
    int32_t index = 1;
    while (index < kLastSpeed && kSpeeds[static_cast<std::size_t>(index)] > wanted) {
        ++index;
    }
    fSpeedIndex = index;
    fSpeedValue = kSpeeds[static_cast<std::size_t>(index)];
    Recompute();
    if (index != old) {
        fPublish("DesireGameSpeed", static_cast<float>(index));
    }
}

void tGameClock::SetSpeedIndex(int32_t index)
{
    SetSpeed(kSpeeds[static_cast<std::size_t>(std::clamp(index, 0, kLastSpeed))]);
}

void tGameClock::SetMultiplier(float multiplier)
{
    fMultiplier = multiplier > 0.25f ? multiplier : 0.25f;
    // Finds the same index again, so only the time scale changes and nothing is published.
    SetSpeed(kSpeeds[static_cast<std::size_t>(fSpeedIndex)]);
}

void tGameClock::SetPlaybackRate(float rate)
{
    if (fPaused == 0) {
        SetMultiplier(rate);
        return;
    }
    fSavedMultiplier = rate > 0.25f ? rate : 0.25f;
}

void tGameClock::Pause()
{
    // A second pause must not save the 0 as the multiplier to resume with.
    if (fPaused == 0) {
        fSavedMultiplier = fMultiplier;
        fMultiplier = 0;
        fPaused = 1;
        Recompute();
    }
}

void tGameClock::Resume()
{
    if (fPaused != 0) {
        fMultiplier = fSavedMultiplier;
        fPaused = 0;
        Recompute();
    }
}

void tGameClock::SetRate(float& field, float rate, const char* name)
{
    const float old = field;
    // Written this way round, a NaN also ends up as 0.1.
    field = rate > 0 ? rate : 0.1f;
    if (!(field == old)) {
        fPublish(name, field);
    }
}

void tGameClock::SetTurnRate(float rate)
{
    SetRate(fTurnRate, rate, "DesireTurnRate");
}

void tGameClock::SetChargeRate(float rate)
{
    SetRate(fChargeRate, rate, "DesireChargeRate");
}

void tGameClock::MarkStart()
{
    fStartMark = RealSeconds();
}

double tGameClock::SecondsSinceStart()
{
    return RealSeconds() - fStartMark;
}
