#pragma once
// Test support: a pseudo-terminal. Code under test opens mTerminal() as its serial
// device; the test reads what arrives on the other side. Not used by the program.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace nPlatform {

class tTestPseudoTerminal {
public:
    tTestPseudoTerminal()
    {
        fMaster = posix_openpt(O_RDWR | O_NOCTTY);
        if (fMaster >= 0 && grantpt(fMaster) == 0 && unlockpt(fMaster) == 0)
            if (const char* name = ptsname(fMaster))
                fTerminal = name;
    }
    ~tTestPseudoTerminal()
    {
        if (fMaster >= 0)
            close(fMaster);
    }
    tTestPseudoTerminal(const tTestPseudoTerminal&) = delete;
    tTestPseudoTerminal& operator=(const tTestPseudoTerminal&) = delete;

    // Path of the terminal side; empty when no pseudo-terminal could be made.
    const std::string& mTerminal() const { return fTerminal; }

    // Reads until want bytes have come or nothing comes for quietMs.
    std::string mRead(size_t want, int quietMs = 10000)
    {
        std::string got;
        while (got.size() < want) {
            pollfd p{fMaster, POLLIN, 0};
            if (poll(&p, 1, quietMs) <= 0)
                break;
            char buf[256];
            ssize_t n = read(fMaster, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }

private:
    int fMaster = -1;
    std::string fTerminal;
};

}  // namespace nPlatform
