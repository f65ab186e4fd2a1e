/*
 * Runs the ship economy: it closes bids and orders new ships at each turn break, and answers
 * clients' auction and bid requests. Start-up fetches the turn from the clock and the difficulty
 * from the database before the relay is registered. The turn break is a chain in which each answer
 * triggers the next request, ending with a loop over the empires. Client requests share one
 * template that checks the character's owner, asks the database and hides other bidders' details.
 * The relay holds the turn, the difficulty and the random source behind locks.
 */
#include "Meta/Servers/Economy/EconomyRelayS.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetNumLoggedOnCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/CloseBidsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/EconomicStatusRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/RegisterForTurnBreakRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnAnnouncement.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Economy/ShipOrder.h"
#include "Meta/Servers/OwnCharacter.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "platform/CrtRand.h"
#include "switch/AsyncProcedure.h"

#include <string>

namespace nAsyncEconomyProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kClockRegister = 2;
constexpr uint32_t kDbLoggedOnCount = 26;
constexpr uint32_t kDbGetAuctionShips = 55;
constexpr uint32_t kDbMakeBid = 56;
constexpr uint32_t kDbCloseBids = 57;
constexpr uint32_t kDbScrapShips = 58;
constexpr uint32_t kDbCampaignInfo = 64;
constexpr uint32_t kMapEconomicStatus = 17;
constexpr uint32_t kShipCreateShips = 2;
// Empires are numbered 0 to 7 in the turn break's loop.
constexpr int32_t kEmpires = 8;
// The state that reads the own-character check's answer.
constexpr int16_t kOwnCheck = 10;

tRefPtr<nSwitch::tAddress> Database()
{
    return tAddressMgr::Instance()->GetDataBaseHandlerAddress();
}

class tEconomyProcedure : public nSwitch::tAsyncProcedure {
public:
    explicit tEconomyProcedure(tEconomyRelayS* relay) : fRelay(relay) { QV_VALIDATE_TEXT(relay != nullptr, "relay"); }

protected:
    // Goes through SendIfAddressed, so the procedures pass on looked-up addresses without testing
    // them first.
    void Send(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID, const nDataStore::tStreamable& record)
    {
        fRelay->GetSwitchAccess().SendIfAddressed(to, messageID, record);
    }

    tEconomyRelayS* fRelay;
};

// The two requests run one after the other, and the relay is registered when the procedure ends,
// after the states that store the turn and the difficulty.
class tInitialize : public tEconomyProcedure {
public:
    explicit tInitialize(tEconomyRelayS* relay) : tEconomyProcedure(relay)
    {
        AddState(0, [this](const nDataStore::tBuffer*) {
            Next();
            // Registers the relay by its unique name with its turn frequency. The answer comes
            // back as message 1, the next state.
            Send(tAddressMgr::Instance()->GetClockRelayAddress(), kClockRegister,
                 tRegisterForTurnBreakRequest(GetAddress(), MessageID(1), fRelay->GetUniqueName(),
                                              static_cast<uint32_t>(fRelay->GetSettings().GetTurnFrequency())));
        });
        AddState(1, [this](const nDataStore::tBuffer* data) {
            tRegisterForTurnBreakRequest::tRegisterForTurnBreakResponse response;
            ReadProcedureRecord(data, response);
            Next();
            // Sets the turn from the clock's answer, so the relay has a current turn before the
            // first turn break arrives.
            fRelay->SetCurrentTurn(static_cast<uint32_t>(response.GetTime().GetTurn()));
            Send(Database(), kDbCampaignInfo, tCampaignInfoRequest(GetAddress(), MessageID(2)));
        });
        AddState(2, [this](const nDataStore::tBuffer* data) {
            tCampaignInfoRequest::tCampaignInfoResponse response;
            ReadProcedureRecord(data, response);
            Next();
            fRelay->SetDifficulty(static_cast<uint32_t>(response.GetCampaignInfo().GetCampaignDifficulty()));
        });
        Next();
    }
    void OnEnd() override { fRelay->Register(); }
};

