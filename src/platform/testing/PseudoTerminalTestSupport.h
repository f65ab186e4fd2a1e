#pragma once
// Test support: a pseudo-terminal. Code under test opens mTerminal() as its serial
// device; the test reads what arrives on the other side. Not used by the program.
#include <cstddef>
#include <string>

namespace nPlatform {

class tTestPseudoTerminal {
public:
    tTestPseudoTerminal();
    ~tTestPseudoTerminal();
    tTestPseudoTerminal(const tTestPseudoTerminal&) = delete;
    tTestPseudoTerminal& operator=(const tTestPseudoTerminal&) = delete;

    // Path of the terminal side; empty when no pseudo-terminal could be made.
    const std::string& mTerminal() const { return fTerminal; }

    // Reads until want bytes have come or nothing comes for quietMs.
    std::string mRead(size_t want, int quietMs = 10000);

private:
    int fMaster = -1;
    std::string fTerminal;
};

}  // namespace nPlatform
