#include "Meta/MetaDatabase/StoredProcedures/ClientRequests.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterMedalsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterOpenBidShipIDsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPositionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterPrestigeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterRankRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetFleetDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/GetChatChannelsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/RequestChatServerInfo.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapSizeRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerifyClientRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/RegisterForNotify.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "switch/RequestWithResponse.h"

#include <set>
#include <string_view>
#include <vector>

namespace nStoredProcedureArguments {

namespace {

// The mark of a server's published name.
constexpr std::string_view kServerNameMark = " *~Server~* ";

struct tClient {
    const nSwitch::tOrigin& fOrigin;
    const nDatabase::tID& fOwnCharacter;
    std::string& fReason;

    bool Refuse(const std::string& why) const
    {
        fReason = why;
        return false;
    }
    bool IsOwn(const nDatabase::tID& character) const { return fOwnCharacter.IsValid() && character == fOwnCharacter; }
    bool OwnOrRefuse(const nDatabase::tID& character) const
    {
        return IsOwn(character) || Refuse("names character " + std::to_string(character.Get()) + ", not its own");
    }
    bool IsOwnLink(const nSwitch::tAddress& address) const
    {
        return address.IsValid() && address.GetSwitchID() == fOrigin.fLinkSwitchID;
    }
};

using tRule = bool (*)(nDataStore::tStreamable& record, const tClient& client);

struct tClassRule {
    const nDataStore::tClassKey& (*fKey)();
    tRule fRule;
};

// The table is looked up by class key, so the record is of class T.
template <class T, bool (*kRule)(T& record, const tClient& client)>
tClassRule RuleFor()
{
    return {&T::StaticClassKey, [](nDataStore::tStreamable& record, const tClient& client) {
                return kRule(static_cast<T&>(record), client);
            }};
}

template <class T>
bool OwnCharacterOnly(T& record, const tClient& client)
{
    return client.OwnOrRefuse(record.GetCharacterID());
}

template <class T>
bool NamesNoOne(T&, const tClient&)
{
    return true;
}

bool NotAServerName(const nSwitch::tUniqueName& name, const tClient& client)
{
    return name.GetBytes().find(kServerNameMark) == std::string::npos ||
           client.Refuse("registers under a server's name");
}

bool Move(tMetaMapMoveRequest& move, const tClient& client)
{
    if (!client.OwnOrRefuse(move.GetCharacterID()))
        return false;
    // The map server stamps the time.
    move.SetTime(0);
    return true;
}

bool Character(tCharacterRequest& request, const tClient& client)
{
    if (client.fOrigin.fAccount.empty() || request.GetCharacter().GetLogonName() != client.fOrigin.fAccount)
        return client.Refuse("names another account");
    request.GetCharacter().SetIPAddress("");
    return true;
}

bool TurnBreakRegistration(tRegisterForTurnBreakRequest& request, const tClient& client)
{
    return NotAServerName(request.GetUniqueName(), client);
}

bool EachShipOnce(const std::vector<nDatabase::tID>& ships, const tClient& client)
{
    std::set<nDatabase::tID> seen;
    for (const nDatabase::tID& ship : ships)
        if (!seen.insert(ship).second)
            return client.Refuse("lists ship " + std::to_string(ship.Get()) + " twice");
    return true;
}

bool Repair(tRepairShipsRequest& request, const tClient& client)
{
    if (!client.OwnOrRefuse(request.GetCharacterID()) || !EachShipOnce(request.GetShipIDs(), client))
        return false;
    request.GetRepairRates().clear();
    return true;
}

bool Sell(tSellShipRequest& request, const tClient& client)
{
    if (!client.OwnOrRefuse(request.GetCharacterID()))
        return false;
    request.GetTradeInRates().clear();
    request.GetRepairRates().clear();
    request.GetItemRateMap().clear();
    return true;
}

bool UpdateStores(tTransactionUpdateStoresRequest& request, const tClient& client)
{
    if (!client.OwnOrRefuse(request.GetCharacterID()) || !EachShipOnce(request.GetShipIDs(), client))
        return false;
    for (const nDatabase::tID& ship : request.GetShipIDs())
        if (request.GetShipNames().count(ship) == 0 || request.GetStoresStates().count(ship) == 0)
            return client.Refuse("lacks the name or stores of ship " + std::to_string(ship.Get()));
    request.GetItemRateMap().clear();
    request.GetTime() = tCurrentTime();
    return true;
}

bool AuctionShips(tGetAuctionShipsRequest& request, const tClient& client)
{
    if (!client.OwnOrRefuse(request.GetCharacterID()))
        return false;
    request.SetBaseValueFactor(1.0f);
    request.GetClassTypeRates().clear();
    return true;
}

bool Bid(tBidRequest& request, const tClient& client)
{
    if (!client.OwnOrRefuse(request.GetCharacterID()))
        return false;
    request.SetBaseValueFactor(1.0);
    request.GetClassTypeRates().clear();
    return true;
}

bool PushAnswer(tPushMatchedMission::tResponse& answer, const tClient& client)
{
    if (!client.OwnOrRefuse(answer.GetCharacterID()))
        return false;
    return (answer.HasValidReplyAddress() && client.IsOwnLink(*answer.GetReplyAddress())) ||
           client.Refuse("replies on another switch");
}

bool MissionReport(tReadyToPlayRequest::tResponse& report, const tClient& client)
{
    if (!client.OwnOrRefuse(report.GetCharacterID()))
        return false;
    if (!report.GetWasHost())
        report.KeepOwnResults();
    return true;
}

bool Forfeit(tForfeitEvent& forfeit, const tClient& client)
{
    if (!client.OwnOrRefuse(forfeit.GetCharID()))
        return false;
    forfeit.SetHex(tHexPoint());
    return true;
}

// The character events a client publishes: its own updates (0, 3) and (0, 13), (0, 14).
bool ClientEvent(tNotifyEvent& event, const tClient& client)
{
    const uint8_t kind = event.GetNotifyEvent();
    return (event.GetCategory() == 0 && (kind == 3 || kind == 13 || kind == 14)) ||
           client.Refuse("publishes an event that is not a client's");
}

bool NotifyRegistration(tRegisterForNotify& request, const tClient& client)
{
    return NotAServerName(request.GetNotify().GetNameToNotify(), client);
}

template <class T>
tClassRule OwnCharacterRule()
{
    return RuleFor<T, &OwnCharacterOnly<T>>();
}

template <class T>
tClassRule NamesNoOneRule()
{
    return RuleFor<T, &NamesNoOne<T>>();
}

const std::vector<tClassRule>& Rules()
{
    static const std::vector<tClassRule> rules = {
        OwnCharacterRule<tGetCharacterRankRequest>(),
        OwnCharacterRule<tGetCharacterPrestigeRequest>(),
        OwnCharacterRule<tGetCharacterMedalsRequest>(),
        OwnCharacterRule<tGetCharacterOpenBidShipIDsRequest>(),
        OwnCharacterRule<tGetCharacterPositionRequest>(),
        OwnCharacterRule<tGetFleetDataRequest>(),
        RuleFor<tMetaMapMoveRequest, &Move>(),
        RuleFor<tCharacterRequest, &Character>(),
        NamesNoOneRule<tGetClientCharacterRequest>(),
        NamesNoOneRule<tMetaMapSizeRequest>(),
        NamesNoOneRule<tMetaMapDataRequest>(),
        NamesNoOneRule<tGetPoliticalTensionRequest>(),
        RuleFor<tRegisterForTurnBreakRequest, &TurnBreakRegistration>(),
        OwnCharacterRule<tGetSupplyDockInfoRequest>(),
        RuleFor<tRepairShipsRequest, &Repair>(),
        RuleFor<tSellShipRequest, &Sell>(),
        RuleFor<tTransactionUpdateStoresRequest, &UpdateStores>(),
        RuleFor<tGetAuctionShipsRequest, &AuctionShips>(),
        RuleFor<tBidRequest, &Bid>(),
        OwnCharacterRule<tChooseMissionRequest::tChooseMissionResponse>(),
        RuleFor<tPushMatchedMission::tResponse, &PushAnswer>(),
        RuleFor<tReadyToPlayRequest::tResponse, &MissionReport>(),
        RuleFor<tForfeitEvent, &Forfeit>(),
        RuleFor<tNotifyEvent, &ClientEvent>(),
        NamesNoOneRule<tGetNewsRequest>(),
        NamesNoOneRule<tVerifyClientRequest>(),
        NamesNoOneRule<tRequestChatServerInfo>(),
        NamesNoOneRule<tGetChatChannelsRequest>(),
        RuleFor<tRegisterForNotify, &NotifyRegistration>(),
    };
    return rules;
}

const tClassRule* FindRule(const nDataStore::tStreamable& record)
{
    for (const tClassRule& rule : Rules())
        if (&rule.fKey() == &record.ClassKey())
            return &rule;
    return nullptr;
}

bool AnswersTheClient(nDataStore::tStreamable& record, const tClient& client)
{
    const auto* request = dynamic_cast<const nSwitch::tRequestWithResponse*>(&record);
    if (request == nullptr || !request->WantsResponse())
        return true;
    const tRefPtr<nSwitch::tAddress> to = request->GetReturnAddress();
    return (to.IsValid() && client.IsOwnLink(*to)) || client.Refuse("wants its answer on another switch");
}

}  // namespace

bool AdmitFromClient(nDataStore::tStreamable& record, const nSwitch::tOrigin& origin,
                     const nDatabase::tID& ownCharacter, std::string& reason)
{
    if (origin.fKind != nSwitch::tOrigin::kClient)
        return true;
    const tClient client{origin, ownCharacter, reason};
    const tClassRule* rule = FindRule(record);
    if (rule == nullptr)
        return client.Refuse("not a client's record: " + record.GetClassName());
    return AnswersTheClient(record, client) && rule->fRule(record, client);
}

}  // namespace nStoredProcedureArguments
