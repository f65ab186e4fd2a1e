// The test program's main: the process-wide state of the weapons and of the libraries
// below them is reset before each test.
#include "Vantor/Base/ProcessState.h"
#include "common/ProcessState.h"
#include "entity/specs/ProcessState.h"
#include "lockstep/RandomSequence.h"
#include "network/msg/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "shipsys/ProcessState.h"
#include "weapons/ProcessState.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv,
                                   {&nWeapons::ResetProcessState, &nShipSys::ResetProcessState,
                                    &nShipSpecs::ResetProcessState, &nNetwork::ResetProcessState, &ResetRandomSequences,
                                    &nCommon::ResetProcessState, &nVantor::ResetProcessState});
}
