#pragma once
// A listed campaign server as the manager of an online client gets it: the campaign's
// information, its date and the "host:port" address of its central switch.
#include "Meta/MetaDatabase/CampaignInfo.h"

#include <string>

struct tServerListEntry {
    tCampaignInfo fCampaignInfo;
    std::string fDate;
    std::string fCentralAddress;
};
