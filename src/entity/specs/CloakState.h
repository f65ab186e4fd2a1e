#pragma once
// The state of a ship's cloak (tCloakSystem), carried as int32_t in the cloak's
// status message and its stream: switched on it fades out through states 1 to 5 to the
// hidden state 6; switched off it fades back in through states 11 down to 7 to the
// visible state 0.
#include <cstdint>

enum tCloakState : int32_t {
    kCloakVisible = 0,
    kCloakFadingOutFirst = 1,
    kCloakFadingOutLast = 5,
    kCloakHidden = 6,
    kCloakFadingInLast = 7,
    kCloakFadingInFirst = 11,
    // States 0 to 11; anything else is refused.
    kCloakStateCount = 12,
};
