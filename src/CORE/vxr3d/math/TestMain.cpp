// The test program's main: the engine base's and the 3D maths' process-wide state is
// reset before each test.
#include "CORE/vxr3d/math/ProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nVxr3dMath::ResetProcessState});
}
