/*
 * Tests the serial port layer against a pseudo terminal, so no hardware is needed. One test covers
 * how a COM number becomes a device path. Two others configure a port and write to it, then check
 * the terminal's settings or the bytes that arrive at its far end, and the last one tries paths
 * that must not open.
 */
#include "platform/SerialPort.h"

#include "platform/testing/PseudoTerminalTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

using nPlatform::tTestPseudoTerminal;

TEST(SerialPort, ComNamesMapOntoConfiguredPathsThenTheEnvironmentThenTtyS)
{
    EXPECT_EQ(nPlatform::ComDevicePath(1), "/dev/ttyS0");
    setenv("QUORVANE_COM2", "/dev/env-port", 1);
    EXPECT_EQ(nPlatform::ComDevicePath(2), "/dev/env-port");
    nPlatform::SetComDevicePath(2, "/dev/set-port");
    EXPECT_EQ(nPlatform::ComDevicePath(2), "/dev/set-port");
    // An empty path drops the configured one, so the environment counts again.
    nPlatform::SetComDevicePath(2, "");
    EXPECT_EQ(nPlatform::ComDevicePath(2), "/dev/env-port");
    unsetenv("QUORVANE_COM2");
}

TEST(SerialPort, ConfiguresATerminalAndRestoresItsSettingsOnClose)
{
    tTestPseudoTerminal pty;
    ASSERT_FALSE(pty.mTerminal().empty());
    ASSERT_TRUE(pty.mHoldTerminalOpen());
    // Taken before the port opens, as the baseline for the comparison after Close.
    const std::optional<nPlatform::tTerminalSettings> before = pty.mSettings();
    ASSERT_TRUE(before.has_value());

    nPlatform::tSerialPort port;
    ASSERT_TRUE(port.Open(pty.mTerminal()));
    ASSERT_TRUE(port.Configure(38400));
    const std::optional<nPlatform::tTerminalSettings> set = pty.mSettings();
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->fOutputSpeed, 38400u);
    EXPECT_EQ(set->fCharacterBits, 8u);
    EXPECT_FALSE(set->fParity || set->fTwoStopBits);
    EXPECT_TRUE(set->fFlowControlOut && set->fFlowControlIn);
    EXPECT_FALSE(set->fOutputProcessing);  // text goes out as written

    // With output processing left on, a terminal commonly sends \n as \r\n, and the first five
    // bytes would read abc\r\r.
    port.Write("abc\r\n");
    EXPECT_EQ(pty.mRead(5), "abc\r\n");

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    const std::optional<nPlatform::tTerminalSettings> after = pty.mSettings();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->fOutputFlags, before->fOutputFlags);
    EXPECT_EQ(after->fLocalFlags, before->fLocalFlags);
    EXPECT_EQ(after->fOutputSpeed, before->fOutputSpeed);
}

TEST(SerialPort, SpeedsWithoutAConstantAreSetToo)
{
    tTestPseudoTerminal pty;
    ASSERT_FALSE(pty.mTerminal().empty());
    nPlatform::tSerialPort port;
    ASSERT_TRUE(port.Open(pty.mTerminal()));
    // 256000 has no B constant, so it needs the arbitrary-speed request; the byte written
    // afterwards shows that the port still works.
    EXPECT_TRUE(port.Configure(256000));
    port.Write("x");
    EXPECT_EQ(pty.mRead(1), "x");
}

TEST(SerialPort, MissingDevicesAndPlainFilesDoNotOpen)
{
    nPlatform::tSerialPort port;
    EXPECT_FALSE(port.Open("/nonexistent/tty"));
    EXPECT_FALSE(port.Open("/dev/null"));  // not a terminal
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Configure(9600));
    port.Write("ignored");  // a closed port ignores writes
}

}  // namespace
