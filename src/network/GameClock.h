#pragma once
// The game clock: turns the application clock's real seconds into game time, scaled by
// the selected entry of the speed table and a multiplier that pauses, slows or speeds
// the battle. It also carries the turning and charging rate multipliers and the real
// time of the battle's start. Changes of the speed index and of the two rates are
// published under the names "DesireGameSpeed", "DesireTurnRate" and "DesireChargeRate"
// to the named controls of the application connector. Main thread only.
#include <array>
#include <cstdint>
#include <functional>

class tPauseClock;

class tGameClock {
public:
    // Hands a named float to whatever control shows it.
    using tPublish = std::function<void(const char* name, float value)>;

    static constexpr std::array<float, 12> kSpeeds = {300, 180, 160, 120, 90, 60, 40, 35, 30, 25, 20, 10};
    static constexpr int32_t kLastSpeed = 11;

    // Reads the given application clock; publishes through the connector when no
    // publisher is given.
    explicit tGameClock(tPauseClock* realTimer = nullptr, tPublish publish = nullptr);

    void Tick();
    float GetScaledDelta() const { return fScaledDelta; }
    double GetGameTime() const { return fGameTime; }
    float ReadRate() const { return fTimeScale; }
    void SetSpeed(float wanted);
    void SetSpeedIndex(int32_t index);
    void SetMultiplier(float multiplier);
    void Pause();
    void Resume();
    void SetTurnRate(float rate);
    void SetChargeRate(float rate);
    float GetTurnRate() const { return fTurnRate; }
    float GetChargeRate() const { return fChargeRate; }
    void MarkStart();
    double SecondsSinceStart();
    int32_t GetSpeedIndex() const { return fSpeedIndex; }
    float GetMultiplier() const { return fMultiplier; }
    // The rate a film plays at: the multiplier, or while paused the one the game resumes
    // with. Setting it keeps it at 0.25 or more and leaves a pause standing.
    float GetPlaybackRate() const { return fPaused != 0 ? fSavedMultiplier : fMultiplier; }
    void SetPlaybackRate(float rate);
    bool IsPaused() const { return fPaused != 0; }
    // The application clock's seconds, which run on while the game is paused.
    double RealSeconds();

private:
    void Recompute() { fTimeScale = (1.0f / fSpeedValue) * fMultiplier; }
    // Stores the rate (0.1 for one not above 0) and publishes it when it changed.
    void SetRate(float& field, float rate, const char* name);

    tPauseClock* fRealTimer;
    tPublish fPublish;
    float fSpeedValue = 0;
    float fTimeScale = 0;
    float fScaledDelta = 0;
    float fChargeRate = 0;
    float fTurnRate = 0;
    double fGameTime = 0;
    double fLastRealTime = 0;
    double fStartMark = 0;
    int32_t fSpeedIndex = 0;
    float fMultiplier = 1.0f;
    float fSavedMultiplier = 1.0f;
    uint32_t fPaused = 0;
};
