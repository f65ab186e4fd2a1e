// For the tests and the record node: one filled record of every ship, ship
// transaction and auction request and answer class, and of the values they carry.
#include "Meta/MetaDatabase/AICharacterParameters.h"
#include "Meta/MetaDatabase/MetaSpecLoader.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/CloseBidsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/CreateShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/KillShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/StoreShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"
#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "Meta/MetaDatabase/testing/RequestCaseSupport.h"
#include "Meta/MetaDatabase/testing/RequestCases.h"

#include <memory>
#include <vector>

namespace nRecordTest {

namespace nShipRequestCases {

using namespace nStoredProcedureArguments;
using nDatabase::tID;

// Has 3 in the upper sixteen bits and 7 in the lower, so 0x00030007 or 196615. The service cases
// have a constant of the same name with 4 in the lower half; the inner namespaces keep the two
// apart.
constexpr uint32_t kReturnMessage = (3u << 16) | 7u;

// The ids stand in descending order, 12 before 5, so a list that came back sorted would be written
// differently.
inline std::vector<tID> ShipIDs()
{
    return {tID(12), tID(5)};
}

// Has the same ids in the same order as ShipIDs, so records that carry both lists agree. Keep the
// two in step, and the maps below, which use 12 and 5 as keys.
inline std::vector<tShip> Ships()
{
    return {ListedShip(12, "Ke'vos"), ListedShip(5, "Outpost")};
}

inline tStoresState::tItemRates ItemRates(double missiles)
{
    tStoresState::tItemRates rates;
    rates.SetRate(tStoresState::tItemRates::kMissiles, missiles);
    rates.SetRate(tStoresState::tItemRates::kShuttles, 0.5);
    rates.SetKindRate(1, 2.25);
    return rates;
}

// Gives ship 12 the value passed and ship 5 half a unit more: Rates(1.25) holds 1.25 and 1.75.
// Records with two such maps pass different values, so that maps exchanged on reading are noticed.
inline tRateMap Rates(double first)
{
    return {{tID(12), first}, {tID(5), first + 0.5}};
}

// The two entries differ in the missile rate alone, 1.5 for ship 12 and 0.75 for ship 5, so
// entries given to the wrong ship would show there.
inline tItemRateMap ItemRateMap()
{
    return {{tID(12), ItemRates(1.5)}, {tID(5), ItemRates(0.75)}};
}

// Needs a class that can be built without arguments. Answers made from their request are built by
// hand, with the result set afterwards.
template <class T>
std::unique_ptr<T> Answer(uint32_t result)
{
    auto answer = std::make_unique<T>();
    answer->SetResult(result);
    return answer;
}

// An answer with result 2 and nothing else filled, for the repair, assignment and bid closing
// answers. The answers that call SetResult elsewhere in this file use 0, so these cases also cover
// a result other than zero.
template <class T>
std::unique_ptr<T> Failed()
{
    return Answer<T>(2);
}

inline std::unique_ptr<tGetShipsRequest> GetShips()
{
    return std::make_unique<tGetShipsRequest>(CaseReturnAddress(), kReturnMessage, ShipIDs());
}

// The getter returns a reference that can be written through, so the assignment fills the answer's
// own list.
inline std::unique_ptr<tGetShipsRequest::tGetShipsResponse> GetShipsAnswer()
{
    auto answer = Answer<tGetShipsRequest::tGetShipsResponse>(0);
    answer->GetShips() = Ships();
    return answer;
}

// The six numbers differ from one another, so no two fields can be exchanged unnoticed.
// CreateShips puts a copy of this value in its list.
inline std::unique_ptr<tMetaSpecLoader::tCreateShipParams> Params()
{
    return std::make_unique<tMetaSpecLoader::tCreateShipParams>(100, 400, 4, 9, 1, 1654u);
}

// The list has a filled entry from Params and then an entry left at its defaults, so reading has
// to find the boundary between the two and accept one that was not filled.
inline std::unique_ptr<tCreateShipsRequest> CreateShips()
{
    return std::make_unique<tCreateShipsRequest>(CaseReturnAddress(), kReturnMessage, 2,
                                                 tCreateShipsRequest::tParamsList{*Params(), {}}, tID(9));
}

// Built from the request it answers and the ids of the ships. The request is a temporary that
// lasts until the constructor has finished.
inline std::unique_ptr<tCreateShipsRequest::tCreateShipsResponse> CreateShipsAnswer()
{
    auto answer = std::make_unique<tCreateShipsRequest::tCreateShipsResponse>(*CreateShips(), ShipIDs());
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tKillShipsRequest> KillShips()
{
    return std::make_unique<tKillShipsRequest>(CaseReturnAddress(), kReturnMessage, tID(9), ShipIDs());
}

inline std::unique_ptr<tKillShipsRequest::tKillShipsResponse> KillShipsAnswer()
{
    auto answer = Answer<tKillShipsRequest::tKillShipsResponse>(0);
    answer->GetShipIDs() = ShipIDs();
    return answer;
}

// The constructor takes just the return data. The turn and the age are stored through references
// from the getters, and they differ, 40 and 12, so that one cannot pass for the other.
inline std::unique_ptr<tScrapShipsRequest> ScrapShips()
{
    auto request = std::make_unique<tScrapShipsRequest>(CaseReturnAddress(), kReturnMessage);
    request->GetCurrentTurn() = 40;
    request->GetMaximumAge() = 12;
    return request;
}

// Uses a list of one id, 33, which no other case in this file has. The other answers with id lists
// cover two.
inline std::unique_ptr<tScrapShipsRequest::tScrapShipsResponse> ScrapShipsAnswer()
{
    auto answer = Answer<tScrapShipsRequest::tScrapShipsResponse>(0);
    answer->GetShipIDs() = {tID(33)};
    return answer;
}

// The two rate maps hold 1.25 and 1.75 against 0.5 and 1.0. They have no value in common, so a
// swap of the maps would change the written form.
inline std::unique_ptr<tSupplyDockInfo> SupplyDock()
{
    return std::make_unique<tSupplyDockInfo>(Ships(), Rates(1.25), Rates(0.5), ItemRateMap());
}

inline std::unique_ptr<tGetSupplyDockInfoRequest> GetSupplyDock()
{
    return std::make_unique<tGetSupplyDockInfoRequest>(CaseReturnAddress(), kReturnMessage, tID(7));
}

// The nested value is the one of the SupplyDockInfo case. If both cases fail, look at that value
// first; if this one fails alone, look at what the answer adds to it.
inline std::unique_ptr<tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse> GetSupplyDockAnswer()
{
    auto answer = std::make_unique<tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse>(*SupplyDock());
    answer->SetResult(0);
    return answer;
}

// The strength is a list with one entry, and the two flags at the end are true and false, so flags
// read in the wrong order would be seen.
inline std::unique_ptr<tAICharacterParameters> AICharacter()
{
    return std::make_unique<tAICharacterParameters>(3, tHexPoint(4, 5), 2, 1720,
                                                    tStrength({tShipStrength(3, 4, 10, 20)}), 1, 2, true, false);
}

inline std::unique_ptr<tRepairShipsRequest> Repair()
{
    return std::make_unique<tRepairShipsRequest>(CaseReturnAddress(), kReturnMessage, tID(7), ShipIDs(), Rates(0.25));
}

// Ship 12 and the second id, 7, differ, and the two rate maps start at 0.5 and 0.25, so ids or
// maps in the wrong place come out as other bytes.
inline std::unique_ptr<tSellShipRequest> Sell()
{
    return std::make_unique<tSellShipRequest>(CaseReturnAddress(), kReturnMessage, tID(12), tID(7), Rates(0.5),
                                              Rates(0.25), ItemRateMap());
}

// The answer starts from the request, and the ship id is then set through the getter's reference
// to 12, the same ship that Sell names.
inline std::unique_ptr<tSellShipRequest::tSellShipResponse> SellAnswer()
{
    auto answer = std::make_unique<tSellShipRequest::tSellShipResponse>(*Sell());
    answer->SetResult(0);
    answer->GetShipID() = tID(12);
    return answer;
}

inline std::unique_ptr<tRequestAssignShip> Assign()
{
    return std::make_unique<tRequestAssignShip>(CaseReturnAddress(), kReturnMessage, tID(7), 100, 150, 3, 1);
}

// Sends whole ships, not ids, and adds the id 9 that CreateShips and KillShips also pass.
inline std::unique_ptr<tStoreShipsRequest> Store()
{
    return std::make_unique<tStoreShipsRequest>(CaseReturnAddress(), kReturnMessage, Ships(), tID(9));
}

// The ships are assigned after the constructor has run, so the list in the answer is known here
// whatever the constructor took from the request.
inline std::unique_ptr<tStoreShipsRequest::tStoreShipsResponse> StoreAnswer()
{
    auto answer = std::make_unique<tStoreShipsRequest::tStoreShipsResponse>(*Store());
    answer->SetResult(0);
    answer->GetShips() = Ships();
    return answer;
}

// The stores are copied into a local because the listed ship is a temporary, gone at the end of
// that statement. Ship 12 gets a new name and filled stores, ship 5 an empty name and default
// stores, so both maps hold a filled and an unfilled entry. The apostrophe in the name covers a
// quote character inside a string.
inline std::unique_ptr<tTransactionUpdateStoresRequest> Stores()
{
    tStoresState stores = ListedShip(12, "Ke'vos").GetStoresStateConst();
    return std::make_unique<tTransactionUpdateStoresRequest>(
        CaseReturnAddress(), kReturnMessage, tID(7), ShipIDs(), tShipNameMap{{tID(12), "Ke'vos II"}, {tID(5), ""}},
        tStoresStateMap{{tID(12), stores}, {tID(5), tStoresState()}}, ItemRateMap(),
        tCurrentTime(12, 50, 1000, 2163, 0, 7, 20));
}

// Takes the ships next to the request, since the request itself was given ids, names and stores
// but no ship records.
inline std::unique_ptr<tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse> StoresAnswer()
{
    auto answer =
        std::make_unique<tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse>(*Stores(), Ships());
    answer->SetResult(0);
    return answer;
}

inline std::unique_ptr<tUpdateShipsRequest> UpdateShips()
{
    return std::make_unique<tUpdateShipsRequest>(CaseReturnAddress(), kReturnMessage, Ships());
}

// Sets both the ids and the ships, in matching order, 12 and then 5. An answer with one of the
// lists empty would not show that the second is read from the right place.
inline std::unique_ptr<tUpdateShipsRequest::tUpdateShipsResponse> UpdateShipsAnswer()
{
    auto answer = std::make_unique<tUpdateShipsRequest::tUpdateShipsResponse>(*UpdateShips());
    answer->SetResult(0);
    answer->GetShipIDs() = ShipIDs();
    answer->GetShips() = Ships();
    return answer;
}

// Copies the item out of the base class record, since that record is freed on return; a record of
// another class would make the cast throw. Id 44 is attached to the copy, so that both answers
// made from it carry a known id.
inline std::unique_ptr<tAuctionItem> Item()
{
    const std::unique_ptr<nDatabase::tDatabaseObject> record = FilledAuctionItem();
    auto item = std::make_unique<tAuctionItem>(dynamic_cast<const tAuctionItem&>(*record));
    item->Attach(tID(44));
    return item;
}

// The floats 1.5, 0.25 and 2.0 are exact in binary, so they can be compared as bytes without a
// tolerance.
inline std::unique_ptr<tGetAuctionShipsRequest> Listing()
{
    return std::make_unique<tGetAuctionShipsRequest>(CaseReturnAddress(), kReturnMessage, tID(7), 1.5f,
                                                     std::vector<float>{0.25f, 2.0f});
}

// Indexing the map creates the entry and the assignment fills it. Ship 12 gets the filled item and
// ship 5 a default one, so the map has two entries, the number SameListing compares.
inline std::unique_ptr<tGetAuctionShipsRequest::tGetAuctionShipsResponse> ListingAnswer()
{
    auto answer = Answer<tGetAuctionShipsRequest::tGetAuctionShipsResponse>(0);
    answer->GetAuctionItems()[tID(12)] = *Item();
    answer->GetAuctionItems()[tID(5)] = tAuctionItem();
    return answer;
}

// Compares the number of items and not their content. The content is covered as far as it is
// written, by the comparison of bytes that HeldCase makes first.
inline bool SameListing(const tGetAuctionShipsRequest::tGetAuctionShipsResponse& a,
                        const tGetAuctionShipsRequest::tGetAuctionShipsResponse& b)
{
    return a.GetAuctionItems().size() == b.GetAuctionItems().size();
}

inline std::unique_ptr<tBidRequest> Bid()
{
    return std::make_unique<tBidRequest>(CaseReturnAddress(), kReturnMessage, tID(12), tID(7), 2, 5, 1.25,
                                         std::vector<float>{0.5f});
}

// The response gets a plain pointer to an item that is still owned here and is freed on return, so
// it must take what it needs while it is being built. The result is success although the bid was
// outbid: the two are separate values, and this case sets both.
inline std::unique_ptr<tBidRequest::tBidResponse> BidAnswer()
{
    const std::unique_ptr<tAuctionItem> item = Item();
    return std::make_unique<tBidRequest::tBidResponse>(nSwitch::tResponse::kSuccess, item.get(), tID(7), 2,
                                                       tBidRequest::tBidResponse::kOutbid);
}

inline std::unique_ptr<tCloseBidsRequest> CloseBids()
{
    return std::make_unique<tCloseBidsRequest>(CaseReturnAddress(), kReturnMessage);
}

}  // namespace nShipRequestCases

// The area's table, appended after the mission cases and before the service cases. Adding a case
// here moves the message codes of the service cases as well, so both test programs must be built
// again together.
std::vector<tValueCase> ShipRequestCases()
{
    using namespace nShipRequestCases;
    using tStoresAnswer = tTransactionUpdateStoresRequest::tTransactionUpdateStoresResponse;
    using tDockAnswer = tGetSupplyDockInfoRequest::tGetSupplyDockInfoResponse;
    using tAssignAnswer = tRequestAssignShip::tRequestAssignShipResponse;
    using tRepairAnswer = tRepairShipsRequest::tRepairShipsResponse;
    using tCloseAnswer = tCloseBidsRequest::tCloseBidsResponse;
    using tListingAnswer = tGetAuctionShipsRequest::tGetAuctionShipsResponse;
    // The three entries with Failed name the answer class twice, once for the case and once for
    // the function, and the two must agree. GetAuctionShipsResponse is the one case here with a
    // comparison of its own; the others rest on their written form.
    return {
        WrittenCase<tGetShipsRequest, &GetShips>("GetShipsRequest"),
        WrittenCase<tGetShipsRequest::tGetShipsResponse, &GetShipsAnswer>("GetShipsResponse"),
        WrittenCase<tMetaSpecLoader::tCreateShipParams, &Params>("CreateShipParams"),
        WrittenCase<tCreateShipsRequest, &CreateShips>("CreateShipsRequest"),
        WrittenCase<tCreateShipsRequest::tCreateShipsResponse, &CreateShipsAnswer>("CreateShipsResponse"),
        WrittenCase<tKillShipsRequest, &KillShips>("KillShipsRequest"),
        WrittenCase<tKillShipsRequest::tKillShipsResponse, &KillShipsAnswer>("KillShipsResponse"),
        WrittenCase<tScrapShipsRequest, &ScrapShips>("ScrapShipsRequest"),
        WrittenCase<tScrapShipsRequest::tScrapShipsResponse, &ScrapShipsAnswer>("ScrapShipsResponse"),
        WrittenCase<tSupplyDockInfo, &SupplyDock>("SupplyDockInfo"),
        WrittenCase<tGetSupplyDockInfoRequest, &GetSupplyDock>("GetSupplyDockInfoRequest"),
        WrittenCase<tDockAnswer, &GetSupplyDockAnswer>("GetSupplyDockInfoResponse"),
        WrittenCase<tAICharacterParameters, &AICharacter>("AICharacterParameters"),
        WrittenCase<tRepairShipsRequest, &Repair>("RepairShipsRequest"),
        WrittenCase<tRepairAnswer, &Failed<tRepairAnswer>>("RepairShipsResponse"),
        WrittenCase<tSellShipRequest, &Sell>("SellShipRequest"),
        WrittenCase<tSellShipRequest::tSellShipResponse, &SellAnswer>("SellShipResponse"),
        WrittenCase<tRequestAssignShip, &Assign>("RequestAssignShip"),
        WrittenCase<tAssignAnswer, &Failed<tAssignAnswer>>("RequestAssignShipResponse"),
        WrittenCase<tStoreShipsRequest, &Store>("StoreShipsRequest"),
        WrittenCase<tStoreShipsRequest::tStoreShipsResponse, &StoreAnswer>("StoreShipsResponse"),
        WrittenCase<tTransactionUpdateStoresRequest, &Stores>("TransactionUpdateStoresRequest"),
        WrittenCase<tStoresAnswer, &StoresAnswer>("TransactionUpdateStoresResponse"),
        WrittenCase<tUpdateShipsRequest, &UpdateShips>("UpdateShipsRequest"),
        WrittenCase<tUpdateShipsRequest::tUpdateShipsResponse, &UpdateShipsAnswer>("UpdateShipsResponse"),
        WrittenCase<tGetAuctionShipsRequest, &Listing>("GetAuctionShipsRequest"),
        HeldCase<tListingAnswer, &ListingAnswer, &SameListing>("GetAuctionShipsResponse"),
        WrittenCase<tBidRequest, &Bid>("BidRequest"),
        WrittenCase<tBidRequest::tBidResponse, &BidAnswer>("BidResponse"),
        WrittenCase<tCloseBidsRequest, &CloseBids>("CloseBidsRequest"),
        WrittenCase<tCloseAnswer, &Failed<tCloseAnswer>>("CloseBidsResponse"),
    };
}

}  // namespace nRecordTest
