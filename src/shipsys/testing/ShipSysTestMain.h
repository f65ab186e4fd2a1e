#pragma once
// The main of the ship systems' test programs: the process-wide state of the ship
// systems and of the libraries below them is reset before each test.
#include "Vantor/Base/ProcessState.h"
#include "common/ProcessState.h"
#include "entity/specs/ProcessState.h"
#include "lockstep/RandomSequence.h"
#include "network/msg/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "shipsys/ProcessState.h"

namespace nShipSysTest {

inline int RunShipSysTests(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv,
                                   {&nShipSys::ResetProcessState, &nShipSpecs::ResetProcessState,
                                    &nNetwork::ResetProcessState, &ResetRandomSequences, &nCommon::ResetProcessState,
                                    &nVantor::ResetProcessState});
}

}  // namespace nShipSysTest
