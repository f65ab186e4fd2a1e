// The test program's main: the text code reads its fonts through the tests' own source,
// and the engine base's and the text code's process-wide state is reset before each
// test.
#include "Vantor/UI/Text/TextProcessState.h"
#include "Vantor/UI/Text/testing/FontSourceTestSupport.h"
#include "platform/testing/ProcessStateTestSupport.h"

int main(int argc, char** argv)
{
    nFontTest::UseTestFontSource();
    return nPlatformTest::RunTests(argc, argv, {&nText::ResetProcessState});
}
