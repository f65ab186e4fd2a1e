// Procedure 3: a surviving team's ships brought up to how they left the battle. A
// player's bases are placed on the map; the stored ships take the reported damage and
// stores (a destroyed ship is written as stored and then deleted, a planet never
// destroyed), destroyed bases leave the map, surviving bases are repaired and
// resupplied. A computer character that lost every ship is killed; a player that did
// gets replacements for its most valuable losses and is moved to its nearest base. A
// player's mission is over when the procedure ends: the mission matcher gets its event.
//
// Safe forms: a team reported with no ships lost nothing; the replacement state waits
// for the answer to every request it sent, so none reaches a later procedure; the
// failure paths write their Error line and end, so the player is matched again.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/MoveToNearestBaseRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/BaseRequests.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RequestPostMissionTeamUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/KillShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RequestAssignShip.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/UpdateShipsRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/Score/AsyncScoreProcedures/ScoreProcedures.h"
#include "Meta/Servers/Score/AsyncScoreProcedures/ShipFate.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/SwitchAccess.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace nAsyncScoreProcedures {

namespace {

using namespace nStoredProcedureArguments;

// The codes double as reply identifiers: a request carries MessageID(code), and its answer comes
// back to the state registered under that code. Their numeric order is not the order of the steps,
// since kShipsWritten (6) is passed before kReplaced (5).
constexpr int16_t kStoredShips = 4;
constexpr int16_t kReplaced = 5;
constexpr int16_t kShipsWritten = 6;
constexpr int16_t kShipsDeleted = 7;
constexpr int16_t kCharacterDeleted = 10;
constexpr uint32_t kMatchReasonMissionComplete = 3;
constexpr uint8_t kApplyEconomicBonus = 1;

// The default arrives by value and GetInt gets a pointer to that local copy, so a key missing from
// the settings leaves the default to be returned.
int32_t SettingInt(const char* key, int32_t value)
{
    tServerSettings::Instance()->GetInt(key, &value);
    return value;
}

float SettingFloat(const char* key, float value)
{
    tServerSettings::Instance()->GetFloat(key, &value);
    return value;
}

class tPostMissionTeamUpdate : public nSwitch::tAsyncProcedure {
public:
    tPostMissionTeamUpdate()
    {
        // The order of registration matters: Next() moves to the state added after the current
        // one. OnShipsWritten counts on kReplaced standing directly behind kShipsWritten, while
        // the two deletion states are reached by GoToCode. A new state put in between would change
        // where Next() leads.
        AddState(kPostMissionTeamUpdate,
                 EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnRequest(data); }));
        AddState(kStoredShips, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnStoredShips(data); }));
        AddState(kShipsWritten, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnShipsWritten(data); }));
        AddState(kReplaced, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnReplaced(data); }));
        AddState(kShipsDeleted, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnShipsDeleted(data); }));
        AddState(kCharacterDeleted,
                 EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnCharacterDeleted(data); }));
        Next();
    }

    // Runs however the procedure ended, so the failure paths only need to call Finish() for the
    // player to be matched again. fStarted keeps the event back when the request could not be
    // read, because fCharacterID and fIsAI are not filled in then.
    void OnEnd() override
    {
        if (fStarted && !fIsAI)
            Switch().SendIfAddressed(tAddressMgr::Instance()->GetMissionMatcherRelayAddress(), kMatcherMatch,
                                     tMissionMatchEvent(fCharacterID, kMatchReasonMissionComplete));
    }

