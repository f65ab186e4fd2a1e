// Procedure 2: a mission-complete report. The characters it names are fetched from
// the character server, each team result is applied to its character, a host's report
// also moves the ratings of every participant, the characters are written back, dead
// characters are killed (their destroyed bases leave the map) and the surviving teams
// get their post-mission update; a host's report then decides the hex's outcome with
// the map server and stores the battle record. The final steps send the team updates
// and medal awards and publish every fetched character's rank and prestige.
//
// Who sent it: a client's report must keep every team result within the report
// ranges and name the client's own character (the own-character check, before
// anything is fetched); the fetched reporter must be in battle (in a mission or
// hosting), and a host claim counts only from the hosting state, else the report is
// the reporter's own result alone. The first report puts the character back to
// available, so a replay is refused. A refusal in state 3 writes the fetched
// characters back unchanged and sends nothing else.
//
// Safe forms: a victory level past the table is worth 0.0, a missing rank bonus 0, a
// race pair missing from the tension matrix 0.0; an empty character list is logged and
// ends the procedure.
#include "Meta/MetaDatabase/Battles.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/AwardMedal.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/KillCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionMatrixRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/ProcessBattleRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/BaseRequests.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RequestPostMissionTeamUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/StoreBattleResultRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/ToggleTimeRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/NotifierAgent.h"
#include "Meta/Servers/OwnCharacter.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "Meta/Servers/ReportNewsStory.h"
#include "Meta/Servers/Score/AsyncScoreProcedures/ScoreProcedures.h"
#include "Meta/Servers/Score/AsyncScoreProcedures/ShipFate.h"
#include "Meta/Servers/Score/DataValidatorS.h"
#include "Meta/Servers/Score/ScoreRules.h"
#include "Meta/Servers/SendMetaMessage.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace nAsyncScoreProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Codes of the states that take answers. Next walks from 3 to 7 in this order, so the AddState
// calls and the codes must keep it; 8 is handed to AskOwnCharacter as the state for its answer.
constexpr int16_t kCharactersFetched = 3;
constexpr int16_t kCharactersStored = 4;
constexpr int16_t kTensionMatrix = 5;
constexpr int16_t kBattleHex = 6;
constexpr int16_t kBattleProcessed = 7;
constexpr int16_t kOwnCheck = 8;
constexpr uint32_t kMessageToPlayer = 1;
// Mask for a test that passes when either flag is set.
constexpr uint32_t kBattleStates = tServCharacter::kInMission | tServCharacter::kHostingMission;

// Each answer runs one step, which stores what later steps need in the members and sends the next
// request. A report that does not count as a host's ends in OnStored, after the characters are
// written. A host's goes on through OnMatrix, OnHex and OnProcessed. Both ways end in FinalSteps,
// which sends out the lists gathered before.
class tMissionComplete : public nSwitch::tAsyncProcedure {
public:
    explicit tMissionComplete(tDataValidatorS* relay) : fpDataValidatorS(relay)
    {
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        // This state alone is client-facing. The later ones take answers from servers, so a client
        // cannot feed a step its own characters, matrix or hex.
        AddState(kMissionComplete, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnReport(data); }),
                 nSwitch::kClientFacing);
        AddState(kCharactersFetched,
                 EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnCharacters(data); }));
        AddState(kCharactersStored, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnStored(data); }));
        AddState(kTensionMatrix, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnMatrix(data); }));
        AddState(kBattleHex, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnHex(data); }));
        AddState(kBattleProcessed, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) { OnProcessed(data); }));
        AddState(kOwnCheck, EndOnThrow(*this, [this](const nDataStore::tBuffer* data) {
                     // The report waits in fReport while the check is out. Confirmed, it goes on
                     // to Begin as if no check had been needed; otherwise the procedure ends with
                     // nothing fetched.
                     if (!nOwnCharacter::ConfirmOwnCharacter(*fpDataValidatorS, data, fOrigin, fReporterID)) {
                         Finish();
                         return;
                     }
                     Begin();
                 }));
        Next();
    }

