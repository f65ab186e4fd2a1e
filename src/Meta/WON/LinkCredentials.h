#pragma once
// What an outgoing link proves itself with when the listener challenges it: one of our
// server processes the link key (kept only in memory, never logged), a client its
// account's e-mail and its presence session's key. kNone sends no request.
//
// ReadLinkKey reads a link key file: at least kMinKeyBytes, and readable by its owner
// alone (mode 0600 or narrower); otherwise no key and the reason (never the key).
#include "switch/LinkAdmission.h"

#include <cstdint>
#include <string>
#include <vector>

struct tLinkCredentials {
    nSwitch::tAdmissionRequest::tRole fRole = nSwitch::tAdmissionRequest::kNone;
    std::vector<uint8_t> fKey;
    std::string fEmail;
    uint32_t fSessionKey = 0;

    static tLinkCredentials Server(std::vector<uint8_t> key)
    {
        return {nSwitch::tAdmissionRequest::kServer, std::move(key), {}, 0};
    }
    static tLinkCredentials Client(std::string email, uint32_t sessionKey)
    {
        return {nSwitch::tAdmissionRequest::kClient, {}, std::move(email), sessionKey};
    }
};

namespace nLinkKey {

// The server setting naming the link key file, on both ends of a server link.
constexpr const char* kKeyFileSetting = "ServerSetup/CentralSwitchSetup/ServerLinkKeyFile";
constexpr size_t kMinKeyBytes = 32;
constexpr size_t kMaxKeyBytes = 4096;

bool ReadLinkKey(const std::string& path, std::vector<uint8_t>& key, std::string& reason);

}  // namespace nLinkKey
