/*
 * Gives each flag its own heap byte, so the pointers handed out stay valid while the vector grows
 * or shifts. Adding or removing a timer resets every due time.
 */
#include "ai/manager/AITimers.h"

#include <algorithm>

namespace nAI {

uint8_t* tAITimers::AddTimer(double now)
{
    fTimers.push_back({std::make_unique<uint8_t>(0), 0.0});
    uint8_t* flag = fTimers.back().fFlag.get();
    Spread(now);
    return flag;
}

void tAITimers::RemoveTimer(uint8_t* flag, double now)
{
    const auto found =
        std::find_if(fTimers.begin(), fTimers.end(), [flag](const tTimer& timer) { return timer.fFlag.get() == flag; });
    if (flag == nullptr || found == fTimers.end())
        return;
    fTimers.erase(found);
    Spread(now);
}

void tAITimers::Update(double now)
{
    for (tTimer& timer : fTimers) {
        if (now >= timer.fDue) {
            *timer.fFlag = 1;
            // Counting from the old due time keeps the phase: due 0.05, raised at 0.06, next due
            // 0.10.
            timer.fDue += kPeriod;
        }
    }
}

double tAITimers::DueTime(int32_t i) const
{
    return i >= 0 && i < Count() ? fTimers[static_cast<std::size_t>(i)].fDue : 0.0;
}

void tAITimers::Spread(double now)
{
    // Without timers there is no count to divide by; fSpacing keeps its last value.
    if (fTimers.empty())
        return;
    fSpacing = kPeriod / static_cast<double>(fTimers.size());
    for (std::size_t i = 0; i < fTimers.size(); ++i)
        fTimers[i].fDue = now + static_cast<double>(i) * fSpacing;
}

}  // namespace nAI
