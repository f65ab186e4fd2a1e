#pragma once
// Plain records of ship-system fields for the baselines of the ship-system benchmarks:
// a bounded timer with the game's notify rule, a sequence to draw from, a paced
// update, and the transporters' timers.
#include "values/FloatRule.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace nBench {

// A timer of the game as a plain record: every set is capped at the maximum and raised
// to the minimum, and a move by the notify step asks whether anyone watches.
struct tPlainTimer {
    float fValue = 0.0f;
    float fMin = 0.0f;
    float fMax = 1.0f;
    int32_t fObservers = 0;
    int64_t fNotes = 0;

    void Set(float value)
    {
        if (value == fValue)
            return;
        const float old = fValue;
        fValue = std::max(std::min(value, fMax), fMin);
        if (FloatMovedEnough(old, fValue) && fObservers != 0)
            fNotes += fObservers;
    }
};

// A sequence like the shared one: each draw a fraction of one.
struct tPlainDraws {
    uint32_t fSeed = 1;

    double Draw()
    {
        fSeed = fSeed * 1103515245u + 12345u;
        return static_cast<double>(fSeed & 0x7fffffff) / 2147483648.0;
    }
};

// A paced update: the time gathered since the last run, or false before its turn (the
// next turn drawn from the sequence when it runs).
struct tPlainPace {
    float fPending = 0.0f;
    double fNext = 0.0;

    bool Due(double micros, double period, float step, float& work, tPlainDraws& draws)
    {
        fPending += step;
        if (micros - fNext < period)
            return false;
        fNext = micros + period * draws.Draw();
        work = fPending;
        fPending = 0.0f;
        return true;
    }
};

// The transporters' paced turn over their 25 timers and states (3 destroyed, 2
// recharging, 1 ready, 0 none): those past the boxes begun are destroyed, the others up
// to the maximum recharge by the time gathered, the rest are none.
inline void MoveTransporterTimers(std::array<tPlainTimer, 25>& timers, std::array<int32_t, 25>& states, int32_t maximum,
                                  int32_t begun, float work)
{
    for (int32_t i = 0; i < 25; ++i) {
        tPlainTimer& timer = timers[static_cast<std::size_t>(i)];
        int32_t& status = states[static_cast<std::size_t>(i)];
        if (i < maximum - begun) {
            timer.Set(0.0f);
            status = 3;
        } else if (i < maximum) {
            timer.Set(timer.fValue + work);
            status = status == 3 ? 2 : status;
        } else {
            status = 0;
            timer.Set(0.0f);
        }
        if (status == 2 && timer.fValue == 1.0f)
            status = 1;
    }
}

}  // namespace nBench
