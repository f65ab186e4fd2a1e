/*
 * Turns a server's status answer into a campaign record and defines how such entries compare. The
 * constructor copies the reported values into fCampaignInfo once, while the getters ask the listed
 * server again on each call. Comparing entries therefore needs their servers to be still held by
 * the list. An entry without a server answers with the default name, empty texts and zeros.
 */
#include "common/Debug/Exception.h"
#include "online/Campaigns/ServerListAquisition.h"

tServerListAquisition::tServerInfo::tServerInfo(const ListedServer* server) : fServer(server)
{
    fCampaignInfo.SetCampaignName(ListedServerGetStringValue(server, "hostname", kNoName));
    // Caught here so that a short map list does not cost the entry its other values, which are
    // read below.
    try {
        fCampaignInfo.SetMapNamesFromText(ListedServerGetStringValue(server, "mapname", ""));
    } catch (const nException::tBaseException&) {
        // Fewer than three names: the record keeps its own.
    }
    fCampaignInfo.SetDescription(ListedServerGetStringValue(server, "gametype", ""));
    fCampaignInfo.SetRaceListFromText(ListedServerGetStringValue(server, "racelist", ""));
    // The reported "password" stays out of the record: reporters send it empty, and a
    // hash per entry would make equal answers unequal under different salts.
    fCampaignInfo.SetPlayersLoggedOnCurrent(ListedServerGetIntValue(server, "numloggedonplayers", 0));
    fCampaignInfo.SetPlayersLoggedOnMax(ListedServerGetIntValue(server, "maxnumloggedonplayers", 0));
    fCampaignInfo.SetPlayersCurrent(ListedServerGetIntValue(server, "numplayers", 0));
    fCampaignInfo.SetPlayersMax(ListedServerGetIntValue(server, "maxnumplayers", 0));
    fCampaignInfo.SetServerVersion(ListedServerGetStringValue(server, "serverver", ""));
    fCampaignInfo.SetValidClientVersion(ListedServerGetStringValue(server, "validclientver", ""));
}

std::string tServerListAquisition::tServerInfo::GetName() const
{
    return fServer != nullptr ? ListedServerGetStringValue(fServer, "hostname", kNoName) : kNoName;
}

std::string tServerListAquisition::tServerInfo::GetAddressText() const
{
    return fServer != nullptr ? ListedServerGetAddressString(fServer) : "";
}

std::string tServerListAquisition::tServerInfo::GetReportedText(const std::string& key) const
{
    return fServer != nullptr ? ListedServerGetStringValue(fServer, key.c_str(), "") : "";
}

uint32_t tServerListAquisition::tServerInfo::GetAddress() const
{
    return fServer != nullptr ? ListedServerGetAddress(fServer) : 0;
}

uint16_t tServerListAquisition::tServerInfo::GetQueryPort() const
{
    return fServer != nullptr ? ListedServerGetQueryPort(fServer) : 0;
}

// Address and port count as well as the campaign, so two servers with the same name and equal
// answers stay two entries.
bool tServerListAquisition::tServerInfo::operator==(const tServerInfo& other) const
{
    return GetName() == other.GetName() && GetAddressText() == other.GetAddressText() &&
           GetAddress() == other.GetAddress() && GetQueryPort() == other.GetQueryPort() &&
           fCampaignInfo == other.fCampaignInfo;
}

bool tServerListAquisition::tServerInfo::operator<(const tServerInfo& other) const
{
    const std::string name = GetName();
    const std::string otherName = other.GetName();
    if (name != otherName)
        return name < otherName;
    const std::string address = GetAddressText();
    const std::string otherAddress = other.GetAddressText();
    if (address != otherAddress)
        return address < otherAddress;
    if (GetAddress() != other.GetAddress())
        return GetAddress() < other.GetAddress();
    if (GetQueryPort() != other.GetQueryPort())
        return GetQueryPort() < other.GetQueryPort();
    // Equal campaigns are settled here, so two equal entries are never less than each other.
    if (fCampaignInfo == other.fCampaignInfo)
        return false;
    return fCampaignInfo < other.fCampaignInfo;
}
