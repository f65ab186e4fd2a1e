// Procedure 23: a battle's outcome on the map. It takes the tension matrix (20) and
// the hex (11) for update, writes the matrix back unchanged (21), applies the battle to
// the hex and writes it back (12), and answers its requester. Then, when a planet or a
// starbase changed hands, the base computer characters standing there turn to the new
// owner (database 18, 23, 24; character event 10 each), and when the old owner holds no
// hex any more (26) every human's mission relay hears campaign event 8.
//
// Safe forms: a battle at (-1, -1), a hex that could not be taken and a failed hex
// update are answered with result 1; a hex that was taken is always written back; the
// news stories are told only once the hex is stored.
#include "CORE/vxr3d/math/SaturatedTruncation.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexUpdateRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/ProcessBattleRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestEmpireStatus.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/UpdatePoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/AsyncMapProcedures/MapTurnWork.h"
#include "Meta/Servers/Map/MapRelayS.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "switch/SwitchAccess.h"

#include <algorithm>

namespace nAsyncMapProcedures {

namespace {

using namespace nStoredProcedureArguments;
using tBattleResponse = tProcessBattleRequest::tProcessBattleRequestResponse;

// Codes of the messages sent to the database. The first reads characters, while the other two
// fetch them for update and write them back.
constexpr uint32_t kDbGetCharacters = 18;
constexpr uint32_t kDbGetCharactersForUpdate = 23;
constexpr uint32_t kDbUpdateCharacters = 24;
constexpr uint32_t kMissionRelayEvent = 7;
constexpr const char* kMissionRelayPrefix = "MissionRelayNameC";
constexpr uint8_t kBattleNewsUrgency = 1;
constexpr uint8_t kBattleNewsPersistence = 2;

// Works as a chain in which each state reads one answer, sends the next request and waits. States
// 24 to 27 take and store the matrix and the hex, 28 to 30 turn the base characters, and 31 and 32
// deal with a fallen empire. fHex is a working copy that reaches the controller only after it is
// stored. The requester is answered once, at the latest after state 27, so failures in the later
// states end the procedure without a word to it.
class tProcessBattle : public nSwitch::tAsyncProcedure {
public:
    tProcessBattle(tMapRelayS* relay, tMapCtlrS* controller) : fRelay(relay), fpMapCtlrS(controller)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        QV_VALIDATE_TEXT(controller != nullptr, "fpMapCtlrS");
        AddState(kProcessBattle, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnRequest(data); }));
        // The numbers from here on are both state codes and the MessageID given in the request
        // before, so a state and the request that leads to it must be changed together.
        AddState(24, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response;
                     ReadProcedureRecord(data, response);
                     fMatrix = response.GetMatrix();
                     Next();
                     SendToMap(*fRelay, kGetHexForUpdate,
                               tMetaMapHexRequest(GetAddress(), MessageID(25), fRequest.GetHex()));
                 }));
        AddState(25, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tMetaMapHexRequest::tMetaMapHexResponse response;
                     ReadProcedureRecord(data, response);
                     fHex = response.GetHex();
                     // Only remembered here. The matrix was already taken for update and has to be
                     // written back first, so OnMatrixStored is where a hex that was not taken
                     // ends the battle.
                     fHexTaken = response.GetResult() == 0;
                     // Saved before the battle is applied, because ApplyBattleToHex overwrites the
                     // control in fHex and TellStory still has to name the former owner.
                     fOwner = static_cast<int32_t>(fHex.GetPoliticalControl());
                     fAttacker = static_cast<int32_t>(fRequest.GetEmpire());
                     Next();
                     SendToMap(*fRelay, kUpdateTensionMatrix,
                               tUpdatePoliticalTensionMatrixRequest(GetAddress(), MessageID(26), fMatrix));
                 }));
        AddState(26, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnMatrixStored(data); }));
        AddState(27, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnHexStored(data); }));
        AddState(28, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnCharacters(data); }));
        AddState(29, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnCharactersTaken(data); }));
        AddState(30, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tUpdateCharactersRequest::tUpdateCharactersResponse response;
                     ReadProcedureRecord(data, response);
                     // Without a successful write the characters have not changed sides, so no
                     // event is sent and the empire check is not reached.
                     if (response.GetResult() != 0) {
                         Finish();
                         return;
                     }
                     tNotifierAgent notifier;
                     for (const nDatabase::tID& id : fBaseCharacters)
                         notifier.NotifyCharacterEvent10(id);
                     EmpireCheck();
                 }));
        AddState(31, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     tRequestEmpireStatus::tRequestEmpireStatusResponse response;
                     ReadProcedureRecord(data, response);
                     Next();
                     // Status 1 is the answer that the old owner holds no hex any more. Any other
                     // status ends the procedure with nobody told.
                     if (response.GetStatus() != 1) {
                         Finish();
                         return;
                     }
                     SendToDatabase(kDbGetCharacters, tGetCharactersRequest(GetAddress(), MessageID(32), true));
                 }));
        AddState(32, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnHumans(data); }));
        Next();
    }

