#include "entity/testing/BattleScript.h"

#include <array>

namespace nBattle {
namespace {

// 30 frames a second.
constexpr std::array kScript = {
    tStep{1, kCruiser, tAction::kTarget},
    tStep{1, kWarship, tAction::kTarget},
    // tStep{5, kCruiser, tAction::kRedAlert},  // red alert: shields, weapons on line, the class's preset
    // tStep{5, kWarship, tAction::kRedAlert},
    tStep{10, kCruiser, tAction::kClose},
    tStep{10, kCruiser, tAction::kProbe},
    // The warship's drones meet the closing cruiser's anti-drone racks.
    tStep{30, kWarship, tAction::kFireAll},
    tStep{200, kCruiser, tAction::kTractor},
    tStep{220, kCruiser, tAction::kMarines},
    tStep{240, kCruiser, tAction::kRaid},
    tStep{260, kCruiser, tAction::kBomb},
    // tStep{270, kCruiser, tAction::kCloak},  // cloak: neither sample class carries one (the cruiser's cost is 0)
    // tStep{280, kCruiser, tAction::kLaunchShuttle},   // a shuttle out of the bay
    // tStep{290, kCruiser, tAction::kLaunchSquadron},  // the first fighter bay's squadron
    tStep{300, kWarship, tAction::kForgedOrder},
    // tStep{310, kCruiser, tAction::kSystemOrder},     // a system order (damage, heal) by message
    // tStep{320, kWarship, tAction::kStoresOrder},     // a stores order (drones) by message
    tStep{350, kCruiser, tAction::kTractorOff},
    tStep{360, kCruiser, tAction::kFireAll},
    tStep{400, kCruiser, tAction::kOpen},
    // tStep{900, kCruiser, tAction::kRecallShuttle},
    // tStep{900, kCruiser, tAction::kRecallSquadron},
    tStep{1200, kCruiser, tAction::kClose},
    tStep{1600, kCruiser, tAction::kOpen},
    tStep{1990, kCruiser, tAction::kHoldFire},
    tStep{1990, kWarship, tAction::kHoldFire},
    // tStep{1999, kCruiser, tAction::kSnapshot},  // both ships' snapshots; their three records printed in hex
};

}  // namespace

std::span<const tStep> BattleScript()
{
    return kScript;
}

const char* ActionName(tAction action)
{
    switch (action) {
    case tAction::kTarget: return "target";
    case tAction::kFireAll: return "fire all";
    case tAction::kHoldFire: return "hold fire";
    case tAction::kClose: return "close";
    case tAction::kOpen: return "open";
    case tAction::kStop: return "stop";
    case tAction::kTractor: return "tractor";
    case tAction::kTractorOff: return "tractor off";
    case tAction::kMarines: return "marines";
    case tAction::kRaid: return "raid";
    case tAction::kBomb: return "bomb";
    case tAction::kProbe: return "probe";
    case tAction::kForgedOrder: return "forged order";
    }
    return "?";
}

}  // namespace nBattle
