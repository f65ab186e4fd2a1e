// Input bytes as requests to the database server's economy procedures on the bench over
// the fixture campaign: a byte picks the id (55 to 58), one the form (the bytes as they
// are, or a well-formed request of the id with the rest of the input XORed over its
// bytes), one the increment kind and the ship of a bid. Retries are run out on the
// bench's clock. Nothing may crash, no record may stay held once the answer has gone
// to the asker, and no owned ship may change its owner.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DatabaseFuzzServer.h"
#include "FuzzSupport.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/CloseBidsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"

namespace {

using namespace nStoredProcedureArguments;

std::string WellFormed(uint32_t id, uint8_t kind, uint8_t ship, nFuzz::tDatabaseFuzzServer& s)
{
    const tRefPtr<nSwitch::tAddress> asker = s.fServer->AskerAddress();
    const nDatabase::tID ships[4] = {s.fIds.fEmpire0Ship, s.fIds.fAuctionShip, s.fIds.fOwnedShip, s.fIds.fEmpire1Ship};
    switch (id) {
    case 55:
        return nServerTest::BytesOfRecord(tGetAuctionShipsRequest(asker, id, s.fIds.fOnLine, 1.0f, {1.0f, 0.5f}));
    case 56:
        return nServerTest::BytesOfRecord(
            tBidRequest(asker, id, ships[ship % 4], s.fIds.fOnLine, 0, kind % 8, 1.0, {1.0f, 2.0f}));
    case 57:
        return nServerTest::BytesOfRecord(tCloseBidsRequest(asker, id));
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tDatabaseFuzzServer& s = nFuzz::DatabaseFuzzServer();
    nFuzz::tReader reader(data, size);
    const uint32_t id = 55 + reader.U8() % 4;
    const bool wellFormed = (reader.U8() & 1) != 0;
    const uint8_t kind = reader.U8();
    const uint8_t ship = reader.U8();
    const std::string rest = reader.Rest();
    std::string payload = wellFormed ? WellFormed(id, kind, ship, s) : std::string();
    if (payload.empty()) {
        payload = rest;
    } else {
        for (size_t i = 0; i < rest.size(); ++i)
            payload[i % payload.size()] = char(payload[i % payload.size()] ^ rest[i]);
    }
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
    const bool answeredToAsker =
        !returnAddress.IsValid() || *returnAddress == *s.fServer->AskerAddress();
    if (answeredToAsker && !s.fServer->NothingHeld()) {
        std::fprintf(stderr, "a record stays held\n");
        std::abort();
    }
    GiveBack<tServCharacter>(s);
    GiveBack<tShip>(s);
    GiveBack<tAuctionItem>(s);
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
