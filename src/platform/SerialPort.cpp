#include "platform/SerialPort.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/WriteAll.h"

namespace nPlatform {

// Speeds without a B constant go through the kernel's arbitrary-speed request
// (kept in its own file: its header clashes with <termios.h>).
bool SetArbitrarySerialSpeed(int fd, uint32_t baud);

namespace {

std::mutex gPathLock;
std::map<int, std::string>& ConfiguredPaths()
{
    static std::map<int, std::string> paths;
    return paths;
}

speed_t StandardSpeed(uint32_t baud)
{
    switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

}  // namespace

struct tSerialPort::tKept {
    termios fSettings;
};

std::string ComDevicePath(int port)
{
    {
        std::lock_guard<std::mutex> lock(gPathLock);
        auto it = ConfiguredPaths().find(port);
        if (it != ConfiguredPaths().end())
            return it->second;
    }
    std::string variable = "QUORVANE_COM" + std::to_string(port);
    if (const char* path = std::getenv(variable.c_str()); path && *path)
        return path;
    return "/dev/ttyS" + std::to_string(port - 1);
}

void SetComDevicePath(int port, std::string path)
{
    std::lock_guard<std::mutex> lock(gPathLock);
    if (path.empty())
        ConfiguredPaths().erase(port);
    else
        ConfiguredPaths()[port] = std::move(path);
}

tSerialPort::tSerialPort() = default;

tSerialPort::~tSerialPort()
{
    Close();
}

bool tSerialPort::Open(const std::string& device)
{
    Close();
    int fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return false;
    }
    fFd = fd;
    return true;
}

bool tSerialPort::Configure(uint32_t baud)
{
    if (fFd < 0)
        return false;
    auto kept = std::make_unique<tKept>();
    if (tcgetattr(fFd, &kept->fSettings) != 0) {
        Close();
        return false;
    }
    termios t = kept->fSettings;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
    t.c_iflag |= IXON | IXOFF;
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    speed_t standard = StandardSpeed(baud);
    if (standard != B0) {
        cfsetispeed(&t, standard);
        cfsetospeed(&t, standard);
    }
    if (tcsetattr(fFd, TCSANOW, &t) != 0 || (standard == B0 && !SetArbitrarySerialSpeed(fFd, baud))) {
        tcsetattr(fFd, TCSANOW, &kept->fSettings);
        Close();
        return false;
    }
    fKept = std::move(kept);
    // Modem lines: a device without them (a pseudo-terminal) refuses; that is no error.
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    (void)ioctl(fFd, TIOCMBIS, &dtr);
    (void)ioctl(fFd, TIOCMBIC, &rts);
    return true;
}

void tSerialPort::Write(std::string_view bytes)
{
    if (fFd >= 0)
        WriteAll(fFd, bytes);
}

void tSerialPort::Close()
{
    if (fFd < 0)
        return;
    if (fKept)
        tcsetattr(fFd, TCSANOW, &fKept->fSettings);
    fKept.reset();
    ioctl(fFd, TIOCNXCL);
    ::close(fFd);
    fFd = -1;
}

}  // namespace nPlatform
