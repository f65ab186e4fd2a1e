#pragma once
// The client check of the campaign's link admission: asks the presence search service
// whether the e-mail's presence session has the key ("\authcheck\\email\<e>\sesskey\<n>
// \final\"), answered "\ac\1\nick\<nickname>\final\" for a live session and "\ac\0..."
// otherwise, then closed by the service. The ask runs on the online library's threads
// and is answered once: confirmed with the service's nickname, or not, when the service
// says no, is down, says nothing within the time-out or answers what does not read.
// An e-mail the request cannot carry as it is (empty, over 64 bytes, a backslash or a
// control character) is refused without asking.
#include "Meta/WON/CampaignLinkAdmission.h"
#include "online/WONAPI/NetAddress.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nPresenceCheck {

constexpr const char* kSearchAddressSetting = "OnlineServices/Presence/SearchAddress";
constexpr uint32_t kTimeoutMs = 5000;
constexpr uint32_t kMaxAnswerBytes = 1024;
constexpr size_t kMaxEmailBytes = 64;
constexpr size_t kMaxNicknameBytes = 64;

// The request for the e-mail and key; false when the e-mail cannot be carried.
bool BuildRequest(const std::string& email, uint32_t sessionKey, std::string& request);
// An answer of the service: false when it is no authcheck answer; a confirmation
// carries a nickname of 1 to 64 printable bytes.
bool ReadAnswer(std::string_view answer, bool& confirmed, std::string& nickname);

// The check over the search service at the address.
tCampaignLinkAdmission::tClientCheck SearchCheck(const WONAPI::NetAddress& address, uint32_t timeoutMs = kTimeoutMs);
// The same at the address the server settings give (none set: every client refused).
tCampaignLinkAdmission::tClientCheck SearchCheckFromSettings();

}  // namespace nPresenceCheck
