#pragma once
// tAITimers: the captains' thinking timers. Each captain holds one flag byte that the
// table raises every 0.05 s of game time; the timers are spread evenly over that period
// (timer i of n is due i x 0.05 / n after the spreading). The table grows with the
// captains, so every captain thinks however many there are. A flag belongs to the table
// from AddTimer to RemoveTimer; the captain tests and clears it.
#include <cstdint>
#include <memory>
#include <vector>

namespace nAI {

class tAITimers {
public:
    static constexpr double kPeriod = 0.05;

    // A new flag (0), its timer appended and every timer spread from now.
    uint8_t* AddTimer(double now);
    // Drops the flag's timer, keeping the others' order, and spreads them again from
    // now; a flag not in the table (or null) changes nothing.
    void RemoveTimer(uint8_t* flag, double now);
    // Each timer due at now raises its flag and moves on by one period: once per call at
    // most, so one that has fallen behind fires at every call until it has caught up.
    void Update(double now);

    int32_t Count() const { return static_cast<int32_t>(fTimers.size()); }
    double Spacing() const { return fSpacing; }
    // The due time of timer i in table order; 0.0 outside the table.
    double DueTime(int32_t i) const;

private:
    struct tTimer {
        std::unique_ptr<uint8_t> fFlag;
        double fDue = 0.0;
    };
    void Spread(double now);

    double fSpacing = 0.0;
    std::vector<tTimer> fTimers;
};

}  // namespace nAI
