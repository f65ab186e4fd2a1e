/*
 * Turns one empire's economic status into the ships ordered for it in a turn. PlanShipOrder sets a
 * budget, derives a level from 0 to 5 from the empire's share, then buys at most one base, at most
 * one big ship and a run of random normal ships. Each stage spends only what the earlier ones
 * left. Settings and random draws come from the caller, so a fixed series of draws gives a
 * repeatable order as long as the sequence of draws is kept.
 */
#include "Meta/Servers/Economy/ShipOrder.h"

#include "common/Log/LogStream.h"

#include <algorithm>
#include <cmath>

namespace nEconomy {

namespace {

constexpr int32_t kFrigate = 3;

// Weights the classes by the width of their range. The roll is below level + 33, so class 11 needs
// at least level 1 and class 12 at least level 4.
int32_t NormalClass(int32_t r)
{
    if (r >= 2 && r <= 5)
        return 3;
    if (r >= 6 && r <= 9)
        return 4;
    if (r >= 10 && r <= 13)
        return 5;
    if (r >= 14 && r <= 17)
        return 6;
    if (r >= 18 && r <= 21)
        return 7;
    if (r >= 22 && r <= 25)
        return 8;
    if (r >= 26 && r <= 29)
        return 9;
    if (r >= 30 && r <= 32)
        return 10;
    if (r >= 33 && r <= 35)
        return 11;
    if (r == 36 || r == 37)
        return 12;
    return 2;
}

bool IsDue(int32_t level, int32_t threshold, int32_t frequency, uint32_t turn)
{
    // The frequency test comes first to keep the modulo from dividing by 0. With threshold 0 and
    // frequency 4, level 1 is due on turn 8 but not on turn 9.
    return level > threshold && frequency > 0 && turn % static_cast<uint32_t>(frequency) == 0;
}

}  // namespace

double Budget(tEconomySettings& settings, uint32_t loggedOn, const tEmpireStatus& status)
{
    const int32_t step = settings.GetPlayerModifierStep();
    // With a step of 20, ten players give 10 / 20 + 1 = 1.5 times the points.
    const double modifier = step == 0 ? 1.0 : static_cast<double>(loggedOn) / static_cast<double>(step) + 1.0;
    return static_cast<double>(status.fPoints) * modifier;
}

double ShipCost(tEconomySettings& settings, const tEmpireStatus& status, int32_t classType)
{
    if (status.fEmpires == 0)
        return 0.0;
    const double average = static_cast<double>(status.fTotal) / static_cast<double>(status.fEmpires);
    return average * static_cast<double>(settings.GetBuildCost(classType));
}

tMetaSpecLoader::tCreateShipParams AuctionShip(int32_t classType)
{
    return tMetaSpecLoader::tCreateShipParams(0, 10000, classType, classType, 0, kAuctionRoleMask);
}

std::vector<tMetaSpecLoader::tCreateShipParams> PlanShipOrder(tEconomySettings& settings, uint32_t turn,
                                                              uint32_t loggedOn, const tEmpireStatus& status,
                                                              const std::function<int32_t()>& random)
{
    std::vector<tMetaSpecLoader::tCreateShipParams> order;
    if (status.fEmpires == 0)
        return order;
    auto cost = [&](int32_t classType) { return ShipCost(settings, status, classType); };
    double budget = Budget(settings, loggedOn, status);

    // Truncates: a share of 0.5 gives 2.5 and so level 2.
    int32_t level = static_cast<int32_t>(5.0 * static_cast<double>(status.fShare));
    if (level != 5) {
        const int32_t empire = status.fEmpire;
        if (empire == 1 || empire == 7) {
            if (random() % 3 == 2)
                ++level;
        } else if (empire == 2 || empire == 5 || empire == 6) {
            if (random() % 3 == 2)
                --level;
        }
    }
    // Keeps the level a valid index into kBig after the shift.
    level = std::clamp(level, 0, 5);

    auto add = [&](int32_t classType) {
        if (order.size() >= kMaxShips)
            return false;
        order.push_back(AuctionShip(classType));
        return true;
    };
    auto once = [&](int32_t classType) {
        int32_t tries = random() % 4 <= 1 ? 5 : level;
        const double price = cost(classType);
        for (bool built = false; tries >= 0 && !built; --tries) {
            if (budget >= price) {
                budget -= price;
                add(classType);
                built = true;
            }
        }
        budget = std::trunc(budget);
    };
    if (IsDue(level, settings.GetBaseThreshold(), settings.GetBaseFrequency(), turn))
        once(level <= 1 ? 14 : level <= 3 ? 15 : 16);
    if (IsDue(level, settings.GetBigShipThreshold(), settings.GetBigShipFrequency(), turn)) {
        static constexpr int32_t kBig[6] = {6, 7, 8, 9, 11, 12};
        once(kBig[level]);
    }
    int32_t failures = 0;
    const int32_t tries = settings.GetNormalTries();
    bool stopped = false;
    while (budget > 0 && !stopped) {
        // A total of 0 makes each price 0, so the budget never shrinks and only this cap ends the
        // loop.
        if (order.size() >= kMaxShips) {
            nLog::GeneralStream << nLog::Warning << "Economy: the order of empire " << status.fEmpire << " stops at "
                                << kMaxShips << " ships" << nLog::EndMessage;
            break;
        }
        const int32_t classType = NormalClass(random() % (level + 33));
        const double price = cost(classType);
        if (budget >= price) {
            budget -= price;
            add(classType);
            continue;
        }
        // Failures add up over the whole loop and are not reset by a purchase. With 10 tries, the
        // eleventh and each later failure buys a frigate instead, until even that is too dear.
        if (++failures > tries) {
            if (budget >= cost(kFrigate)) {
                budget -= cost(kFrigate);
                add(kFrigate);
            } else {
                stopped = true;
            }
        }
    }
    return order;
}

}  // namespace nEconomy
