#pragma once
// Who may send each battle message id. The session dispatcher checks a received
// frame's sender against its id's rule before running it (SenderMayRun); an id outside
// 0 to 127 has none and is dropped.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct tNetFrame;

enum class tSenderRule : uint8_t {
    kAny,
    kLocalOnly,                   // never taken from a peer
    kHost,                        // only from the session host
    kOwnerOfTarget,               // from the owner of the target entity
    // The new entity's id lies in the sender's id block; an id of -1 (one to be
    // assigned) only from the host.
    kOwnerOfIdBlock,
    kSenderIsBodyPlayer,          // the body's first word is the sender's player id
    // From the machine that controls the target, the target's deciding entity or, when
    // the body names one (fSourceByte), the source's entity.
    kControllerOfDecidingEntity,
    kOwnerOfBodyShip,             // from the owner of the ship the body names
    // From the owner of the target or, for the boarders an assault shuttle lands (mode
    // word 0, flag word 1), from the owner of the ship in body word 1.
    kTransportMen,
    // From the owner of the target or, for a release (engage byte 0), from the owner of
    // the ship in body word 0: a held ship refuses or breaks free of another's hold.
    kTractorChange,
};

struct tSenderRuleEntry {
    tSenderRule fRule = tSenderRule::kAny;
    // kOwnerOfBodyShip: index of the body's 32-bit word naming the ship (2 the third,
    // 3 the fourth); -1 otherwise.
    int8_t fBodyWord = -1;
    // kControllerOfDecidingEntity: byte offset of the body's 32-bit source id; -1 none.
    int8_t fSourceByte = -1;
};

namespace nSenderRuleDetail {

constexpr std::array<tSenderRuleEntry, 128> Build()
{
    std::array<tSenderRuleEntry, 128> rules{};
    const auto set = [&rules](tSenderRule rule, std::initializer_list<int> ids, int8_t word = -1,
                              int8_t source = -1) {
        for (const int id : ids)
            rules[static_cast<std::size_t>(id)] = {rule, word, source};
    };
    set(tSenderRule::kLocalOnly, {41, 50});
    // 1, 2, 21, 23 to 25 and 55: speed, orders and warp-out come from the ship's driver.
    set(tSenderRule::kOwnerOfTarget,
        {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 15, 21, 22, 23, 24, 25, 27, 28, 33, 34, 37, 55, 105});
    set(tSenderRule::kTransportMen, {35});
    set(tSenderRule::kTractorChange, {16});
    // 61 to 63: mission scripts send them, and the host runs the script.
    set(tSenderRule::kOwnerOfIdBlock, {12});
    // 9: the map's bodies (asteroids, hazards, wrecks) are placed by the host.
    set(tSenderRule::kHost, {9, 49, 53, 54, 60, 61, 62, 63, 82, 83, 84, 85, 86, 87, 88, 90, 94, 95, 96, 97, 98, 99, 100});
    set(tSenderRule::kSenderIsBodyPlayer, {40, 42, 43, 45, 51, 52});
    // 14's source id follows facing, amount, key and kind.
    set(tSenderRule::kControllerOfDecidingEntity, {14}, -1, 9);
    set(tSenderRule::kControllerOfDecidingEntity, {20});
    set(tSenderRule::kOwnerOfBodyShip, {91, 92, 93}, 2);
    set(tSenderRule::kOwnerOfBodyShip, {102, 103}, 3);
    return rules;
}

}  // namespace nSenderRuleDetail

// Constant data, so that it is ready before any static initializer asks.
inline constexpr std::array<tSenderRuleEntry, 128> kSenderRule = nSenderRuleDetail::Build();

// What the sender check asks of the world; the entity manager answers it.
class tSenderFacts {
public:
    virtual ~tSenderFacts() = default;
    // The player (1 to 6) whose machine controls the id: ids 0 to 1023 the host's, then
    // the players' blocks; -1 for an id outside the table.
    virtual int32_t OwnerOfId(int32_t id) const = 0;
    virtual int32_t HostPlayer() const = 0;
    virtual int32_t LocalPlayer() const = 0;
    // The entity whose machine decides what happens to the target, or -1.
    virtual int32_t DecidingEntityOf(int32_t target) const = 0;
};

// Byte offset of tNetMsg_kCreateShipFromSpec's entity id: after two vectors and the heading.
inline constexpr std::size_t kCreateShipIdByte = 26;

// Whether the frame, sent from player sender's machine, may run here under its id's rule.
// Ids read from the body count only when the body holds them.
bool SenderMayRun(const tSenderFacts& facts, int32_t sender, const tNetFrame& frame);
