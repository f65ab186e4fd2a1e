#pragma once
// The process-wide state of every library a battle runs on, put back in one call: the
// entity library's reset in a round of its own (so it resets the weapons, the ship
// systems, the ship tables, the network messages, the 3D maths, the common library and
// the engine base below it) and the lockstep random sequences. The battle world's test
// programs call it before each test and battlesim before its battle, so that a battle in
// a shared process runs as in a process of its own. Test and battlesim code only.
#include "entity/ProcessState.h"
#include "lockstep/RandomSequence.h"
#include "platform/ResetRound.h"

namespace nEntityTest {

inline void ResetBattleProcessState()
{
    const nPlatform::tResetRound round;
    nEntity::ResetProcessState();
    ResetRandomSequences();
}

}  // namespace nEntityTest
