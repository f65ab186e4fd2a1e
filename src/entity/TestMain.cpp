// The test program's main: the process-wide state of every library a battle runs on is
// reset before each test.
#include "entity/testing/BattleProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nEntityTest::ResetBattleProcessState});
}
