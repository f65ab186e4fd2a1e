#pragma once
// What the central switch's listener asks about every link it accepts: refused, a link
// of one of our own server processes, or a client link with its account. The answer
// may come at once or later, from any thread, and counts once; a link that gets no
// answer within the listener's time is closed. No admission of the library admits a
// link unchecked.
#include "common/Thread/RefCount.h"
#include "switch/InterSwitchConnection.h"
#include "switch/Origin.h"

#include <functional>
#include <string>

namespace nSwitch {

struct tAdmissionDecision {
    enum tKind : uint8_t { kRefuse, kServer, kClient };

    tKind fKind = kRefuse;
    std::string fAccount;   // kClient
    std::string fReason;    // kRefuse, logged

    static tAdmissionDecision Refuse(std::string reason) { return {kRefuse, {}, std::move(reason)}; }
    static tAdmissionDecision Server() { return {kServer, {}, {}}; }
    static tAdmissionDecision Client(std::string account) { return {kClient, std::move(account), {}}; }
};

class tLinkAdmission : public tRefCount {
public:
    using tDecide = std::function<void(const tAdmissionDecision&)>;

    // Decides about a link that is accepted and not yet attached (it reads nothing yet).
    virtual void Admit(const tRefPtr<tInterSwitchConnection>& link, tDecide decide) = 0;
};

}  // namespace nSwitch
