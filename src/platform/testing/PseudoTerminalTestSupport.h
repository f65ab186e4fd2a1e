#pragma once
// Test support: a pseudo-terminal. Code under test opens mTerminal() as its serial
// device; the test reads what arrives on the other side, and may hold the terminal
// side open to watch its settings. Not used by the program.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace nPlatform {

// The settings of a terminal as any user of it sees them.
struct tTerminalSettings {
    uint32_t fOutputSpeed = 0;  // bits per second; 0 for a speed without a constant
    uint32_t fCharacterBits = 0;
    bool fParity = false;
    bool fTwoStopBits = false;
    bool fFlowControlOut = false;    // XON/XOFF obeyed on output
    bool fFlowControlIn = false;     // XON/XOFF sent on input
    bool fOutputProcessing = false;  // output post-processed (line ends changed)
    // Every output and local flag, for comparing two readings.
    uint32_t fOutputFlags = 0;
    uint32_t fLocalFlags = 0;
};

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

    // Opens the terminal side and holds it open while this lives, so that its settings
    // outlast the closes of other users; false when it cannot be opened.
    bool mHoldTerminalOpen();
    // The terminal side's settings now; nothing when it is not held open or unreadable.
    std::optional<tTerminalSettings> mSettings() const;

private:
    int fMaster = -1;
    int fHeld = -1;
    std::string fTerminal;
};

}  // namespace nPlatform
