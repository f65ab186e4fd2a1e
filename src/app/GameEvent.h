#pragma once
// One input or command event of the game-state manager's ring, copied by value.
#include <cstdint>

struct tGameEvent {
    enum : uint32_t { kKeyDown = 256, kCharacter = 257, kQuit = 258, kFirstCommand = 0x10000 };
    enum : uint32_t { kControl = 1, kShift = 2 };

    // 256 key down, 257 character, 1 to 7 mouse buttons, 258 quit, screen commands from
    // 0x10000; 0 is no event.
    uint32_t fType = 0;
    int32_t fKey = -1;
    uint32_t fData[3] = {};
    uint32_t fModifiers = 0;
    int32_t fX = -1;
    int32_t fY = -1;
};
static_assert(sizeof(tGameEvent) == 32, "eight words");
