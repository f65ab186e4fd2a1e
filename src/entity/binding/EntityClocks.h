#pragma once
// The clocks the entity core reads. Each operation says what its answer is:
//   alike   - alike on every machine; it may feed a decision every machine runs;
//   driven  - asked only where the entity is driven (its answer differs between machines);
//   local   - machine-local presentation or pacing; it never feeds a shared decision.
// Every operation is pure: a binding that forgets one does not compile. The game's
// clocks are the session's (its game clock, turn timer and network control), which bind
// them; until then the process's binding (EntityProcessServices.h) answers a clock that
// stands: the real time runs, the game time and step are 0, the scale, the turning and
// the charge rate 1.
#include <optional>

class tEntityClocks {
public:
    virtual ~tEntityClocks() = default;

    // local: microseconds of the real-time clock, which runs on while the game is
    // paused; paces throttled work.
    virtual double RealMicros() const = 0;
    // local: seconds of the application's pause clock (the program's frame clock); it
    // paces what only draws. Unbound: the real-time clock's seconds.
    virtual double AppSeconds() const = 0;
    // alike: seconds of the game clock, which stops while the game is paused.
    virtual double GameSeconds() const = 0;
    // alike: the game clock's step of this frame (seconds) and its time scale (1.0
    // normal): the game seconds of one real second.
    virtual float FrameStep() const = 0;
    virtual float TimeScale() const = 0;
    // alike: the turning-rate setting that multiplies every ship's turn rate (1.0
    // normal). The flight step is in game time already, so turning is not scaled by the
    // time scale again.
    virtual float TurnRate() const = 0;
    // alike: the fraction [0, 1) of the turn timer's current turn: a draw every machine
    // makes alike.
    virtual double TurnFraction() const = 0;
    // alike: the weapons' charge-rate setting and whether they charge with the whole
    // frame step.
    virtual float ChargeRate() const = 0;
    virtual bool FullStepCharging() const = 0;
    // driven: network control's average lag (ms), 0 in a game of one machine.
    virtual double AverageLag() const = 0;
    // local: network control's time now (ms), none without network control (a message
    // then counts as stamped now), and its optional offset (ms, 0 when unset); they age
    // the corrections of ships driven elsewhere.
    virtual std::optional<double> NetworkMillis() const = 0;
    virtual double NetTimeOffset() const = 0;
};
