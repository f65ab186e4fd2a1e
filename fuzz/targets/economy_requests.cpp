// Input bytes as requests to the database server's ship, map and economy procedures on
// the bench over the fixture campaign: a byte picks the id (55 to 58, 5 to 12, 38 to
// 49), one the form (the bytes as they are, or a well-formed request of the id with the
// rest of the input XORed over its bytes), one a kind (a bid's increment, a hex's
// column) and one a ship (or a hex's row). A stand-in character server hands its reads
// for update and write-backs on to the database, as the real one does. Retries are run
// out on the bench's clock. Nothing may crash, no record may stay held once the answer
// has gone to the asker (but the ones a read for update hands it), and no owned ship may
// change its owner.
#include "DatabaseFuzzServer.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/CloseBidsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/AllMetaMapHexesStore.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapDescStore.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/KillShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/ScrapShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/StoreShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"
#include "Meta/Servers/AddressMgr.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;

// The ids, the first four in the order the first input byte has always picked them.
constexpr uint32_t kIds[] = {55, 56, 57, 58, 5, 6, 7, 8, 9, 10, 11, 12, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
constexpr size_t kIdCount = sizeof kIds / sizeof kIds[0];

// Reads for update that leave their records held for the asker.
bool HandsHolds(uint32_t id)
{
    return id == 6 || id == 38 || id == 42 || id == 45;
}

// The character server's reads for update (9) and write-backs (10), handed on to the
// database (23 and 24) as they came; nothing is kept.
class tCharacterServer : public nSwitch::tDataHandler {
public:
    explicit tCharacterServer(tRefPtr<nSwitch::tAddress> database) : fDatabase(std::move(database))
    {
        SetUniqueName(tAddressMgr::NameOf(tAddressMgr::kCharacter));
        nSwitch::tSwitchAccess::Get().RegisterLocalObject(this);
        Register();
    }
    void HandleMessage(uint32_t messageID, const nDataStore::tBuffer* data, const nSwitch::tOrigin&) override
    {
        const uint32_t code = messageID & 0xFFFF;
        if (code == 9 || code == 10)
            nSwitch::tSwitchAccess::Get().SendBuffer(*fDatabase, code == 9 ? 23 : 24, data);
    }

private:
    tRefPtr<nSwitch::tAddress> fDatabase;
};

template <class T>
T First(nFuzz::tDatabaseFuzzServer& s)
{
    std::vector<T> all;
    s.fServer->Records().SelectByIDs(std::vector<nDatabase::tID>(), all);
    return all.empty() ? T() : all.front();
}

std::string ShipRequest(uint32_t id, const tRefPtr<nSwitch::tAddress>& asker, const nDatabase::tID& character,
                        const nDatabase::tID& shipID, nFuzz::tDatabaseFuzzServer& s)
{
    tShip ship;
    s.fServer->Records().FindByID(shipID, ship);
    const tStoresState::tItemRates rates;
    switch (id) {
    case 5:
    case 6:
        return nServerTest::BytesOfRecord(tGetShipsRequest(asker, id, {shipID}));
    case 7:
        return nServerTest::BytesOfRecord(tUpdateShipsRequest(asker, id, {ship}));
    case 8:
        return nServerTest::BytesOfRecord(tStoreShipsRequest(asker, id, {ship}, character));
    case 9:
        return nServerTest::BytesOfRecord(tRepairShipsRequest(asker, id, character, {shipID}, {{shipID, 1.0}}));
    case 10:
        return nServerTest::BytesOfRecord(
            tTransactionUpdateStoresRequest(asker, id, character, {shipID}, {{shipID, "Renamed"}},
                                            {{shipID, ship.GetStoresStateConst()}}, {{shipID, rates}}, tCurrentTime()));
    case 11:
        return nServerTest::BytesOfRecord(tKillShipsRequest(asker, id, character, {shipID}));
    case 12:
        return nServerTest::BytesOfRecord(
            tSellShipRequest(asker, id, shipID, character, {{shipID, 0.5}}, {{shipID, 1.0}}, {{shipID, rates}}));
    default:
        return {};
    }
}

std::string MapRequest(uint32_t id, const tRefPtr<nSwitch::tAddress>& asker, const nDatabase::tID& character,
                       const tHexPoint& hex, nFuzz::tDatabaseFuzzServer& s)
{
    switch (id) {
    case 38:
        return nServerTest::BytesOfRecord(tMetaMapDescRequest(asker, id, (hex.GetColumn() & 1) != 0));
    case 39:
        return nServerTest::BytesOfRecord(tAllMetaMapHexesRequest(asker, id));
    case 40:
        return nServerTest::BytesOfRecord(tMetaMapDescStore(asker, id, First<tMetaMapDesc>(s)));
    case 41: {
        tAllMetaMapHexesStore store(asker, id);
        tMetaMapHex added;
        added.SetPosition(hex);
        store.GetHexes().push_back(added);
        return nServerTest::BytesOfRecord(store);
    }
    case 42:
        return nServerTest::BytesOfRecord(tMetaMapHexRequest(asker, id, hex));
    case 43:
        return nServerTest::BytesOfRecord(tMetaMapHexUpdateRequest(asker, id, First<tMetaMapHex>(s)));
    case 44:
    case 45:
        return nServerTest::BytesOfRecord(tGetPoliticalTensionMatrixRequest(asker, id));
    case 46:
        return nServerTest::BytesOfRecord(
            tUpdatePoliticalTensionMatrixRequest(asker, id, First<tPoliticalTensionMatrix>(s)));
    case 47:
    case 48:
    case 49:
        return nServerTest::BytesOfRecord(tMetaMapMoveRequest(asker, id, character, hex, 1700000000));
    default:
        return {};
    }
}

std::string WellFormed(uint32_t id, uint8_t kind, uint8_t ship, nFuzz::tDatabaseFuzzServer& s)
{
    const tRefPtr<nSwitch::tAddress> asker = s.fServer->AskerAddress();
    const nDatabase::tID ships[4] = {s.fIds.fEmpire0Ship, s.fIds.fAuctionShip, s.fIds.fOwnedShip, s.fIds.fEmpire1Ship};
    if (id < 38)
        return ShipRequest(id, asker, s.fIds.fOnLine, ships[ship % 4], s);
    if (id < 55)
        return MapRequest(id, asker, s.fIds.fOnLine, tHexPoint(kind % 12 - 1, ship % 10 - 1), s);
    switch (id) {
    case 55:
        return nServerTest::BytesOfRecord(tGetAuctionShipsRequest(asker, id, s.fIds.fOnLine, 1.0f, {1.0f, 0.5f}));
    case 56:
        return nServerTest::BytesOfRecord(
            tBidRequest(asker, id, ships[ship % 4], s.fIds.fOnLine, 0, kind % 8, 1.0, {1.0f, 2.0f}));
    case 57:
        return nServerTest::BytesOfRecord(tCloseBidsRequest(asker, id));
    case 58:
        return nServerTest::BytesOfRecord(tScrapShipsRequest(asker, id));
    default:
        return {};
    }
}

std::map<uint32_t, uint32_t> Owners(nFuzz::tDatabaseFuzzServer& s)
{
    std::vector<tShip> ships;
    s.fServer->Backend()->GetShips({}, ships, true);
    std::map<uint32_t, uint32_t> owners;
    for (const tShip& ship : ships)
        if (ship.GetOwner().IsValid())
            owners[ship.GetID().Get()] = ship.GetOwner().Get();
    return owners;
}

// Unlocks every held record of class T.
template <class T>
void GiveBack(nFuzz::tDatabaseFuzzServer& s)
{
    std::vector<T> all;
    s.fServer->Records().SelectByIDs(std::vector<nDatabase::tID>(), all);
    for (const T& record : all)
        if (nDatabase::tDatabaseObject* stored = s.fServer->Records().Find(record.GetID());
            stored != nullptr && stored->IsLocked())
            s.fServer->Records().UnlockByID(record.GetID());
}

// Made with the first input and kept to the end of the process, as the server is.
nSwitch::tDataHandler* gCharacterServer = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tDatabaseFuzzServer& s = nFuzz::DatabaseFuzzServer();
    if (gCharacterServer == nullptr)
        gCharacterServer = new tCharacterServer(s.fServer->Handler()->GetAddress());
    nFuzz::tReader reader(data, size);
    const uint32_t id = kIds[reader.U8() % kIdCount];
    const bool wellFormed = (reader.U8() & 1) != 0;
    const uint8_t kind = reader.U8();
    const uint8_t ship = reader.U8();
    const std::string rest = reader.Rest();
    const std::string payload = nFuzz::XorOver(wellFormed ? WellFormed(id, kind, ship, s) : std::string(), rest);
    const std::map<uint32_t, uint32_t> before = Owners(s);
    s.fServer->Bench().Inject(*s.fServer->Handler()->GetAddress(), id, payload, nSwitch::tOrigin::Local());
    s.fServer->Pump();
    for (int retry = 0; retry <= 21 && s.fServer->Handler()->ProcedureCount() != 0; ++retry) {
        s.fServer->Bench().Clock().Advance(50);
        s.fServer->Pump();
    }
    // An answer sent elsewhere than to the asker may have started another procedure,
    // whose holds are its asker's: those are given back here.
    nSwitch::tRequestWithResponse header;
    const tRefPtr<nSwitch::tAddress> returnAddress =
        nServerTest::ReadRecord(payload, header) ? header.GetReturnAddress() : tRefPtr<nSwitch::tAddress>();
    const bool answeredToAsker = !returnAddress.IsValid() || *returnAddress == *s.fServer->AskerAddress();
    if (answeredToAsker && !HandsHolds(id) && !s.fServer->NothingHeld()) {
        std::fprintf(stderr, "a record stays held\n");
        std::abort();
    }
    GiveBack<tServCharacter>(s);
    GiveBack<tShip>(s);
    GiveBack<tAuctionItem>(s);
    GiveBack<tMetaMapDesc>(s);
    GiveBack<tMetaMapHex>(s);
    GiveBack<tPoliticalTensionMatrix>(s);
    const std::map<uint32_t, uint32_t> after = Owners(s);
    for (const auto& [shipID, owner] : before) {
        const auto found = after.find(shipID);
        if (found != after.end() && found->second != owner) {
            std::fprintf(stderr, "ship %u changed its owner\n", shipID);
            std::abort();
        }
    }
    return 0;
}
