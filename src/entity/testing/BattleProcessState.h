#pragma once
// The process-wide state of every library a battle runs on, put back in one call, from
// the battle world down: the entity library, the weapons, the ship systems, the ship
// tables, the network messages, the lockstep random sequences, the 3D maths' generator
// and routines, the common library and the engine base. The battle world's test
// programs call it before each test and battlesim before its battle, so that a battle
// in a shared process runs as in a process of its own. Test and battlesim code only.
#include "CORE/vxr3d/math/ProcessState.h"
#include "Vantor/Base/ProcessState.h"
#include "common/ProcessState.h"
#include "entity/ProcessState.h"
#include "entity/specs/ProcessState.h"
#include "lockstep/RandomSequence.h"
#include "network/msg/ProcessState.h"
#include "shipsys/ProcessState.h"
#include "weapons/ProcessState.h"

namespace nEntityTest {

inline void ResetBattleProcessState()
{
    nEntity::ResetProcessState();
    nWeapons::ResetProcessState();
    nShipSys::ResetProcessState();
    nShipSpecs::ResetProcessState();
    nNetwork::ResetProcessState();
    ResetRandomSequences();
    nVxr3dMath::ResetProcessState();
    nCommon::ResetProcessState();
    nVantor::ResetProcessState();
}

}  // namespace nEntityTest