// One run handles one turn. Bids are closed, old ships are scrapped, logged-on characters are
// counted, and then states 5 and 6 alternate for each empire in turn.
class tTurnBreak : public tEconomyProcedure {
public:
    explicit tTurnBreak(tEconomyRelayS* relay)
        : tEconomyProcedure(relay),
          fShipAddress(tAddressMgr::Instance()->GetShipRelayAddress()),
          fDataBaseAddress(Database())
    {
        AddState(1, [this](const nDataStore::tBuffer* data) {
            // Read into a member because the same announcement is acknowledged when the procedure
            // ends.
            ReadProcedureRecord(data, fAnnouncement);
            Next();
            // Stored before anything else is sent, as both the scrap request and the ship orders
            // read the turn back from the relay.
            fRelay->SetCurrentTurn(static_cast<uint32_t>(fAnnouncement.GetTime().GetTurn()));
            Send(fDataBaseAddress, kDbCloseBids, tCloseBidsRequest(GetAddress(), MessageID(2)));
        });
        // Runs when the answer about closing bids arrives, so scrapping is not requested while
        // that request is still open.
        AddState(2, [this](const nDataStore::tBuffer*) {
            Next();
            tScrapShipsRequest scrap(GetAddress(), MessageID(3));
            scrap.GetCurrentTurn() = fRelay->GetCurrentTurn();
            // One is the starting value, kept unless the setting supplies another age.
            int32_t maximumAge = 1;
            tServerSettings::Instance()->GetInt("Economy/Auction/Ship/MaximumAge", &maximumAge);
            scrap.GetMaximumAge() = static_cast<uint32_t>(maximumAge);
            Send(fDataBaseAddress, kDbScrapShips, scrap);
        });
        AddState(3, [this](const nDataStore::tBuffer* data) {
            tScrapShipsRequest::tScrapShipsResponse response;
            ReadProcedureRecord(data, response);
            Next();
            Send(fDataBaseAddress, kDbLoggedOnCount,
                 tGetNumLoggedOnCharactersRequest(GetAddress(), MessageID(4), true));
        });
        AddState(4, [this](const nDataStore::tBuffer* data) {
            tGetNumLoggedOnCharactersRequest::tGetNumLoggedOnCharactersRequestResponse response;
            ReadProcedureRecord(data, response);
            // Counted once and used for every empire's order in this turn.
            fLoggedOnCount = response.GetCount();
            fEmpire = 0;
            AskStatus();
        });
        AddState(5, [this](const nDataStore::tBuffer* data) {
            ReadProcedureRecord(data, fStatus);
            // An error or a count of zero empires skips this empire. No ships are ordered for it
            // and the loop goes on.
            if (fStatus.GetResult() != 0 || fStatus.GetEmpires() == 0) {
                NextEmpire();
                return;
            }
            nEconomy::tEmpireStatus status;
            status.fEmpire = fEmpire;
            status.fPoints = fStatus.GetStatus().GetPoints();
            status.fShare = fStatus.GetStatus().GetShare();
            status.fTotal = fStatus.GetTotal();
            status.fEmpires = fStatus.GetEmpires();
            // The state is set by code and not by Next because the loop returns from 6 to 5. It is
            // set before the send so that the answer finds state 6 current.
            GoToCode(6);
            Send(fShipAddress, kShipCreateShips,
                 tCreateShipsRequest(GetAddress(), MessageID(6), static_cast<uint32_t>(fEmpire),
                                     nEconomy::PlanShipOrder(fRelay->GetSettings(), fRelay->GetCurrentTurn(),
                                                             fLoggedOnCount, status,
                                                             [this] { return fRelay->Random(); }),
                                     nDatabase::tID()));
        });
        // The ship server's answer serves only as the signal to go on, so empires are handled
        // strictly one at a time.
        AddState(6, [this](const nDataStore::tBuffer*) { NextEmpire(); });
        Next();
    }
    // Acknowledging here and not on arrival means that, in a full run, the clock hears back only
    // after the last empire has been dealt with.
    void OnEnd() override { fAnnouncement.Acknowledge(); }

private:
    void AskStatus()
    {
        GoToCode(5);
        Send(tAddressMgr::Instance()->GetMapRelayAddress(), kMapEconomicStatus,
             tEconomicStatusRequest(GetAddress(), MessageID(5), static_cast<uint32_t>(fEmpire)));
    }
    void NextEmpire()
    {
        // From 6 the next empire is 7. From 7 the sum is 8, which is not below 8, so the value
        // becomes -1 and the procedure finishes.
        fEmpire = fEmpire + 1 < kEmpires ? fEmpire + 1 : -1;
        if (fEmpire < 0) {
            Finish();
            return;
        }
        AskStatus();
    }

