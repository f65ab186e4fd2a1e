// The widget binding's tests: the battle's and the UI glue's process-wide state are
// reset before each test.
#include "entity/testing/BattleProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"
#include "ui/UIProcessState.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nEntityTest::ResetBattleProcessState, &nGlue::ResetProcessState});
}
