// The test program's main: the process-wide state is reset before each test.
#include "shipsys/testing/ShipSysTestMain.h"

int main(int argc, char** argv)
{
    return nShipSysTest::RunShipSysTests(argc, argv);
}
