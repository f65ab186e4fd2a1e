#pragma once
// The main of the ship systems' test programs: the process-wide state of the ship
// systems and of the libraries below them is reset before each test.
#include "lockstep/RandomSequence.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "shipsys/ProcessState.h"

namespace nShipSysTest {

inline int RunShipSysTests(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nShipSys::ResetProcessState, &ResetRandomSequences});
}

}  // namespace nShipSysTest
