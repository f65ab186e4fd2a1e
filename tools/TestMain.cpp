// The tools' test program's main: the UI glue's process-wide state, which the tests of the
// sample tree's scenes and layouts share, is reset before each test, and the game's stage
// is the current one again (a window test that made its own stage current deletes it).
#include "platform/testing/ProcessStateTestSupport.h"
#include "ui/UIProcessState.h"
#include "ui/UISceneHelpers.h"

namespace {

void ResetToolsProcessState()
{
    nGlue::ResetProcessState();
    UIMakeGameStageCurrent();
}

}  // namespace

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&ResetToolsProcessState});
}