private:
    bool FromClient() const { return fOrigin.fKind == nSwitch::tOrigin::kClient; }
    nSwitch::tSwitchAccess& Switch() { return fpDataValidatorS->GetSwitchAccess(); }
    tAddressMgr& Addresses() { return *tAddressMgr::Instance(); }

    // Takes in the report and decides whether it may begin. Origin and reporter are kept in
    // members because the own-character check answers in a later message, when the current message
    // is no longer the report.
    void OnReport(const nDataStore::tBuffer* data)
    {
        ReadProcedureRecord(data, fReport);
        fOrigin = GetMessageOrigin();
        fReporterID = fReport.GetCharacterID();
        if (FromClient()) {
            for (const tTeamMissionCompleteResults& team :
                 fReport.GetMissionCompleteResults().fTeamMissionCompleteResults) {
                // One team out of range refuses the whole report, not just that team.
                if (!team.IsInReportRanges()) {
                    fpDataValidatorS->ReportRefused(fOrigin, kMissionComplete, "a team result is out of range");
                    Finish();
                    return;
                }
            }
        }
        switch (nOwnCharacter::AskOwnCharacter(*fpDataValidatorS, *this, fReport, fOrigin, fReporterID, kOwnCheck)) {
        case nOwnCharacter::kNotNeeded:
            Begin();
            break;
        // The procedure stays open here; the answer arrives at kOwnCheck, which calls Begin or
        // ends it.
        case nOwnCharacter::kAsked:
            break;
        case nOwnCharacter::kRefused:
            Finish();
            break;
        }
    }

    // Keeps only the reporter's own team results.
    void KeepOwnResults()
    {
        // Entries are matched by character, so the list may end up empty when the reporter is not
        // among the teams.
        std::erase_if(fMissionResults.fTeamMissionCompleteResults,
                      [this](const tTeamMissionCompleteResults& team) { return team.fCharacter != fReporterID; });
    }

    // Entered from OnReport or from the own-character check. Settles which results count, then
    // asks for the characters they name.
    void Begin()
    {
        tMissionCompleteResults& reported = fReport.GetMissionCompleteResults();
        // A report that is not a host's may speak for one team. With three teams, for example, cut
        // is true and the two that are not the reporter's are dropped below.
        const bool cut = !fReport.GetWasHost() && reported.fTeamMissionCompleteResults.size() > 1;
        QV_VALIDATE_TEXT(!cut, "! ( ( ! missionComplete.fWasHost ) && ( "
                               "missionComplete.fMissionCompleteResults.fTeamMissionCompleteResults.size() > 1 ) )");
        // The results are copied, so cutting them here or in CheckReporter leaves the report
        // itself as it came.
        fMissionResults = reported;
        fReporterName = fReport.GetCharacterName();
        fWasHost = fReport.GetWasHost();
        if (cut)
            KeepOwnResults();
        // For reporter 12 named Kell hosting at column 3, row 4 this gives "MC (12:Kell) hosted
        // battle at hex(3,4) ". It is built once, so it keeps the word "hosted" even when
        // CheckReporter later drops the claim.
        fLogPrefix = "MC (" + std::to_string(fReporterID.Get()) + ":" + fReporterName +
                     (fWasHost ? ") hosted" : ") reports") + " battle at hex(" +
                     std::to_string(fMissionResults.fHex.GetColumn()) + "," +
                     std::to_string(fMissionResults.fHex.GetRow()) + ") ";
        nLog::InfoStream << fLogPrefix << "Processing..." << nLog::EndMessage;
        // For a client the restart waits until CheckReporter has passed in OnCharacters, so that a
        // refused report does not set the clock going.
        if (!FromClient())
            RestartClock();
        std::vector<nDatabase::tID> ids;
        for (const tTeamMissionCompleteResults& team : fMissionResults.fTeamMissionCompleteResults)
            ids.push_back(team.fCharacter);
        // GoToCode is needed instead of Next because Begin can run from two states, the report's
        // and the own-character check, and both must arrive at the same one.
        GoToCode(kCharactersFetched);
        // The characters are fetched for update, which is why a refusal after this point still
        // writes them back.
        Switch().SendIfAddressed(Addresses().GetCharacterRelayAddress(), kCharacterGetForUpdate,
                                 tGetCharactersRequest(GetAddress(), MessageID(kCharactersFetched), ids, false));
    }

    // Asks the clock to run again, but just when the settings stop time during tactical play; with
    // the setting at 0 there is nothing to restart.
    void RestartClock()
    {
        if (fpDataValidatorS->GetSettings().GetStopTimeInTactical() != 0)
            Switch().SendIfAddressed(Addresses().GetClockRelayAddress(), kClockToggleTime, tToggleTimeRequest(true));
    }

    // Called after CheckReporter, once the host claim is settled. The number of participants
    // counts team results, AI teams included, and not the characters fetched. The hex before the
    // battle is added later, in OnHex.
    void FillBattleRecord()
    {
        fBattle.SetBeginTime(0);
        fBattle.SetEndTime(static_cast<uint32_t>(std::time(nullptr)));
        fBattle.SetHostID(fReporterID);
        fBattle.SetNumParticipants(static_cast<int32_t>(fMissionResults.fTeamMissionCompleteResults.size()));
        fBattle.SetResults(fMissionResults);
    }

    // The pointer leads into the vector passed in, so it is valid until that vector changes; null
    // means the ID is not there.
    const tServCharacter* FindCharacter(const std::vector<tServCharacter>& characters, const nDatabase::tID& id) const
    {
        auto found = std::find_if(characters.begin(), characters.end(),
                                  [&id](const tServCharacter& character) { return character.GetID() == id; });
        return found == characters.end() ? nullptr : &*found;
    }

    // A client's reporter must be in battle; a host claim holds only from the hosting
    // state. False when the report is refused.
    bool CheckReporter()
    {
        // A report from this process or a server skips both checks, and its host claim stands.
        if (!FromClient())
            return true;
        const tServCharacter* reporter = FindCharacter(fCharacters, fReporterID);
        if (reporter == nullptr || (reporter->GetFlags() & kBattleStates) == 0) {
            // Nothing has been scored yet, so this stores the characters exactly as they were
            // fetched.
            Switch().SendIfAddressed(Addresses().GetCharacterRelayAddress(), kCharacterUpdate, WriteBack());
            fpDataValidatorS->ReportRefused(fOrigin, kMissionComplete,
                                            "names character " + std::to_string(fReporterID.Get()) +
                                                ", which is not in a battle");
            return false;
        }
        // The report goes on as the reporter's own. The other fetched characters stay in
        // fCharacters, but without a team result they are not scored and are written back
        // unchanged.
        if (fWasHost && !reporter->IsHostingMission()) {
            fWasHost = false;
            KeepOwnResults();
        }
        return true;
    }

    // The empty address and message 0 ask for no answer, since the procedure ends right after this
    // write. The update in OnCharacters names a state instead, because OnStored waits for it.
    tUpdateCharactersRequest WriteBack() const
    {
        tUpdateCharactersRequest request(tRefPtr<nSwitch::tAddress>(), 0);
        request.AddDatabaseObjectUpdates(fCharacters);
        return request;
    }

    // Checks the reporter first, then scores the characters in place, moves the ratings and writes
    // them all back. The checks have to come first because they can still drop the host claim, on
    // which the battle record, the scoring and the ratings depend.
    void OnCharacters(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        fCharacters = response.GetCharacters();
        if (fCharacters.empty()) {
            nLog::ErrorStream << fLogPrefix << "Could not get character(s) for update (mission complete)"
                              << nLog::EndMessage;
            Finish();
            return;
        }
        if (!CheckReporter()) {
            Finish();
            return;
        }
        if (FromClient())
            RestartClock();
        if (fWasHost)
            FillBattleRecord();
        if (fWasHost) {
            nLog::InfoStream << fLogPrefix << "Updating character and AI teams" << nLog::EndMessage;
            nLog::InfoStream << fLogPrefix << "=========== TEAMS ===========" << nLog::EndMessage;
            for (const tTeamMissionCompleteResults& team : fMissionResults.fTeamMissionCompleteResults)
                nLog::InfoStream << fLogPrefix << "Team Slot: " << team.fTeam << " ID: " << team.fCharacter.Get()
                                 << nLog::EndMessage;
        } else {
            nLog::InfoStream << fLogPrefix << "Updating character" << nLog::EndMessage;
        }
        const tDataSettings& settings = fpDataValidatorS->GetSettings();
        const nScoreRules::tRankBonus rankBonus = [](const std::string& rankName) {
            int32_t bonus = 0;
            tServerSettings::Instance()->GetInt("Score/RankBonusPrestige/" + rankName, &bonus);
            return bonus;
        };
        for (const tTeamMissionCompleteResults& team : fMissionResults.fTeamMissionCompleteResults) {
            auto found = std::find_if(fCharacters.begin(), fCharacters.end(),
                                      [&team](const tServCharacter& c) { return c.GetID() == team.fCharacter; });
            // A team whose character was not given back is passed over; the others are still
            // scored.
            if (found == fCharacters.end())
                continue;
            tServCharacter& character = *found;
            // Other human players send their own reports. Scoring them here too would count the
            // same battle twice for them, so a host's report scores the host and the AI teams.
            if (fWasHost && character.GetID() != fReporterID && character.IsHuman())
                continue;
            // The character is a reference into fCharacters, so what scoring changes goes out with
            // the update below. Medals are gathered in fMedalAwards and wait for FinalSteps.
            const nScoreRules::tScored scored =
                nScoreRules::ScoreCharacter(character, team, settings, rankBonus, fLogPrefix, fMedalAwards);
            if (scored.fPromoted) {
                // A promotion is told twice: as news through the news server and, in the text of
                // language 0, as a message to the character itself.
                const tIdiom news = fpDataValidatorS->GetNews().PromotionNews(character.GetCharacterName(),
                                                                              scored.fRankName, scored.fBonus);
                ReportNewsStory(news, kSystemNews, kMediumUrgency, kNewsPersistence, kDefaultColour);
                SendMetaMessage(news.GetText(0), character.GetID(), kMessageToPlayer, kDefaultColour);
            }
            // With 0 no event is sent. Any other value goes as the event number to the mission
            // relay found under the player's logon.
            if (team.fValueK != 0) {
                const tRefPtr<nSwitch::tAddress> client =
                    Switch().FindAddress(nSwitch::tUniqueName(character.GetWONLogon(), kMissionRelayName));
                Switch().SendIfAddressed(client, kClientCampaignEvent,
                                         tDisplayCampaignEvent(static_cast<uint32_t>(team.fValueK),
                                                               static_cast<uint32_t>(character.GetPoliticalControl())));
            }
        }
        // Works on the whole list, including the human players the loop passed over, so it stands
        // after the loop and before the update that stores the ratings.
        if (fWasHost)
            nScoreRules::UpdateRatings(fCharacters, settings.GetFermiTemp(), settings.GetMaximumGain());
        tUpdateCharactersRequest update(GetAddress(), MessageID(kCharactersStored));
        update.AddDatabaseObjectUpdates(fCharacters);
        // The state moves to kCharactersStored before the request leaves, matching the state named
        // in the update.
        Next();
        Switch().SendIfAddressed(Addresses().GetCharacterRelayAddress(), kCharacterUpdate, update);
    }

    // Goes on only when the characters are stored, so that no kill, team update or medal follows
    // from results that were not kept.
    void OnStored(const nDataStore::tBuffer* data)
    {
        ReadProcedureRecord(data, fUpdateCharactersResponse);
        const bool stored = fUpdateCharactersResponse.GetResult() == nSwitch::tResponse::kSuccess;
        QV_VALIDATE_TEXT(stored, "fUpdateCharactersResponse.GetResult() == nSwitch::tResponse::kSuccess");
        if (!stored) {
            // Dropping the lists leaves nothing of the unsaved scoring behind for a later step to
            // send.
            fMedalAwards.clear();
            fCharacters.clear();
            Finish();
            return;
        }
        std::vector<tServCharacter> updated = fUpdateCharactersResponse.GetCharacters();
        // Other human players are taken out of the answer, so their team updates and deaths are
        // left to their own reports, as their scoring was.
        std::erase_if(updated, [this](const tServCharacter& c) { return c.IsHuman() && c.GetID() != fReporterID; });
        PrepareTeamUpdates(updated);
        // Without a host claim the hex is not decided here, so the map server steps are skipped
        // and the final messages go out at once.
        if (!fWasHost) {
            Finish();
            FinalSteps();
            return;
        }
        Next();
        Switch().SendIfAddressed(Addresses().GetMapRelayAddress(), kMapTensionMatrix,
                                 tGetPoliticalTensionMatrixRequest(GetAddress(), MessageID(kTensionMatrix)));
    }

    // Sorts the teams by the stored state of their characters: the dead are gathered in one kill
    // request, the others get an entry in fTeamUpdates for FinalSteps. A team whose character is
    // not in the list, such as another human player's, gets neither.
    void PrepareTeamUpdates(const std::vector<tServCharacter>& updated)
    {
        tKillCharactersRequest kill(tRefPtr<nSwitch::tAddress>(), 0);
        // Starts at 1, so destroyed bases are removed unless the setting says 0.
        int32_t removeDestroyedBases = 1;
        tServerSettings::Instance()->GetInt("Score/Base/RemoveDestroyedBases", &removeDestroyedBases);
        for (const tTeamMissionCompleteResults& team : fMissionResults.fTeamMissionCompleteResults) {
            const tServCharacter* character = FindCharacter(updated, team.fCharacter);
            if (character == nullptr)
                continue;
            const tHexPoint location = character->GetLocation();
            // A missing coordinate of -1 becomes 0xFFFFFFFF in the cast, the form in which a
            // position carries "no location" to the base procedures.
            const tCompressedPosition position(static_cast<uint32_t>(location.GetColumn()),
                                               static_cast<uint32_t>(location.GetRow()));
            // The ships are looked at before the character is put on the kill list, since the
            // base's hex is known from the character's location. A ship must be both destroyed and
            // a base to be removed from the map.
            if (character->IsDead()) {
                if (removeDestroyedBases != 0)
                    for (const tShip& ship : team.fShips)
                        if (nShipFate::IsDestroyed(ship) && ship.IsBase())
                            Switch().SendIfAddressed(Addresses().GetDataValidatorAddress(), kRemoveBase,
                                                     tRequestRemoveBase(position, nShipFate::BaseType(ship),
                                                                        static_cast<uint32_t>(ship.GetRace())));
                kill.GetCharacterIDs().push_back(character->GetID());
                continue;
            }
            // The second argument is true for a character that is not human.
            fTeamUpdates.emplace_back(team.fCharacter, !character->IsHuman(), team.fShips, position,
                                      static_cast<uint32_t>(fAttackingRace));
        }
        // With nobody dead no message is sent.
        if (!kill.GetCharacterIDs().empty())
            Switch().SendIfAddressed(Addresses().GetCharacterRelayAddress(), kCharacterKill, kill);
    }

    void OnMatrix(const nDataStore::tBuffer* data)
    {
        tGetPoliticalTensionMatrixRequest::tGetPoliticalTensionMatrixResponse response;
        ReadProcedureRecord(data, response);
        // Kept in a member because it is used a step later, when the hex has arrived as well.
        fMatrix = response.GetMatrix();
        Next();
        Switch().SendIfAddressed(Addresses().GetMapRelayAddress(), kMapGetHex,
                                 tMetaMapHexRequest(GetAddress(), MessageID(kBattleHex), fMissionResults.fHex));
    }

    // Has the matrix and the hex together for the first time, so the outcome is decided here and
    // sent to the map server to be carried out.
    void OnHex(const nDataStore::tBuffer* data)
    {
        tMetaMapHexRequest::tMetaMapHexResponse response;
        ReadProcedureRecord(data, response);
        fHex = response.GetHex();
        // The hex goes into the record now, before the map server is asked to process the battle,
        // so the record shows it as it was.
        fBattle.SetHexBefore(fHex);
        const tDataSettings& settings = fpDataValidatorS->GetSettings();
        const nScoreRules::tOutcome outcome = nScoreRules::DecideOutcome(fHex, fMatrix, settings.GetAllyRatio(),
                                                                         settings.GetHexWinThreshold(), fCharacters);
        fHexOwnerRace = outcome.fOwnerRace;
        fAttackingRace = outcome.fAttackingRace;
        fDefendingRace = outcome.fDefendingRace;
        fAttackerBest = outcome.fAttackerBest;
        fDefenderBest = outcome.fDefenderBest;
        Next();
        Switch().SendIfAddressed(Addresses().GetMapRelayAddress(), kMapProcessBattle,
                                 tProcessBattleRequest(GetAddress(), MessageID(kBattleProcessed), fMissionResults.fHex,
                                                       static_cast<uint32_t>(outcome.fOutcome),
                                                       static_cast<uint32_t>(fAttackingRace),
                                                       static_cast<uint32_t>(fDefendingRace), false));
    }

    // Ends a host's report. The final steps wait for this answer so that the team updates, which
    // can place a base on the map, come after the battle has been processed.
    void OnProcessed(const nDataStore::tBuffer* data)
    {
        tProcessBattleRequest::tProcessBattleRequestResponse response;
        ReadProcedureRecord(data, response);
        QV_VALIDATE_TEXT(response.GetResult() == nSwitch::tResponse::kSuccess,
                         "response.GetResult() == nSwitch::tResponse::kSuccess");
        Finish();
        FinalSteps();
        nLog::InfoStream << fLogPrefix << "Storing the battle record of " << fBattle.GetNumParticipants()
                         << " participants, hosted by " << fBattle.GetHostID().Get() << nLog::EndMessage;
        // The record is complete by now: times, host and results come from FillBattleRecord and
        // the hex from OnHex. No address for an answer is given.
        Switch().SendIfAddressed(Addresses().GetDataBaseHandlerAddress(), kDbStoreBattleResult,
                                 tStoreBattleResultRequest(fBattle));
    }

    // Sends what the earlier steps gathered. It runs once per report, from OnStored or from
    // OnProcessed, and in both cases after the characters were stored.
    void FinalSteps()
    {
        for (const tRequestPostMissionTeamUpdate& update : fTeamUpdates)
            Switch().SendIfAddressed(Addresses().GetDataValidatorAddress(), kPostMissionTeamUpdate, update);
        for (const nScoreRules::tMedalAward& award : fMedalAwards)
            Switch().SendIfAddressed(Addresses().GetCharacterRelayAddress(), kCharacterAwardMedal,
                                     tAwardMedal(award.first, award.second));
        tNotifierAgent notifier;
        // Uses fCharacters and not the filtered list of OnStored, so the other human players of a
        // host's battle are included.
        for (const tServCharacter& character : fCharacters) {
            notifier.NotifyCharacterEvent11(character.GetID());
            notifier.NotifyCharacterPrestigeChanged(character.GetID());
        }
    }

    std::string fLogPrefix;
    tDataValidatorS* fpDataValidatorS;
    tReadyToPlayRequest::tResponse fReport;
    nSwitch::tOrigin fOrigin;
    // Working copy of the reported results, possibly cut to the reporter's own; the steps after
    // Begin read this and not fReport.
    tMissionCompleteResults fMissionResults;
    nDatabase::tID fReporterID;
    std::string fReporterName;
    // Starts as the report's claim and may be dropped by CheckReporter, so later steps must ask
    // this and not the report's flag.
    bool fWasHost = false;
    // The characters as fetched, then changed in place by scoring and ratings before they are
    // written back.
    std::vector<tServCharacter> fCharacters;
    // Filled in PrepareTeamUpdates, sent in FinalSteps.
    std::vector<tRequestPostMissionTeamUpdate> fTeamUpdates;
    tPoliticalTensionMatrix fMatrix;
    tMetaMapHex fHex;
    int32_t fHexOwnerRace = nScoreRules::kNeutralRace;
    int32_t fAttackingRace = nScoreRules::kNoRace;
    int32_t fDefendingRace = nScoreRules::kNoRace;
    float fAttackerBest = 0.0f;
    float fDefenderBest = 0.0f;
    std::vector<nScoreRules::tMedalAward> fMedalAwards;
    // Filled in two steps, by FillBattleRecord and OnHex, and used for a host's report alone.
    tBattles fBattle;
    tUpdateCharactersRequest::tUpdateCharactersResponse fUpdateCharactersResponse;
};

}  // namespace

tMade MakeMissionComplete(tDataValidatorS* relay)
{
    return tMade(new tMissionComplete(relay));
}

}  // namespace nAsyncScoreProcedures
