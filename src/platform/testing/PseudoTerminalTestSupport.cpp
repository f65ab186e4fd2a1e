#include "platform/testing/PseudoTerminalTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace nPlatform {

tTestPseudoTerminal::tTestPseudoTerminal()
{
    fMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (fMaster >= 0 && ::grantpt(fMaster) == 0 && ::unlockpt(fMaster) == 0)
        if (const char* name = ::ptsname(fMaster))
            fTerminal = name;
}

tTestPseudoTerminal::~tTestPseudoTerminal()
{
    if (fMaster >= 0)
        ::close(fMaster);
}

std::string tTestPseudoTerminal::mRead(size_t want, int quietMs)
{
    std::string got;
    while (got.size() < want) {
        pollfd p{fMaster, POLLIN, 0};
        if (::poll(&p, 1, quietMs) <= 0)
            break;
        char buf[256];
        const ssize_t n = ::read(fMaster, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

}  // namespace nPlatform