    tRefPtr<nSwitch::tAddress> fShipAddress;
    tRefPtr<nSwitch::tAddress> fDataBaseAddress;
    // Minus one means no empire is being handled, both before the loop starts and after it ends.
    int32_t fEmpire = -1;
    tEconomicStatusRequest::tEconomicStatusResponse fStatus;
    tTurnAnnouncement fAnnouncement;
    uint32_t fLoggedOnCount = 0;
};

// A client's request for its own character: the check, then the database's answer
// with what others may not see hidden. tRequest names the character.
template <class tRequest>
class tClientRequest : public tEconomyProcedure {
public:
    // The code is the message number that starts the request. The database's answer uses code + 1
    // and the ownership check uses state 10, so request 3 has the states 3, 4 and 10.
    tClientRequest(tEconomyRelayS* relay, int16_t code) : tEconomyProcedure(relay), fCode(code)
    {
        AddState(
            static_cast<uint16_t>(code),
            [this](const nDataStore::tBuffer* data) {
                ReadProcedureRecord(data, fRequest);
                // Kept because the ownership answer arrives as a separate message, and the check
                // there must be made against the sender of the original request.
                fOrigin = GetMessageOrigin();
                switch (nOwnCharacter::AskOwnCharacter(*fRelay, *this, fRequest, fOrigin, fRequest.GetCharacterID(),
                                                       kOwnCheck)) {
                case nOwnCharacter::kNotNeeded:
                    Ask();
                    break;
                // Nothing more to do now; the state for the ownership check goes on when the
                // answer arrives.
                case nOwnCharacter::kAsked:
                    break;
                case nOwnCharacter::kRefused:
                    // A refused request ends before anything is asked of the database.
                    Finish();
                    break;
                }
            },
            nSwitch::kClientFacing);
        AddState(static_cast<uint16_t>(code + 1), [this](const nDataStore::tBuffer* data) {
            typename tRequest::tAnswer response;
            ReadProcedureRecord(data, response);
            Next();
            // Must come before the response is sent, since it strips what this character may not
            // see about others' bids.
            Hide(response, fRequest.GetCharacterID());
            fRequest.Respond(response);
        });
        AddState(static_cast<uint16_t>(kOwnCheck), [this](const nDataStore::tBuffer* data) {
            // Only a confirmed owner gets as far as the database; otherwise the procedure ends
            // here.
            if (!nOwnCharacter::ConfirmOwnCharacter(*fRelay, data, fOrigin, fRequest.GetCharacterID())) {
                Finish();
                return;
            }
            Ask();
        });
        Next();
    }

protected:
    // Sends the database request. An override calls AwaitAnswer first, because it may be entered
    // from the starting state or from the ownership check, and Next would lead to different
    // places.
    virtual void Ask() = 0;
    // Declared without a general body, so each request type used with this template needs its own
    // specialisation.
    static void Hide(typename tRequest::tAnswer& response, const nDatabase::tID& viewer);
    // Makes the answering state current.
    void AwaitAnswer() { GoToCode(static_cast<int16_t>(fCode + 1)); }

    int16_t fCode;
    // Kept across the states: its character id is the viewer when hiding, and the final response
    // is made through it.
    tRequest fRequest;
    nSwitch::tOrigin fOrigin;
};

// Adds the one name the template needs, tAnswer, so that requests with differently named response
// types can share it.
struct tAuctionList : tGetAuctionShipsRequest {
    using tAnswer = tGetAuctionShipsResponse;
};
struct tBid : tBidRequest {
    using tAnswer = tBidResponse;
};

// The specialisations stand before the classes that use them, as C++ requires them to be declared
// before a use would instantiate the general template.
template <>
void tClientRequest<tAuctionList>::Hide(tAuctionList::tAnswer& response, const nDatabase::tID& viewer)
{
    response.HideBidsFrom(viewer);
}

template <>
void tClientRequest<tBid>::Hide(tBid::tAnswer& response, const nDatabase::tID& viewer)
{
    response.HideBidFrom(viewer);
}

