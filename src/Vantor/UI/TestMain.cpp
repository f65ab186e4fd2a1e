// The test program's main: the engine base's and the text code's process-wide state is
// reset before each test.
#include "Vantor/Base/ProcessState.h"
#include "Vantor/UI/Text/TextProcessState.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    return nPlatformTest::RunTests(argc, argv, {&nVantor::ResetProcessState, &nText::ResetProcessState});
}
