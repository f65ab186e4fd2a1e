// Connection request bodies (kind 1 of the links between switches) read as the central
// switch's listener reads them and, when they read, judged by the campaign's admission
// under a fixed key and a fresh challenge; the presence check confirms only the client
// "fuzz@example.org" with session key 7, as "fuzz". A request that reads is at most 128
// bytes, of version 1 and role 1 or 2, and writes back to the same bytes; no server is
// admitted (the challenge is random) and a client only as "fuzz". An input that starts
// with a backslash is read as the presence search service's answer instead: one that
// reads confirms only with a nickname of 1 to 64 printable bytes.
#include "FuzzSupport.h"
#include "Meta/WON/CampaignLinkAdmission.h"
#include "Meta/WON/LinkMessages.h"
#include "Meta/WON/PresenceCheck.h"
#include "platform/RandomBytes.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using nSwitch::tAdmissionDecision;
using nSwitch::tAdmissionRequest;

void ClientCheck(const std::string& email, uint32_t sessionKey, const tCampaignLinkAdmission::tClientAnswer& answer)
{
    answer(email == "fuzz@example.org" && sessionKey == 7, "fuzz", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tRefPtr<tCampaignLinkAdmission> admission(
        new tCampaignLinkAdmission(std::vector<uint8_t>(32, 'k'), &ClientCheck));
    if (size > 0 && data[0] == '\\') {
        bool confirmed = false;
        std::string nickname;
        const bool reads = nPresenceCheck::ReadAnswer(std::string_view(reinterpret_cast<const char*>(data), size),
                                                      confirmed, nickname);
        if (!reads && (confirmed || !nickname.empty()))
            nFuzz::Fail("an answer that does not read confirmed a client");
        if (confirmed && (nickname.empty() || nickname.size() > nPresenceCheck::kMaxNicknameBytes ||
                          nickname.find('\\') != std::string::npos))
            nFuzz::Fail("a confirmation carries a nickname out of bounds");
        return 0;
    }
    tAdmissionRequest request;
    std::string reason;
    if (!nLinkMessages::ParseRequest(data, static_cast<uint32_t>(size), request, reason)) {
        if (reason.empty())
            nFuzz::Fail("a request was refused without a reason");
        return 0;
    }
    if (size > nLinkMessages::kMaxRequestBody || data[1] != nLinkMessages::kRequestVersion ||
        (request.fRole != tAdmissionRequest::kServer && request.fRole != tAdmissionRequest::kClient))
        nFuzz::Fail("a request out of bounds was read");
    std::vector<uint8_t> rebuilt;
    if (!nLinkMessages::BuildRequest(request, rebuilt) || rebuilt != std::vector<uint8_t>(data, data + size))
        nFuzz::Fail("a request read does not write back to its bytes");
    if (!nPlatform::RandomBytes(request.fChallenge.data(), request.fChallenge.size()))
        return 0;
    bool decided = false;
    admission->Admit({}, request, [&](const tAdmissionDecision& decision) {
        decided = true;
        if (decision.fKind == tAdmissionDecision::kServer)
            nFuzz::Fail("a server was admitted without the proof of its challenge");
        if (decision.fKind == tAdmissionDecision::kClient && decision.fAccount != "fuzz")
            nFuzz::Fail("a client was admitted under a name of its own");
    });
    if (!decided)
        nFuzz::Fail("the admission gave no answer");
    return 0;
}
