/*
 * Carries out the steps the supply dock procedures share, called from the states of
 * tSupplyDockProcedure. Admit judges the request and stores its origin, AskCharacter and
 * ReadCharacter fetch the character and its ship ids, and AskShips requests those ships from the
 * database. The stored origin links the steps: ReadCharacter relies on it to decide whether
 * ownership must be confirmed, so Admit has to run first. OwnedOnly is a separate filter for lists
 * of ids sent by the asker.
 */
#include "Meta/Servers/Ship/AsyncShipProcedures/SupplyDockProcedure.h"

#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/OwnCharacter.h"
#include "Meta/Servers/Ship/ShipRelayS.h"
#include "common/Debug/Validate.h"

#include <algorithm>
#include <string>

namespace nAsyncShipProcedures {

namespace {

using namespace nStoredProcedureArguments;

constexpr uint32_t kCharacterGetClientCharacter = 8;
constexpr uint32_t kDbGetShips = 5;

}  // namespace

// Takes owned by value because it uses the list up. Asked {7, 7, 9} with owned {7, 8} gives {7}:
// the first 7 removes the only owned 7, so the second finds none, and 9 was never there.
std::vector<nDatabase::tID> OwnedOnly(const std::vector<nDatabase::tID>& asked, std::vector<nDatabase::tID> owned)
{
    std::vector<nDatabase::tID> kept;
    for (const nDatabase::tID& id : asked) {
        const auto found = std::find(owned.begin(), owned.end(), id);
        if (found == owned.end())
            continue;
        owned.erase(found);
        kept.push_back(id);
    }
    return kept;
}

tSupplyDockBase::tSupplyDockBase(tShipRelayS* relay)
    : fRelay(relay),
      fDataBaseAddress(tAddressMgr::Instance()->GetDataBaseHandlerAddress())
{
    QV_VALIDATE_TEXT(relay != nullptr, "relay");
}

bool tSupplyDockBase::Admit(nDataStore::tStreamable& request, const nDatabase::tID& character,
                            const std::vector<nDatabase::tID>* shipIDs)
{
    // Saved now because the next message handled is the character server's answer, whose origin is
    // not the asker's.
    fOrigin = GetMessageOrigin();
    if (fOrigin.fKind != nSwitch::tOrigin::kClient)
        return true;
    // Checked before the relay's admission: 64 ids go on, 65 end the procedure here.
    if (shipIDs != nullptr && shipIDs->size() > kMaxClientShipIDs) {
        fRelay->ReportRefused(fOrigin, 0,
                              "lists " + std::to_string(shipIDs->size()) + " ships; at most " +
                                  std::to_string(kMaxClientShipIDs) + " are taken");
        Finish();
        return false;
    }
    if (fRelay->AdmitClientRecord(request, fOrigin, character))
        return true;
    Finish();
    return false;
}

bool tSupplyDockBase::AskCharacter(const nDatabase::tID& character, int16_t code)
{
    const tRefPtr<nSwitch::tAddress> characters = tAddressMgr::Instance()->GetCharacterRelayAddress();
    // The address is dereferenced below, so an unknown server must be caught here; the caller
    // turns false into Fail.
    if (!characters.IsValid())
        return false;
    fRelay->GetSwitchAccess().Send(*characters, kCharacterGetClientCharacter,
                                   tGetClientCharacterRequest(GetAddress(), MessageID(code), {character}, false));
    return true;
}

tSupplyDockBase::eCharacter tSupplyDockBase::ReadCharacter(const nDataStore::tBuffer* data,
                                                           const nDatabase::tID& character,
                                                           std::vector<nDatabase::tID>& shipIDs)
{
    // Confirmed before the ship ids are read, so a refused client's procedure never gets as far as
    // the ships.
    if (fOrigin.fKind == nSwitch::tOrigin::kClient &&
        !nOwnCharacter::ConfirmOwnCharacter(*fRelay, data, fOrigin, character))
        return kRefused;
    tGetClientCharacterRequest::tGetClientCharacterResponse response;
    ReadProcedureRecord(data, response);
    if (response.GetResult() != 0)
        return kFailed;
    const tClientCharacter* found = response.GetCharacter();
    QV_VALIDATE_TEXT(found != nullptr, "character");
    // The validation reports the missing character; this test turns it into an ordinary failure
    // before the pointer is used.
    if (found == nullptr)
        return kFailed;
    // The list may be empty and still count as found; ShipsToAsk decides what that means.
    found->GetShipIDs(shipIDs);
    return kFound;
}

void tSupplyDockBase::AskShips(const std::vector<nDatabase::tID>& shipIDs, int16_t code)
{
    SendToDatabase(kDbGetShips, tGetShipsRequest(GetAddress(), MessageID(code), shipIDs));
}

void tSupplyDockBase::SendToDatabase(uint32_t messageID, const nDataStore::tStreamable& record)
{
    fRelay->GetSwitchAccess().SendIfAddressed(fDataBaseAddress, messageID, record);
}

}  // namespace nAsyncShipProcedures