private:
    void Answer(uint32_t result)
    {
        tBattleResponse response;
        response.SetResult(result);
        fRequest.Respond(response);
    }

    void OnRequest(const nDataStore::tBuffer* data)
    {
        ReadProcedureRecord(data, fRequest);
        const tHexPoint& hex = fRequest.GetHex();
        // One coordinate of -1 is enough to reject the battle, so (-1, 3) is turned away too. This
        // happens before anything is taken for update, so nothing has to be given back.
        if (hex.GetColumn() == -1 || hex.GetRow() == -1) {
            nLog::DebugStream << "Battle somehow occurred at location (-1,-1)" << nLog::EndMessage;
            if (fRequest.IsPureAI())
                nLog::DebugStream << "(This mystery battle was pure AI)" << nLog::EndMessage;
            Finish();
            Answer(1);
            return;
        }
        Next();
        SendToMap(*fRelay, kGetTensionMatrixForUpdate, tGetPoliticalTensionMatrixRequest(GetAddress(), MessageID(24)));
    }

    // A matrix that could not be stored is logged but does not stop the battle; the controller
    // simply keeps the matrix it had. What decides whether to go on is the hex taken in state 25.
    void OnMatrixStored(const nDataStore::tBuffer* data)
    {
        tUpdatePoliticalTensionMatrixRequest::tUpdatePoliticalTensionMatrixResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetResult() == 0)
            fpMapCtlrS->SetPoliticalTensionMatrix(fMatrix);
        else
            nLog::ErrorStream << "tProcessBattle::OnGetPoliticalTensionMatrixUpdated could not update the poltical "
                                 "tension matrix!"
                              << nLog::EndMessage;
        if (!fHexTaken) {
            nLog::ErrorStream << "tProcessBattle could not take the hex for update" << nLog::EndMessage;
            Finish();
            Answer(1);
            return;
        }
        int32_t difficulty = 0;
        {
            // The inner block limits the lock on the campaign info to reading one number, so it is
            // released before the battle is worked out and before the hex is locked.
            tLockedPtrGuard<tCampaignInfo> info = fpMapCtlrS->GetCampaignInfo();
            difficulty = info->GetCampaignDifficulty();
        }
        // Changes fHex in place and keeps in fOutcome what the later steps need: the story to
        // tell, the new owner of a base and the empire that lost the hex.
        fOutcome = ApplyBattleToHex(fHex, fRequest.GetVictoryLevel(), fAttacker,
                                    BattleValues(*fpMapCtlrS->GetSettings(), difficulty, fRequest.IsPureAI()));
        Next();
        SendToMap(*fRelay, kUpdateHex, tMetaMapHexUpdateRequest(GetAddress(), MessageID(27), fHex));
    }

    void OnHexStored(const nDataStore::tBuffer* data)
    {
        tMetaMapHexUpdateRequest::tMetaMapHexUpdateResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetResult() != 0) {
            nLog::ErrorStream << "tProcessBattle::OnGetHexUpdated could not update the hex!" << nLog::EndMessage;
            Finish();
            Answer(1);
            return;
        }
        // The order matters. The map takes the stored hex first, the economic status is then
        // brought up to date on that map, and only then is the news told. The requester hears
        // success before the base characters are handled, since that work can no longer change the
        // battle's result.
        fpMapCtlrS->UpdateHex(fHex);
        fpMapCtlrS->UpdateEmpireEconomicStatus();
        TellStory();
        Answer(0);
        // With -1 no base changed hands, so states 28 to 30 are skipped and only the old owner's
        // standing is left to check.
        if (fOutcome.fNewBaseOwner == -1) {
            EmpireCheck();
            return;
        }
        Next();
        SendToDatabase(kDbGetCharacters, tGetCharactersRequest(GetAddress(), MessageID(28), false));
    }

    void TellStory()
    {
        const tMapNewsStories& stories = *fRelay->GetNewsStories();
        std::optional<tIdiom> story;
        switch (fOutcome.fStory) {
        case tBattleOutcome::kTaken:
            story = stories.SectorTakenStory(fHex, fpMapCtlrS->GetEmpireFullName(fAttacker));
            break;
        case tBattleOutcome::kLost:
            // The former owner comes from fOwner, because fHex already shows the hex as neutral by
            // now. When there is no story, the optional stays empty and nothing is reported.
            story = stories.SectorLostStory(fpMapCtlrS->GetEmpireFullName(fOwner), fHex,
                                            fpMapCtlrS->GetEmpireFullName(fAttacker));
            break;
        case tBattleOutcome::kAttacked:
            story = stories.SectorAttackedStory(fHex, fpMapCtlrS->GetEmpireFullName(fAttacker));
            break;
        case tBattleOutcome::kNoStory:
            break;
        }
        if (story)
            ReportNewsStory(*story, nNews::kSystemNews, kBattleNewsUrgency, kBattleNewsPersistence,
                            nNews::kDefaultColour);
    }

    // This first read only finds out which base characters stand on the hex. They are then fetched
    // again by ID, for update, so that no other character is taken.
    void OnCharacters(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetResult() != 0) {
            Finish();
            return;
        }
        for (const tServCharacter& character : response.GetCharacters())
            if (character.IsBaseAI() && character.GetLocation() == fRequest.GetHex())
                fBaseCharacters.push_back(character.GetID());
        // A base without a character of its own has nobody to turn, but its old owner may still
        // have lost the last hex.
        if (fBaseCharacters.empty()) {
            EmpireCheck();
            return;
        }
        Next();
        SendToDatabase(kDbGetCharactersForUpdate,
                       tGetCharactersRequest(GetAddress(), MessageID(29), fBaseCharacters, false));
    }

    void OnCharactersTaken(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetResult() != 0) {
            Finish();
            return;
        }
        // Changes are made to a copy of the fetched list, which goes back as a single update. Race
        // and political control are set together so that they agree. The new owner may be the
        // neutral side if the base was lost and not taken.
        std::vector<tServCharacter> characters = response.GetCharacters();
        for (tServCharacter& character : characters) {
            character.SetRace(fOutcome.fNewBaseOwner);
            character.SetPoliticalControl(fOutcome.fNewBaseOwner);
        }
        Next();
        tUpdateCharactersRequest update(GetAddress(), MessageID(30));
        update.AddDatabaseObjectUpdates(characters);
        SendToDatabase(kDbUpdateCharacters, update);
    }

    // Reached from state 27 when no base changed hands, from 28 when no base character was found
    // and from 30 when they have been turned. Since these are different places in the chain, the
    // next state is named by its code. An old owner of -1 means that no empire lost the hex to an
    // attacker, so there is nothing to ask.
    void EmpireCheck()
    {
        if (fOutcome.fOldOwner == -1) {
            Finish();
            return;
        }
        GoToCode(31);
        SendToMap(*fRelay, kGetEmpireStatus,
                  tRequestEmpireStatus(GetAddress(), MessageID(31), static_cast<uint32_t>(fOutcome.fOldOwner)));
    }

    void OnHumans(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        Finish();
        if (response.GetResult() != 0) {
            nLog::ErrorStream << "Tried to get all the characters but failed" << nLog::EndMessage;
            return;
        }
        nSwitch::tSwitchAccess& access = nSwitch::tSwitchAccess::Get();
        const tDisplayCampaignEvent event(tDisplayCampaignEvent::kEmpireFell,
                                          static_cast<uint32_t>(fOutcome.fOldOwner));
        std::vector<nDatabase::tID> told;
        // Goes through all characters but tells humans only. The list of IDs already told makes
        // sure that a character appearing twice in the answer brings the event once.
        for (const tServCharacter& character : response.GetCharacters()) {
            if (!character.IsHuman() || std::find(told.begin(), told.end(), character.GetID()) != told.end())
                continue;
            told.push_back(character.GetID());
            // Each player's mission relay is found by a name built from the character's logon and
            // the prefix.
            access.SendIfAddressed(
                access.FindAddress(nSwitch::tUniqueName(character.GetWONLogon(), kMissionRelayPrefix)),
                kMissionRelayEvent, event);
        }
    }

    tMapRelayS* fRelay;
    tMapCtlrS* fpMapCtlrS;
    tProcessBattleRequest fRequest;
    tPoliticalTensionMatrix fMatrix;
    tMetaMapHex fHex;
    bool fHexTaken = false;
    int32_t fOwner = -1;
    int32_t fAttacker = -1;
    tBattleOutcome fOutcome;
    std::vector<nDatabase::tID> fBaseCharacters;
};

