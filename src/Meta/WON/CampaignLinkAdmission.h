#pragma once
// tCampaignLinkAdmission: who may link to the campaign's central switch. A server
// process proves it holds the link key: its proof of this link's challenge is compared,
// in constant time, with the one the key gives. The key comes from the file the setting
// nLinkKey::kKeyFileSetting names, read once; a file that does not pass (see ReadLinkKey) refuses
// every server link, and its reason is logged once, never the key. A client is admitted
// by the presence service's word through the client check, under the account name that
// check gives; without a check every client is refused. No proof, key, e-mail or session
// key is logged.
#include "switch/LinkAdmission.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class tCampaignLinkAdmission : public nSwitch::tLinkAdmission {
public:
    // Asks whether the e-mail's presence session has the key; answers once, from any
    // thread, with the account's nickname or (not confirmed) an empty one and the reason.
    using tClientAnswer = std::function<void(bool confirmed, const std::string& nickname, const std::string& reason)>;
    using tClientCheck = std::function<void(const std::string& email, uint32_t sessionKey, tClientAnswer answer)>;

    tCampaignLinkAdmission(const std::string& keyFile, tClientCheck clientCheck);
    // Over a key already read (empty: every server link is refused).
    tCampaignLinkAdmission(std::vector<uint8_t> key, tClientCheck clientCheck);
    // The key file from the server settings.
    static tRefPtr<tCampaignLinkAdmission> FromSettings(tClientCheck clientCheck);

    void Admit(const tRefPtr<nSwitch::tInterSwitchConnection>& link, const nSwitch::tAdmissionRequest& request,
               tDecide decide) override;

    bool HasKey() const { return !fKey.empty(); }

private:
    std::vector<uint8_t> fKey;
    std::string fKeyFault;
    tClientCheck fClientCheck;
};
