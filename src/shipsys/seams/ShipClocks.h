#pragma once
// The clocks a ship's systems and weapons read. Each operation says what its answer is:
//   alike   - alike on every machine; it may feed a decision every machine runs;
//   driven  - asked only where the ship is driven (its answer differs between machines);
//   local   - machine-local presentation or pacing; it never feeds a shared decision.
// Every operation is pure: a binding that forgets one does not compile.
class tShipClocks {
public:
    virtual ~tShipClocks() = default;

    // local: the real-time engine clock in microseconds; paces the throttled updates.
    virtual double GetEngineTimeMicroseconds() const = 0;
    // alike: the game clock's step of this frame and its accumulated time, in turns.
    virtual float GetFrameStep() const = 0;
    virtual double GetGameTime() const = 0;
    // alike: the charge-rate setting that multiplies every weapon charge step.
    virtual float GetChargeRate() const = 0;
    // alike: weapons charge with the whole frame step (a setting of the game clock).
    virtual bool GetFullStepCharging() const = 0;
    // driven: network control's average lag in milliseconds (0 in a game of one machine).
    virtual double GetAverageLag() const = 0;
    // alike: the game clock's rate in turns per real second.
    virtual float GetClockRate() const = 0;

    // alike: real seconds of one turn of game time (0.0 when the clock stands).
    float GetSecondsPerTurn() const
    {
        const float rate = GetClockRate();
        return rate > 0.0f ? 1.0f / rate : 0.0f;
    }
};