// Gives the change in the hex's victory points, with the sign turned round when the attacker does
// not own the hex. For a step of 10 and a pass of 2, kinds 1 to 4 give the owner +10, +2, -2 and
// -10, and another attacker -10, -2, +2 and +10. An unknown kind changes nothing. The 64-bit type
// lets the smallest 32-bit setting be negated without overflow.
int64_t BattleChange(uint32_t kind, bool own, int64_t step, int64_t pass)
{
    switch (kind) {
    case 1:
        return own ? step : -step;
    case 2:
        return own ? pass : -pass;
    case 3:
        return own ? -pass : pass;
    case 4:
        return own ? -step : step;
    default:
        return 0;
    }
}

}  // namespace

// Chooses how many points a full win or loss moves. A difficulty outside 0 to 2 falls back to 1.
int32_t VictoryPointStep(const tMapSettings& settings, int32_t difficulty, bool pureAI)
{
    int32_t step = 1;
    switch (difficulty) {
    case 0:
        step = settings.GetVictoryPointModifierEasy();
        break;
    case 1:
        step = settings.GetVictoryPointModifierMed();
        break;
    case 2:
        step = settings.GetVictoryPointModifierHard();
        break;
    default:
        break;
    }
    // The pure AI factor is applied after the difficulty, so it scales whichever step was chosen:
    // a step of 10 with a factor of 0.5 becomes 5. It also scales the fallback of 1.
    if (pureAI)
        step = SaturatedTruncation(static_cast<float>(step) * settings.GetVictoryPointModifierPureAI());
    return step;
}

