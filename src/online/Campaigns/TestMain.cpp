// The test program's main: the process-wide state of the campaign records and the
// libraries below them is reset before each test.
#include "Meta/MetaDatabase/ProcessState.h"
#include "online/WONAPI/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nOnline::ResetProcessState, &nMetaDatabase::ResetProcessState});
}
