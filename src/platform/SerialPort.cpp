/*
 * Finds the device path for a COM number and drives a terminal device for output. Open() claims
 * the device, Configure() saves its settings in fKept and switches it to raw 8-bit output, and
 * Close() undoes both. fKept is filled only once Configure() has succeeded, so closing a port that
 * was merely opened leaves its settings alone. The table of configured paths is shared by all
 * threads under gPathLock.
 */
#include "platform/SerialPort.h"

#include "platform/WriteAll.h"

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace nPlatform {

// Speeds without a B constant go through the kernel's arbitrary-speed request
// (kept in its own file: its header clashes with <termios.h>).
bool SetArbitrarySerialSpeed(int fd, uint32_t baud);

namespace {

std::mutex gPathLock;
// Call with gPathLock held, and keep it while using the returned reference.
std::map<int, std::string>& ConfiguredPaths()
{
    static std::map<int, std::string> paths;
    return paths;
}

speed_t StandardSpeed(uint32_t baud)
{
    switch (baud) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        // B0 stands for "no constant for this speed". As a real termios speed it means hang up, so
        // Configure() must not pass it on.
        return B0;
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
    // Port 3 reads QUORVANE_COM3 and otherwise becomes /dev/ttyS2; a variable that is set but
    // empty counts as unset.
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
    // O_NOCTTY keeps the device from becoming the controlling terminal, O_NONBLOCK keeps the open
    // from waiting for a carrier, and O_CLOEXEC keeps the descriptor out of programs started
    // later.
    tFileDescriptor file(::open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!file || !isatty(file.Get()) || ioctl(file.Get(), TIOCEXCL) != 0)
        return false;
    fFile = std::move(file);
    return true;
}

bool tSerialPort::Configure(uint32_t baud)
{
    if (!fFile)
        return false;
    const int fd = fFile.Get();
    auto kept = std::make_unique<tKept>();
    if (tcgetattr(fd, &kept->fSettings) != 0) {
        Close();
        return false;
    }
    // Starts from the present settings, so whatever is not named below stays as it was.
    termios t = kept->fSettings;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
    t.c_iflag |= IXON | IXOFF;
    // With output processing on, the terminal could turn a line feed into two bytes and spoil
    // binary data.
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    speed_t standard = StandardSpeed(baud);
    if (standard != B0) {
        cfsetispeed(&t, standard);
        cfsetospeed(&t, standard);
    }
    // The arbitrary speed has to come second, as tcsetattr would write the old speed over it. For
    // 250000, StandardSpeed() gives B0, the block above is skipped, and the speed is set here
    // after the other settings.
    if (tcsetattr(fd, TCSANOW, &t) != 0 || (standard == B0 && !SetArbitrarySerialSpeed(fd, baud))) {
        // Put back by hand, because fKept does not hold these settings yet and Close() restores
        // only from there.
        tcsetattr(fd, TCSANOW, &kept->fSettings);
        Close();
        return false;
    }
    fKept = std::move(kept);
    // Modem lines: a device without them (a pseudo-terminal) refuses; that is no error.
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIS, &dtr);
    (void)ioctl(fd, TIOCMBIC, &rts);
    return true;
}

void tSerialPort::Write(std::string_view bytes)
{
    if (fFile)
        WriteAll(fFile.Get(), bytes);
}

void tSerialPort::Close()
{
    if (!fFile)
        return;
    // Settings and exclusive use belong to the device, so both are undone while the descriptor is
    // still open.
    if (fKept)
        tcsetattr(fFile.Get(), TCSANOW, &fKept->fSettings);
    fKept.reset();
    ioctl(fFile.Get(), TIOCNXCL);
    fFile.Close();
}

bool ComPortFree(int port)
{
    const int fd = ::open(ComDevicePath(port).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The lock is only a probe and goes when the descriptor is closed. A port claimed with
    // TIOCEXCL already fails at the open above for an unprivileged process.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace nPlatform
