// The test program's main: the common library's and the mission records' process-wide
// state is reset before each test.
#include "missions/records/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nMissionRecords::ResetProcessState});
}