// Collects the numbers in one place, so that ApplyBattleToHex depends on its arguments alone and
// needs neither the controller nor the settings.
tBattleValues BattleValues(const tMapSettings& settings, int32_t difficulty, bool pureAI)
{
    tBattleValues values;
    values.fStep = VictoryPointStep(settings, difficulty, pureAI);
    values.fPass = settings.GetFriendlyPassThroughHex();
    values.fThreshold = settings.GetMinVictoryPointsForPlayerVictory();
    values.fReset = settings.GetHexHealthResetRatio();
    return values;
}

// Moves the hex's points, and changes its owner when they drop to the threshold. With 100 base
// points, a threshold ratio of 0.25 and 30 current points, an enemy win with step 10 leaves 20,
// which is not above 25, so the hex turns neutral. A further battle that leaves it at or below 25
// lets a non-monster attacker take it, and a reset ratio of 0.5 then sets its points to 50.
tBattleOutcome ApplyBattleToHex(tMetaMapHex& hex, uint32_t kind, int32_t attacker, const tBattleValues& values)
{
    // The hex's lock taken once for every field read and written.
    const auto fields = hex.Lock();
    tBattleOutcome outcome;
    outcome.fOwner = static_cast<int32_t>(fields.PoliticalControl());
    // Kind 0 leaves the hex as it is. The caller still writes it back, because it was taken for
    // update.
    if (kind == 0)
        return outcome;
    const int32_t owner = outcome.fOwner;
    const bool own = attacker == owner;
    const int64_t change = BattleChange(kind, own, values.fStep, values.fPass);
    const uint32_t basePoints = fields.BaseVictoryPoints();
    const int64_t base = basePoints;
    const int64_t threshold = SaturatedTruncation(static_cast<float>(basePoints) * values.fThreshold);
    int64_t current = fields.CurrentVictoryPoints();
    // A change of kind 3 is dropped entirely if it would end below the threshold. With a threshold
    // of 25 and a pass of 2, an owner's hex at 26 stays at 26 and does not go to 24.
    if (kind != 3 || current + change >= threshold)
        current += change;
    // Keeps the points between 0 and the base value: 95 + 10 on a base of 100 becomes 100. The
    // lower limit also protects the unsigned store at the end, where -5 would turn into
    // 4294967291.
    current = std::max<int64_t>(std::min(current, base), 0);
    if (current <= threshold) {
        const bool hasBase = fields.PlanetType() != 0 || fields.StarbaseType() != 0;
        // Only a hex that is already neutral passes straight to the attacker. An owned hex goes to
        // the neutral side first, so winning it from another empire takes at least two battles.
        if (owner == tMapCtlrS::kNeutral && attacker != tMapCtlrS::kMonster) {
            fields.PoliticalControl() = static_cast<uint32_t>(attacker);
            if (hasBase)
                outcome.fNewBaseOwner = attacker;
            outcome.fStory = tBattleOutcome::kTaken;
            // A newly taken hex starts with a share of its base points instead of the few that
            // were left, and a ratio above 1 is still held to the base value.
            const int64_t reset = SaturatedTruncation(static_cast<float>(basePoints) * values.fReset);
            current = std::max<int64_t>(std::min(reset, base), 0);
        } else {
            fields.PoliticalControl() = static_cast<uint32_t>(tMapCtlrS::kNeutral);
            if (hasBase)
                outcome.fNewBaseOwner = tMapCtlrS::kNeutral;
            // Only a loss to someone else is news and names an old owner, which is what later sets
            // off the empire check. A hex that its owner loses through a battle of its own turns
            // neutral without either.
            if (attacker != owner) {
                outcome.fStory = tBattleOutcome::kLost;
                outcome.fOldOwner = owner;
            }
        }
    } else if (attacker != owner) {
        outcome.fStory = tBattleOutcome::kAttacked;
    }
    fields.CurrentVictoryPoints() = static_cast<uint32_t>(current);
    return outcome;
}

tMade MakeProcessBattle(tMapRelayS* relay, tMapCtlrS* controller)
{
    return tMade(new tProcessBattle(relay, controller));
}

}  // namespace nAsyncMapProcedures
