#pragma once
// Rounds of process-state resets. A test program names the reset of its top library; each
// test start is one round (the test support opens it), in which every library's
// ResetProcessState() first resets the libraries it stands on, then its own state:
//
//     void ResetProcessState()
//     {
//         if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nCommon::ResetProcessState}))
//             return;
//         ...  // this library's own state
//     }
//
// Within a round each library is reset once, however many libraries above stand on it,
// and before the libraries above it: a library reset again after one above had set itself
// up could undo that. Outside a round a reset puts back its own library's state alone, as
// a test does that resets one library in the middle of its run. Rounds are counted per
// thread; resets run on the thread that calls them.
#include <initializer_list>

namespace nPlatform {

using tReset = void (*)();

// Opens a round for its lifetime; a round opened inside another joins it.
class tResetRound {
public:
    tResetRound();
    ~tResetRound();
    tResetRound(const tResetRound&) = delete;
    tResetRound& operator=(const tResetRound&) = delete;
};

// False when the open round has reset this library already (the caller then returns);
// otherwise true, after the resets below when a round is open.
bool ResetBelowFirst(tReset reset, std::initializer_list<tReset> below);

}  // namespace nPlatform
