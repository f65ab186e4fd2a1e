// The AI tests' main: the process-wide state of the AI and of every library a battle
// runs on is reset before each test.
#include "ai/ProcessState.h"
#include "entity/testing/BattleProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

namespace {

void ResetAIProcessState()
{
    nAI::ResetProcessState();
    nEntityTest::ResetBattleProcessState();
}

}  // namespace

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&ResetAIProcessState});
}
