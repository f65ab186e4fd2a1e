// The test program's main: the process-wide state of the server framework and the
// libraries below it is reset before each test.
#include "Meta/MetaDatabase/ProcessState.h"
#include "Meta/Servers/ProcessState.h"
#include "Meta/Servers/Values/ProcessState.h"
#include "Vantor/Base/ProcessState.h"
#include "common/ProcessState.h"
#include "missions/records/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "switch/ProcessState.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv,
                                   {&nVantor::ResetProcessState, &nCommon::ResetProcessState, &nSwitch::ResetProcessState,
                                    &nMetaValues::ResetProcessState, &nMissionRecords::ResetProcessState,
                                    &nMetaDatabase::ResetProcessState, &nMetaServers::ResetProcessState});
}
