#pragma once
// Base of a campaign client relay that only servers and this process may reach: a
// packet of client origin is refused before any procedure is made or reached, with a
// Warning naming the reason, and counted; nothing runs.
#include "Meta/Servers/Relay.h"

#include <atomic>
#include <cstdint>
#include <string>

class tServerFacingRelay : public tRelay {
public:
    explicit tServerFacingRelay(std::string refusal);

    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin& origin) override;
    // Packets refused by the sender check.
    uint64_t RefusedCount() const { return fRefused.load(); }

private:
    std::string fRefusal;
    std::atomic<uint64_t> fRefused{0};
};
