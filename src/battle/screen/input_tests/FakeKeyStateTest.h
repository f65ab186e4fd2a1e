#pragma once
// Test support: the key and modifier states a test sets, and the events a key map queues.
#include "app/KeyBindings.h"

#include <cstdint>
#include <set>
#include <vector>

namespace nBattleInputTest {

struct tFakeKeys {
    std::set<int32_t> fDown;
    bool fShift = false;
    bool fControl = false;
    std::vector<tGameEvent> fQueued;

    tKeyState mState()
    {
        return {[this](int32_t key) { return fDown.count(key) != 0; }, [this] { return fShift; },
                [this] { return fControl; },
                [this](const tGameEvent& event) {
                    fQueued.push_back(event);
                    return true;
                }};
    }
};

}  // namespace nBattleInputTest