private:
    nSwitch::tSwitchAccess& Switch() { return nSwitch::tSwitchAccess::Get(); }
    tAddressMgr& Addresses() { return *tAddressMgr::Instance(); }

    void OnRequest(const nDataStore::tBuffer* data)
    {
        tRequestPostMissionTeamUpdate request;
        ReadProcedureRecord(data, request);
        fCharacterID = request.GetCharacterID();
        fIsAI = request.GetIsAI();
        fReportedShips = request.GetShips();
        fPosition = request.GetPosition();
        // Set after the record has been read and copied, so OnEnd can rely on the character ID
        // once this is true.
        fStarted = true;
        // The test is IsBase alone, so a player's base that was reported destroyed is placed as
        // well; OnStoredShips asks for its removal later. These requests carry no reply address,
        // and the procedure does not wait for them.
        if (!fIsAI)
            for (const tShip& ship : fReportedShips)
                if (ship.IsBase())
                    Switch().SendIfAddressed(Addresses().GetDataValidatorAddress(), kPlaceBase,
                                             tRequestPlaceBase(fCharacterID, ship.GetID(), nShipFate::BaseType(ship)));
        std::vector<nDatabase::tID> ids;
        for (const tShip& ship : fReportedShips)
            ids.push_back(ship.GetID());
        // The state changes before the request leaves, so the answer finds kStoredShips current.
        // With no reported ships the request still goes out with an empty list and the later steps
        // run as usual.
        Next();
        Switch().SendIfAddressed(Addresses().GetDataBaseHandlerAddress(), kDbGetShipsForUpdate,
                                 tGetShipsRequest(GetAddress(), MessageID(kStoredShips), ids));
    }

    // Sorts the stored ships into survivors and losses by pairing them with the reports by ID. A
    // stored ship without a report, or a report without a stored ship, lands in neither list. The
    // copies start from the stored record, so of the reported values only damage and stores are
    // taken over.
    void OnStoredShips(const nDataStore::tBuffer* data)
    {
        tGetShipsRequest::tGetShipsResponse response;
        ReadProcedureRecord(data, response);
        for (const tShip& stored : response.GetShips()) {
            for (const tShip& reported : fReportedShips) {
                if (reported.GetID() != stored.GetID())
                    continue;
                tShip copy = stored;
                // The report decides whether the ship was destroyed, the stored record whether it
                // is a planet. A planet reported destroyed joins the survivors with its stored
                // damage and stores, because the continue skips both Apply calls.
                if (nShipFate::IsDestroyed(reported)) {
                    (copy.IsPlanet() ? fUpdatedShips : fDestroyedShips).push_back(copy);
                    continue;
                }
                // Equal damage leaves the stored damage state untouched; the stores below are
                // applied in either case.
                if (reported.GetDamageStateConst() != copy.GetDamageStateConst())
                    copy.ApplyDamageState(reported.GetDamageStateConst());
                copy.ApplyStoresState(reported.GetStoresStateConst());
                fUpdatedShips.push_back(copy);
            }
        }
        const float repairRatio = SettingFloat("Score/Base/PostBattleRepairRatio", 0.0f);
        // The setting is narrowed to int8_t, so it has to lie within -128 to 127 to keep its
        // value.
        const auto minimumRepair = static_cast<int8_t>(SettingInt("Score/Base/PostBattleMinimumRepair", 0));
        const float resupplyRatio = SettingFloat("Score/Base/PostBattleResupplyRatio", 0.0f);
        const int32_t minimumResupply = SettingInt("Score/Base/PostBattleMinimumResupply", 0);
        // Runs after the reported damage was applied, so the repair starts from the state the base
        // left the battle in. Bases of computer characters are repaired too. With both settings
        // missing, the ratio and the minimum are 0.
        for (tShip& ship : fUpdatedShips)
            if (ship.IsBase())
                ship.RepairDamage(repairRatio, minimumRepair);
        for (tShip& ship : fUpdatedShips)
            if (ship.IsBase())
                ship.Resupply(resupplyRatio, minimumResupply);
        for (const tShip& ship : fDestroyedShips)
            if (ship.IsBase())
                Switch().SendIfAddressed(
                    Addresses().GetDataValidatorAddress(), kRemoveBase,
                    tRequestRemoveBase(fPosition, nShipFate::BaseType(ship), static_cast<uint32_t>(ship.GetRace())));
        // Losses come first in the list, survivors after them. The losses are still the plain
        // stored copies, without the reported damage.
        std::vector<tShip> written = fDestroyedShips;
        written.insert(written.end(), fUpdatedShips.begin(), fUpdatedShips.end());
        Next();
        Switch().SendIfAddressed(Addresses().GetDataBaseHandlerAddress(), kDbUpdateShips,
                                 tUpdateShipsRequest(GetAddress(), MessageID(kShipsWritten), written));
    }

    void OnShipsWritten(const nDataStore::tBuffer* data)
    {
        tUpdateShipsRequest::tUpdateShipsResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetResult() != 0) {
            nLog::ErrorStream << "Tried to update ships, but failed" << nLog::EndMessage;
            Finish();
            return;
        }
        // Total loss is measured against the reported ships. Without the empty check, 0 == 0 would
        // count a team with no ships as wiped out. A planet sits in fUpdatedShips, so a planet and
        // a ship both reported destroyed give 1 of 2 and the character lives on.
        if (!fReportedShips.empty() && fDestroyedShips.size() == fReportedShips.size()) {
            if (fIsAI) {
                GoToCode(kCharacterDeleted);
                Switch().SendIfAddressed(
                    Addresses().GetDataBaseHandlerAddress(), kDbKillCharacters,
                    tKillCharactersRequest(GetAddress(), MessageID(kCharacterDeleted), fCharacterID));
            } else {
                // Steps to kReplaced first, so the answers to the requests sent by AskReplacements
                // find their state current.
                Next();
                AskReplacements();
            }
            return;
        }
        // A partial loss brings no replacements: the lost ships are deleted and OnShipsDeleted
        // finishes the run.
        if (!fDestroyedShips.empty()) {
            DeleteDestroyedShips();
            return;
        }
        tNotifierAgent().NotifyCharacterEvent6(fCharacterID);
        Finish();
    }

    // Walks the losses from the highest BPV down and asks for one ship per distinct value. The map
    // keeps a single entry per BPV, so losses of 120, 120 and 80 give at most two requests, even
    // when count is 3. The stored pointers stay valid because fDestroyedShips is not changed here.
    void AskReplacements()
    {
        std::map<int32_t, const tShip*, std::greater<>> byValue;
        for (const tShip& ship : fDestroyedShips)
            byValue[ship.GetBPV()] = &ship;
        const auto wanted = static_cast<uint32_t>(SettingInt("Ship/AssignShips/NumberOfShipsReplaced", 1));
        uint32_t count = std::min(wanted, static_cast<uint32_t>(fDestroyedShips.size()));
        // A setting of 0 still gives one replacement. The caller has made sure that at least one
        // ship was lost, so the map is not empty.
        if (count == 0)
            count = 1;
        for (const auto& [value, ship] : byValue) {
            if (fReplacementsAsked == count)
                break;
            const float penalty = SettingFloat("Ship/AssignShips/DeathShipBPVPenalty", 1.0f);
            // The accepted range runs from the reduced value to the full one. A lost ship of 125
            // with a penalty of 0.75 gives 93.75, cut to 93, so a ship from 93 to 125 is asked
            // for. The default of 1.0 asks for the same value again.
            const auto lowest = static_cast<uint32_t>(std::trunc(static_cast<float>(value) * penalty));
            ++fReplacementsAsked;
            Switch().SendIfAddressed(Addresses().GetShipRelayAddress(), kShipAssign,
                                     tRequestAssignShip(GetAddress(), MessageID(kReplaced), fCharacterID, lowest,
                                                        static_cast<uint32_t>(value),
                                                        static_cast<uint32_t>(ship->GetRace()), kApplyEconomicBonus));
        }
    }

    void OnReplaced(const nDataStore::tBuffer* data)
    {
        tRequestAssignShip::tRequestAssignShipResponse response;
        ReadProcedureRecord(data, response);
        // The first answer to arrive decides success; the results of later ones are counted but do
        // not change the outcome.
        if (fReplacementsAnswered++ == 0)
            fFirstReplacementFailed = response.GetResult() != 0;
        // Staying in this state until the counts match is what takes in the remaining answers.
        if (fReplacementsAnswered < fReplacementsAsked)
            return;
        // On failure the run ends before the lost ships are deleted and before the character is
        // moved.
        if (fFirstReplacementFailed) {
            nLog::ErrorStream << "Failed to assign a new ship to character" << nLog::EndMessage;
            Finish();
            return;
        }
        DeleteDestroyedShips();
        Switch().SendIfAddressed(Addresses().GetCharacterRelayAddress(), kCharacterMoveToNearestBase,
                                 tMoveToNearestBaseRequest(fCharacterID));
    }

    // Reached from kShipsWritten after a partial loss and from kReplaced after a total one, hence
    // GoToCode instead of Next(). At least one destroyed ship is required.
    void DeleteDestroyedShips()
    {
        QV_VALIDATE_TEXT(fDestroyedShips.size() > 0, "fDestroyedShips.size() > 0");
        GoToCode(kShipsDeleted);
        std::vector<nDatabase::tID> ids;
        tNotifierAgent notifier;
        for (const tShip& ship : fDestroyedShips) {
            ids.push_back(ship.GetID());
            notifier.NotifyShipRemoved(ship.GetID());
        }
        Switch().SendIfAddressed(Addresses().GetDataBaseHandlerAddress(), kDbKillShips,
                                 tKillShipsRequest(GetAddress(), MessageID(kShipsDeleted), fCharacterID, ids));
    }

    void OnShipsDeleted(const nDataStore::tBuffer* data)
    {
        tKillShipsRequest::tKillShipsResponse response;
        ReadProcedureRecord(data, response);
        tNotifierAgent notifier;
        notifier.NotifyHexChanged(fPosition);
        notifier.NotifyCharacterEvent6(fCharacterID);
        Finish();
    }

    void OnCharacterDeleted(const nDataStore::tBuffer* data)
    {
        tKillCharactersRequest::tKillCharactersResponse response;
        ReadProcedureRecord(data, response);
        // What follows Finish() uses the local response and notifier, no members. OnEnd sends no
        // match event here, since this state is entered for computer characters only.
        Finish();
        if (response.GetResult() == 0 && !response.GetCharacterIDs().empty()) {
            tNotifierAgent notifier;
            notifier.NotifyCharacterEvent2(response.GetCharacterIDs().front());
            notifier.NotifyCharacterListChanged();
        } else {
            nLog::ErrorStream << "Tried to kill somebody, but it didn't work." << nLog::EndMessage;
        }
    }

    nDatabase::tID fCharacterID;
    bool fIsAI = false;
    bool fStarted = false;
    std::vector<tShip> fReportedShips;
    tCompressedPosition fPosition;
    // Survivors, and planets whatever was reported about them.
    std::vector<tShip> fUpdatedShips;
    // Copies of the stored records, kept until the database is asked to delete them.
    std::vector<tShip> fDestroyedShips;
    uint32_t fReplacementsAsked = 0;
    uint32_t fReplacementsAnswered = 0;
    bool fFirstReplacementFailed = false;
};

}  // namespace

// Each call makes a new object, because the ship lists and counters are filled during one run and
// not reset.
tMade MakePostMissionTeamUpdate()
{
    return tMade(new tPostMissionTeamUpdate());
}

}  // namespace nAsyncScoreProcedures
