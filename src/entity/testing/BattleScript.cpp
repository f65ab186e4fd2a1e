#include "entity/testing/BattleScript.h"

#include <array>

namespace nBattle {
namespace {

// 30 frames a second.
constexpr std::array kScript = {
    tStep{1, kCruiser, tAction::kTarget},
    tStep{1, kWarship, tAction::kTarget},
    tStep{5, kCruiser, tAction::kRedAlert},
    tStep{5, kWarship, tAction::kRedAlert},
    tStep{10, kCruiser, tAction::kClose},
    tStep{10, kCruiser, tAction::kProbe},
    // The warship's drones meet the closing cruiser's anti-drone racks.
    tStep{30, kWarship, tAction::kFireAll},
    tStep{60, kCruiser, tAction::kFireAll},
    tStep{200, kCruiser, tAction::kTractor},
    tStep{220, kCruiser, tAction::kMarines},
    tStep{240, kCruiser, tAction::kRaid},
    tStep{260, kCruiser, tAction::kBomb},
    tStep{300, kWarship, tAction::kForgedOrder},
    // The cruiser's driver is the host, whose mission script sends these.
    tStep{310, kCruiser, tAction::kSystemOrders},
    tStep{320, kCruiser, tAction::kStoresOrders},
    tStep{350, kCruiser, tAction::kTractorOff},
    // The bay launches nothing while the tractor holds; the squadron leaves once the
    // launch bay has recharged. No AI flies the craft, so they stay where they left and
    // are recalled before the cruiser moves off; a recall must follow the bay's first
    // order to a craft, given when the craft is first seen.
    tStep{355, kCruiser, tAction::kLaunchShuttle},
    tStep{360, kCruiser, tAction::kLaunchSquadron},
    tStep{410, kCruiser, tAction::kRecallShuttle},
    tStep{410, kCruiser, tAction::kRecallSquadron},
    // Neither sample class carries a cloak: no cloak step.
    // Turning away, the cruiser brings its rear-arc fusion cannons to bear.
    tStep{440, kCruiser, tAction::kOpen},
    tStep{1200, kCruiser, tAction::kClose},
    tStep{1600, kCruiser, tAction::kOpen},
    tStep{1990, kCruiser, tAction::kHoldFire},
    tStep{1990, kWarship, tAction::kHoldFire},
};

}  // namespace

std::span<const tStep> BattleScript()
{
    return kScript;
}

const char* ActionName(tAction action)
{
    switch (action) {
    case tAction::kTarget:
        return "target";
    case tAction::kFireAll:
        return "fire all";
    case tAction::kHoldFire:
        return "hold fire";
    case tAction::kClose:
        return "close";
    case tAction::kOpen:
        return "open";
    case tAction::kStop:
        return "stop";
    case tAction::kTractor:
        return "tractor";
    case tAction::kTractorOff:
        return "tractor off";
    case tAction::kMarines:
        return "marines";
    case tAction::kRaid:
        return "raid";
    case tAction::kBomb:
        return "bomb";
    case tAction::kProbe:
        return "probe";
    case tAction::kForgedOrder:
        return "forged order";
    case tAction::kRedAlert:
        return "red alert";
    case tAction::kLaunchShuttle:
        return "launch shuttle";
    case tAction::kLaunchSquadron:
        return "launch squadron";
    case tAction::kRecallShuttle:
        return "recall shuttle";
    case tAction::kRecallSquadron:
        return "recall squadron";
    case tAction::kSystemOrders:
        return "system orders";
    case tAction::kStoresOrders:
        return "stores orders";
    }
    return "?";
}

}  // namespace nBattle