// Starts as message 2, so the database's answer is awaited in state 3.
class tGetAuctionShips : public tClientRequest<tAuctionList> {
public:
    explicit tGetAuctionShips(tEconomyRelayS* relay) : tClientRequest<tAuctionList>(relay, 2) {}

private:
    void Ask() override
    {
        AwaitAnswer();
        // The message id must equal the state chosen by AwaitAnswer. The price factors come from
        // the relay's settings and not from the client's record.
        Send(Database(), kDbGetAuctionShips,
             tGetAuctionShipsRequest(GetAddress(), MessageID(3), fRequest.GetCharacterID(), fRelay->BidFactor(),
                                     fRelay->ClassTypeFactors()));
    }
};

// Starts as message 3, with the database's answer awaited in state 4.
class tBidOnShip : public tClientRequest<tBid> {
public:
    explicit tBidOnShip(tEconomyRelayS* relay) : tClientRequest<tBid>(relay, 3) {}

private:
    void Ask() override
    {
        AwaitAnswer();
        // Ship, character, race and kind of increment are copied from the client's request, while
        // the factors that decide the price are filled in by the server.
        Send(Database(), kDbMakeBid,
             tBidRequest(GetAddress(), MessageID(4), fRequest.GetShipID(), fRequest.GetCharacterID(),
                         fRequest.GetRace(), fRequest.GetIncrementKind(), static_cast<double>(fRelay->BidFactor()),
                         fRelay->ClassTypeFactors()));
    }
};

}  // namespace

}  // namespace nAsyncEconomyProcedures

// Uses the C runtime's generator until SetRandom replaces it.
tEconomyRelayS::tEconomyRelayS() : fRandom([] { return nPlatform::CrtRand(); })
{
    // Settings are loaded at construction, since the first procedure already needs the turn
    // frequency.
    fSettings.Load();
}

tEconomyRelayS::~tEconomyRelayS() = default;

void tEconomyRelayS::RegisterCreators()
{
    using namespace nAsyncEconomyProcedures;
    tOptexLock lock(&fLock);
    AddCreator(0, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tInitialize(this)); });
    // The turn break is registered without the client-facing flag, unlike the two requests below.
    AddCreator(1, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tTurnBreak(this)); });
    AddCreator(
        2, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tGetAuctionShips(this)); }, nSwitch::kClientFacing);
    AddCreator(
        3, [this] { return tRefPtr<nSwitch::tAsyncProcedure>(new tBidOnShip(this)); }, nSwitch::kClientFacing);
}

uint32_t tEconomyRelayS::GetCurrentTurn()
{
    tOptexLock lock(&fLock);
    return fCurrentTurn;
}

// Written by start-up and by every turn break, and read by other procedures, hence the lock on
// both sides.
void tEconomyRelayS::SetCurrentTurn(uint32_t turn)
{
    tOptexLock lock(&fLock);
    fCurrentTurn = turn;
}

uint32_t tEconomyRelayS::GetDifficulty()
{
    tOptexLock lock(&fLock);
    return fDifficulty;
}

void tEconomyRelayS::SetDifficulty(uint32_t difficulty)
{
    tOptexLock lock(&fLock);
    fDifficulty = difficulty;
}

std::vector<float> tEconomyRelayS::ClassTypeFactors()
{
    // A new vector is filled on each call, so a caller never shares it with another.
    std::vector<float> factors;
    tServerSettings::Instance()->GetFloatValues("Economy/Cost/Ship/ClassType", &factors);
    return factors;
}

// Multiplies the factor for the campaign's difficulty by the minimum bid factor. With difficulty 2
// the first key ends in "/2"; if the two settings give 1.5 and 0.5, the result is 0.75.
float tEconomyRelayS::BidFactor()
{
    // Both factors start at 1, so one without a setting leaves the product unchanged.
    float difficulty = 1.0f;
    float minimum = 1.0f;
    tServerSettings::Instance()->GetFloat("Economy/Cost/Difficulty/" + std::to_string(GetDifficulty()), &difficulty);
    tServerSettings::Instance()->GetFloat("Economy/Auction/Ship/MinimumBidFactor", &minimum);
    return difficulty * minimum;
}

int32_t tEconomyRelayS::Random()
{
    // A lock of its own keeps draws apart from the turn and difficulty. The function runs while it
    // is held, so draws happen one at a time.
    std::scoped_lock lock(fRandomLock);
    return fRandom();
}

void tEconomyRelayS::SetRandom(tRandom random)
{
    // Takes the same lock as Random, so the function is not replaced in the middle of a draw.
    std::scoped_lock lock(fRandomLock);
    fRandom = std::move(random);
}
