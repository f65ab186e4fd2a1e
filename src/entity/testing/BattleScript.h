#pragma once
// The headless battle's script: what each ship's driver does at which frame. The table
// (BattleScript.cpp) is the one place to add a step; a step runs on the machine that
// drives its ship, before that frame's simulation step. Test and benchmark programs only.
#include <cstdint>
#include <span>

namespace nBattle {

// The two ships of the battle: the sample cruiser with every system (made and driven
// by the host) and the second warship (by the other peer).
enum tShip : int32_t { kCruiser = 0, kWarship = 1 };

enum class tAction : int32_t {
    kTarget,          // select the other ship as target (id 28) and aim every weapon at it
    kFireAll,         // from now on fire one weapon of each family once, when ready and in reach
    kHoldFire,        // stop firing
    kClose,           // head for the other ship until 5 apart, then all stop
    kOpen,            // head away from the other ship
    kStop,            // all stop
    kTractor,         // tractor on line at the target
    kTractorOff,      // tractor off line
    kMarines,         // beam marines to the target (retried each frame until one goes)
    kRaid,            // a hit-and-run raid on the target's tractor (retried likewise)
    kBomb,            // a transporter bomb laid beside the ship
    kProbe,           // launch a probe (retried until the charge holds one)
    kForgedOrder,     // a system damage order (id 82) for the other ship, sent as if this machine were the host
    kRedAlert,        // red alert by the set's own order (the class's preset runs where the file has one)
    kLaunchShuttle,   // a plain shuttle out of the bay (retried until the bay is ready)
    kLaunchSquadron,  // the first fighter slot's squadron (retried likewise)
    kRecallShuttle,   // every shuttle out is called back
    kRecallSquadron,  // every squadron out is called back
    kSystemOrders,    // the host's script orders on both ships' systems, each sent to the ship's owner
    kStoresOrders,    // the host's script orders on both ships' stores, likewise
};

struct tStep {
    int32_t fFrame;
    tShip fShip;
    tAction fAction;
};

// The steps in frame order.
std::span<const tStep> BattleScript();

// The action's name for the counts.
const char* ActionName(tAction action);

}  // namespace nBattle
