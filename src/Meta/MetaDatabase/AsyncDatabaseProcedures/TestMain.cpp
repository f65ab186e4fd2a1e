// The test program's main: the process-wide state of the database server and the
// libraries below it is reset before each test.
#include "Meta/MetaDatabase/Single/ProcessState.h"
#include "Meta/Servers/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv,
                                   {&nCampaignDatabase::ResetProcessState, &nMetaServers::ResetProcessState});
}
