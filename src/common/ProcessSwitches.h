#pragma once
// Process-wide switches of the common library, gathered in one place: the default
// framing flags of the data streams, the database reader's read-without-headers
// switch, the processor-count flag of the Optex, the worker-thread switches, the game's
// rules mode, planet collisions and weapon damage trace and (through
// ResetProcessSwitches) the thread-state instance that gives library locks their spin
// count.
#include <atomic>
#include <cstdint>

namespace nCommon {

struct tProcessSwitches {
    static constexpr uint32_t kDefaultOutputFlags = 3;  // version byte + class check word
    static constexpr uint32_t kDefaultInputFlags = 7;   // version byte, check word read and compared
    static constexpr uint32_t kProcessorsUnknown = 0xFFFFFFFFu;

    std::atomic<uint32_t> fDefaultOutputFlags{kDefaultOutputFlags};
    std::atomic<uint32_t> fDefaultInputFlags{kDefaultInputFlags};
    std::atomic<bool> fReadWithoutHeaders{false};
    // 1 on a single-processor machine, 0 otherwise, all bits set until first needed.
    std::atomic<uint32_t> fSingleProcessor{kProcessorsUnknown};

    // Switches of the library's worker threads (tThread), each 0 at start.
    std::atomic<uint8_t> fThreadCallStackTracking{0};
    std::atomic<uint8_t> fThreadCompactCallStack{0};
    std::atomic<uint8_t> fThreadExceptionGuard{0};
    std::atomic<uint8_t> fThreadMessageBox{0};
    // How long an idle worker thread waits for work before it ends itself.
    static constexpr uint32_t kThreadIdleTimeoutMs = 60000;
    std::atomic<uint32_t> fThreadIdleTimeoutMs{kThreadIdleTimeoutMs};

    // The rules mode of the game ([UI] VQBMode), set by the shell at start-up; the
    // campaign calendar takes its base year from it. Off at start.
    std::atomic<bool> fRulesMode{false};
    // Whether ships collide with planets ([UI] PlanetCollisions), set by the shell at
    // start-up; on at start.
    std::atomic<bool> fPlanetCollisions{true};
    // Whether weapon shots append their damage to "WeaponDamage.txt" in the current
    // folder (a trace for balancing; nothing in the game turns it on). Off at start.
    std::atomic<bool> fWeaponDamageLog{false};
    // Whether the ships' damage allocation appends its decisions to "msDamage.txt" and
    // "DACWeaponHit.txt" in the current folder (nothing in the game turns it on). Off.
    std::atomic<bool> fDamageTrace{false};
    // Ships that overlap on screen are drawn at different heights ([3D] shipstacking),
    // set by the shell at start-up; off at start.
    std::atomic<bool> fShipStacking{false};
};

// Constant-initialised, so it is usable during static start-up.
tProcessSwitches& ProcessSwitches();

// Puts every switch back to its start value and drops the installed thread state
// (the next user gets a fresh one with the value 1).
void ResetProcessSwitches();

}  // namespace nCommon
