#pragma once
// The main of the ship systems' test programs: the process-wide state (engine base,
// random sequences, the system id counter and the point-value file) is reset before
// each test.
#include "Vantor/Base/ProcessState.h"
#include "engine/sound/RandomSequence.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "shipsys/BPVTable.h"
#include "shipsys/IndividualShipSystem.h"

namespace nShipSysTest {

inline void ResetSystemIDs()
{
    SetSystemIDCounter(0);
}

inline int RunShipSysTests(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv,
                                   {&ResetBPVTable, &nVantor::ResetProcessState, &ResetRandomSequences, &ResetSystemIDs});
}

}  // namespace nShipSysTest
