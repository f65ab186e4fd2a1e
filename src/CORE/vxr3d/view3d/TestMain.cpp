// The test program's main: the process-wide state of the engine base, the 3D maths and the
// 3D views is reset before each test.
#include "CORE/vxr3d/common/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nVxr3d::ResetProcessState});
}
