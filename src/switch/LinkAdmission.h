#pragma once
// What the central switch's listener asks about every link it accepts: refused, a link
// of one of our own server processes, or a client link with its account. The answer
// may come at once or later, from any thread, and counts once; a link that gets no
// answer within the listener's time is closed. No admission of the library admits a
// link unchecked.
#include "common/Thread/RefCount.h"
#include "switch/InterSwitchConnection.h"
#include "switch/Origin.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace nSwitch {

struct tAdmissionDecision {
    enum tKind : uint8_t { kRefuse, kServer, kClient };

    tKind fKind = kRefuse;
    std::string fAccount;  // kClient
    std::string fReason;   // kRefuse, logged

    static tAdmissionDecision Refuse(std::string reason) { return {kRefuse, {}, std::move(reason)}; }
    static tAdmissionDecision Server() { return {kServer, {}, {}}; }
    static tAdmissionDecision Client(std::string account) { return {kClient, std::move(account), {}}; }
};

// What a link asked admission with, when its transport carries a request: the role it
// claims and its proof. kNone for a transport that carries none.
struct tAdmissionRequest {
    enum tRole : uint8_t { kNone = 0, kServer = 1, kClient = 2 };
    static constexpr size_t kChallengeBytes = 32;
    static constexpr size_t kProofBytes = 32;

    tRole fRole = kNone;
    std::array<uint8_t, kChallengeBytes> fChallenge{};  // what this side sent the link
    std::array<uint8_t, kProofBytes> fProof{};          // kServer: the keyed proof of the challenge
    std::string fEmail;                                 // kClient: the account's address
    uint32_t fSessionKey = 0;                           // kClient: the presence session's key
};

class tLinkAdmission : public tRefCount {
public:
    using tDecide = std::function<void(const tAdmissionDecision&)>;

    // Decides about a link that is accepted and not yet attached (it reads nothing yet).
    virtual void Admit(const tRefPtr<tInterSwitchConnection>& link, const tAdmissionRequest& request,
                       tDecide decide) = 0;
};

}  // namespace nSwitch
