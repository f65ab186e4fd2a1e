/*
 * Makes a pseudo-terminal pair so that a test can read what other code writes to the terminal side
 * and look at that side's settings. The constructor keeps the master descriptor and the terminal's
 * path, and mRead drains the master. mSettings asks a second descriptor, which exists once
 * mHoldTerminalOpen has succeeded, so that call has to come first.
 */
#include "platform/testing/PseudoTerminalTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace nPlatform {
namespace {

uint32_t BitsPerSecond(speed_t speed)
{
    // A speed_t is a code and need not equal the rate: on Linux B9600 is octal 15, which the table
    // turns into 9600.
    static const struct {
        speed_t fCode;
        uint32_t fBits;
    } kSpeeds[] = {
        {B50, 50},           {B75, 75},           {B110, 110},         {B134, 134},         {B150, 150},
        {B200, 200},         {B300, 300},         {B600, 600},         {B1200, 1200},       {B1800, 1800},
        {B2400, 2400},       {B4800, 4800},       {B9600, 9600},       {B19200, 19200},     {B38400, 38400},
        {B57600, 57600},     {B115200, 115200},   {B230400, 230400},   {B460800, 460800},   {B500000, 500000},
        {B576000, 576000},   {B921600, 921600},   {B1000000, 1000000}, {B1152000, 1152000}, {B1500000, 1500000},
        {B2000000, 2000000}, {B2500000, 2500000}, {B3000000, 3000000}, {B3500000, 3500000}, {B4000000, 4000000},
    };
    for (const auto& known : kSpeeds)
        if (known.fCode == speed)
            return known.fBits;
    return 0;
}

uint32_t CharacterBits(tcflag_t controlFlags)
{
    switch (controlFlags & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

}  // namespace

tTestPseudoTerminal::tTestPseudoTerminal()
{
    fMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The terminal side can be opened only after grantpt and unlockpt, so the path stays empty
    // unless both succeed.
    if (fMaster >= 0 && ::grantpt(fMaster) == 0 && ::unlockpt(fMaster) == 0)
        if (const char* name = ::ptsname(fMaster))
            fTerminal = name;
}

tTestPseudoTerminal::~tTestPseudoTerminal()
{
    if (fHeld >= 0)
        ::close(fHeld);
    if (fMaster >= 0)
        ::close(fMaster);
}

bool tTestPseudoTerminal::mHoldTerminalOpen()
{
    if (fHeld < 0 && !fTerminal.empty())
        fHeld = ::open(fTerminal.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    return fHeld >= 0;
}

std::optional<tTerminalSettings> tTestPseudoTerminal::mSettings() const
{
    termios t{};
    if (fHeld < 0 || ::tcgetattr(fHeld, &t) != 0)
        return std::nullopt;
    tTerminalSettings settings;
    settings.fOutputSpeed = BitsPerSecond(::cfgetospeed(&t));
    settings.fCharacterBits = CharacterBits(t.c_cflag);
    settings.fParity = (t.c_cflag & PARENB) != 0;
    settings.fTwoStopBits = (t.c_cflag & CSTOPB) != 0;
    settings.fFlowControlOut = (t.c_iflag & IXON) != 0;
    settings.fFlowControlIn = (t.c_iflag & IXOFF) != 0;
    settings.fOutputProcessing = (t.c_oflag & OPOST) != 0;
    settings.fOutputFlags = static_cast<uint32_t>(t.c_oflag);
    settings.fLocalFlags = static_cast<uint32_t>(t.c_lflag);
    return settings;
}

std::string tTestPseudoTerminal::mRead(size_t want, int quietMs)
{
    std::string got;
    while (got.size() < want) {
        // The quiet time starts afresh on each pass, so a slow trickle of bytes can take longer
        // than quietMs in total.
        pollfd p{fMaster, POLLIN, 0};
        if (::poll(&p, 1, quietMs) <= 0)
            break;
        char buf[256];
        // Takes whatever is waiting, up to 256 bytes, so the result may exceed want: with want 4
        // and 10 bytes waiting, all 10 can come back.
        const ssize_t n = ::read(fMaster, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

}  // namespace nPlatform
