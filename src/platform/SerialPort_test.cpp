#include "platform/SerialPort.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/testing/PseudoTerminalTestSupport.h"

namespace {

using nPlatform::tTestPseudoTerminal;

TEST(SerialPort, ComNamesMapOntoConfiguredPathsThenTheEnvironmentThenTtyS)
{
    EXPECT_EQ(nPlatform::ComDevicePath(1), "/dev/ttyS0");
    setenv("QUORVANE_COM2", "/dev/env-port", 1);
    EXPECT_EQ(nPlatform::ComDevicePath(2), "/dev/env-port");
    nPlatform::SetComDevicePath(2, "/dev/set-port");
    EXPECT_EQ(nPlatform::ComDevicePath(2), "/dev/set-port");
    nPlatform::SetComDevicePath(2, "");
    EXPECT_EQ(nPlatform::ComDevicePath(2), "/dev/env-port");
    unsetenv("QUORVANE_COM2");
}

TEST(SerialPort, ConfiguresATerminalAndRestoresItsSettingsOnClose)
{
    tTestPseudoTerminal pty;
    ASSERT_FALSE(pty.mTerminal().empty());
    int probe = open(pty.mTerminal().c_str(), O_RDONLY | O_NOCTTY);
    ASSERT_GE(probe, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(probe, &before), 0);

    nPlatform::tSerialPort port;
    ASSERT_TRUE(port.Open(pty.mTerminal()));
    ASSERT_TRUE(port.Configure(38400));
    termios set{};
    ASSERT_EQ(tcgetattr(probe, &set), 0);
    EXPECT_EQ(cfgetospeed(&set), B38400);
    EXPECT_EQ(set.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(set.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(set.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(set.c_oflag & OPOST, 0u);  // text goes out as written

    port.Write("abc\r\n");
    EXPECT_EQ(pty.mRead(5), "abc\r\n");

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    termios after{};
    ASSERT_EQ(tcgetattr(probe, &after), 0);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    close(probe);
}

TEST(SerialPort, SpeedsWithoutAConstantAreSetToo)
{
    tTestPseudoTerminal pty;
    ASSERT_FALSE(pty.mTerminal().empty());
    nPlatform::tSerialPort port;
    ASSERT_TRUE(port.Open(pty.mTerminal()));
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
