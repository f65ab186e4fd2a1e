#pragma once
// The admiral's rules of engagement as plain functions of the strengths and the draws:
// a ship's strength, whether a captain tries to capture rather than kill, and the tactic
// it closes with. Strengths and draws compare as wide signed integers.
#include <cstdint>
#include <functional>

class tEntity;

namespace nAI {

// random(n): a whole number 0 to n - 1 (0 for n below 1).
using tAdmiralDraw = std::function<int32_t(int32_t)>;

// A ship whose cloak reports full cloak (state 6, its stage flag clear).
bool IsFullyCloaked(const tEntity* entity);

// The ship's point value times its condition fraction, truncated, at least 50; 100 for
// no ship.
int32_t ShipStrength(const tEntity* ship);

// What a ship brings to a boarding: whether it has transporters and a bridge group, its
// usable transporters and its own boarding parties.
struct tBoardingMeans {
    bool fHasMeans = false;
    int32_t fTransporters = 0;
    int32_t fParties = 0;
};
tBoardingMeans BoardingMeansOf(const tEntity* ship);

// A captain in need of orders against a target: capture (true) or kill, by the stance
// (2 or 3) towards the target's team.
bool CapturesOnOrders(uint32_t stance, const tBoardingMeans& means, int64_t mine, int64_t theirs,
                      const tAdmiralDraw& random);
// A captain that detected an intruder: capture (true) or kill, by the stance (2 or 3);
// r is the draw random(mine / 4 + 20).
bool CapturesIntruder(uint32_t stance, int64_t mine, int64_t theirs, int64_t r);

enum class tAdmiralTactic { kSnipe, kAttackTillDead, kOverrun };
// r is the draw random(mine / 4) + 10; assigned: the target came from a designation.
tAdmiralTactic ChooseTactic(int64_t mine, int64_t theirs, int64_t r, bool assigned);

}  // namespace nAI
