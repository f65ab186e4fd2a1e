#pragma once
// Who may send each battle message id. The session dispatcher checks a received
// frame's sender against its id's rule before running it; an id outside 0 to 127 has
// none and is dropped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

enum class tSenderRule : uint8_t {
    kAny,
    kLocalOnly,                   // never taken from a peer
    kHost,                        // only from the session host
    kOwnerOfTarget,               // from the owner of the target entity
    kOwnerOfIdBlock,              // the new entity's id lies in the sender's id block
    kSenderIsBodyPlayer,          // the body's first word is the sender's player id
    kControllerOfDecidingEntity,  // from the machine that controls the deciding entity
    kOwnerOfBodyShip,             // from the owner of the ship the body names
};

struct tSenderRuleEntry {
    tSenderRule fRule = tSenderRule::kAny;
    // kOwnerOfBodyShip: index of the body's 32-bit word naming the ship (2 the third,
    // 3 the fourth); -1 otherwise.
    int8_t fBodyWord = -1;
};

namespace nSenderRuleDetail {

constexpr std::array<tSenderRuleEntry, 128> Build()
{
    std::array<tSenderRuleEntry, 128> rules{};
    const auto set = [&rules](tSenderRule rule, std::initializer_list<int> ids, int8_t word = -1) {
        for (const int id : ids)
            rules[static_cast<std::size_t>(id)] = {rule, word};
    };
    set(tSenderRule::kLocalOnly, {41, 50});
    set(tSenderRule::kOwnerOfTarget, {3, 4, 5, 6, 7, 8, 10, 11, 15, 16, 20, 22, 27, 35, 37, 105});
    set(tSenderRule::kOwnerOfIdBlock, {12});
    set(tSenderRule::kHost, {49, 53, 54, 60, 82, 83, 84, 85, 86, 87, 88, 90, 94, 95, 96, 97, 98, 99, 100});
    set(tSenderRule::kSenderIsBodyPlayer, {40, 42, 43, 45, 51, 52});
    set(tSenderRule::kControllerOfDecidingEntity, {14});
    set(tSenderRule::kOwnerOfBodyShip, {91, 92, 93}, 2);
    set(tSenderRule::kOwnerOfBodyShip, {102, 103}, 3);
    return rules;
}

}  // namespace nSenderRuleDetail

// Constant data, so that it is ready before any static initializer asks.
inline constexpr std::array<tSenderRuleEntry, 128> kSenderRule = nSenderRuleDetail::Build();
