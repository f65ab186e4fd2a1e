/*
 * Decides each link by the role in its request: a server by comparing its proof with one worked
 * out from fKey and the link's challenge, a client by handing its e-mail and session key to
 * fClientCheck. The server path decides before Admit returns; the client path decides when the
 * check answers, which may be later and on another thread. The key and the check are set in the
 * constructors and only read by Admit.
 */
#include "Meta/WON/CampaignLinkAdmission.h"

#include "Meta/WON/LinkCredentials.h"
#include "Meta/WON/LinkMessages.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogStream.h"
#include "platform/Digest.h"

#include <memory>
#include <utility>

using nSwitch::tAdmissionDecision;
using nSwitch::tAdmissionRequest;

tCampaignLinkAdmission::tCampaignLinkAdmission(const std::string& keyFile, tClientCheck clientCheck)
    : fClientCheck(std::move(clientCheck))
{
    // ReadLinkKey empties fKey before it tests anything, so after a failed read Admit refuses the
    // server role; clients do not depend on the key.
    if (!nLinkKey::ReadLinkKey(keyFile, fKey, fKeyFault))
        nLog::ErrorStream << "Every server link is refused: " << fKeyFault << nLog::EndMessage;
}

tCampaignLinkAdmission::tCampaignLinkAdmission(std::vector<uint8_t> key, tClientCheck clientCheck)
    : fKey(std::move(key)),
      fClientCheck(std::move(clientCheck))
{
}

tRefPtr<tCampaignLinkAdmission> tCampaignLinkAdmission::FromSettings(tClientCheck clientCheck)
{
    std::string keyFile;
    tServerSettings::Instance()->GetString(nLinkKey::kKeyFileSetting, &keyFile);
    return tRefPtr<tCampaignLinkAdmission>(new tCampaignLinkAdmission(keyFile, std::move(clientCheck)));
}

void tCampaignLinkAdmission::Admit(const tRefPtr<nSwitch::tInterSwitchConnection>&, const tAdmissionRequest& request,
                                   tDecide decide)
{
    switch (request.fRole) {
    case tAdmissionRequest::kServer: {
        // Tested before the proof: an HMAC under an empty key can be computed by anyone who has
        // the challenge.
        if (fKey.empty()) {
            decide(tAdmissionDecision::Refuse("no link key to check a server's proof with"));
            return;
        }
        const auto expected = nLinkMessages::Proof(fKey, request.fChallenge);
        if (!nPlatform::EqualInConstantTime(expected.data(), request.fProof.data(), expected.size())) {
            decide(tAdmissionDecision::Refuse("the server's proof does not match the link key"));
            return;
        }
        decide(tAdmissionDecision::Server());
        return;
    }
    case tAdmissionRequest::kClient: {
        if (!fClientCheck) {
            decide(tAdmissionDecision::Refuse("no presence check for clients"));
            return;
        }
        // The answer counts once, whichever way it comes.
        auto once = std::make_shared<std::once_flag>();
        // The callback holds copies of decide and of the pointer to the flag, not this object, so
        // it can run after Admit has returned, and its copies share the one flag.
        fClientCheck(request.fEmail, request.fSessionKey,
                     [decide, once](bool confirmed, const std::string& nickname, const std::string& reason) {
                         std::call_once(*once, [&] {
                             // The nickname becomes the link's account, so a confirmation without
                             // one is refused too.
                             if (confirmed && !nickname.empty())
                                 decide(tAdmissionDecision::Client(nickname));
                             else
                                 decide(tAdmissionDecision::Refuse("the presence service did not confirm the client" +
                                                                   (reason.empty() ? std::string() : ": " + reason)));
                         });
                     });
        return;
    }
    default:
        decide(tAdmissionDecision::Refuse("no connection request"));
        return;
    }
}
