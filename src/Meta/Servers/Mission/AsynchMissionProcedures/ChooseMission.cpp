// Procedure 3: a player's choice among the offered missions becomes a battle. The
// prepared missions are fetched and resolved, the humans near refreshed, the hex's
// terrain asked of the map server; the teams are filled, other humans drafted (each
// answer awaited until ResponseWait), computer characters created for the empty slots,
// the matched mission built, the ships fetched, the characters stored in their mission
// state, every human sent the matched mission (the player as host) and, once all are
// ready or ReadyWait passed, each ready client the final play message, 4 s apart.
//
// Who may send: the choice from a client for its own character only, checked before
// anything is fetched (fCharacterID is set only then, so a refused choice clears
// nothing); a drafted human's answer (7) and a play response (12) only from the
// account of a drafted or playing human, naming that human's character, each counted
// once; anything else is a Warning and changes nothing.
//
// Waits are delayed self-messages at the waiting state's own code; the empty local
// message is the time-out. The player's mission relay is watched: when its holder goes
// the relay ends the procedure. Ending sends the clearing of the player's mission
// setting and, before the final messages went out, clears the others' offers.
//
// Safe forms: a negative index other than -2 counts as none chosen; a profile that does
// not resolve clears the offer and ends.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/SetMustPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/GetPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/ToggleTimeRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/ClientWatch.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/MissionProcedures.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskAssignTeams.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskPrepareMatchedMission.h"
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "Meta/Servers/Mission/MissionMatcherRelayS.h"
#include "Meta/Servers/OwnCharacter.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace nAsynchMissionProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Procedure codes at the receiving relays, so a number means something only together with its
// destination: 3 fetches ships at the ship relay, toggles time at the clock relay and carries the
// matched mission to a joining client.
constexpr uint32_t kDbGetCharacters = 18;
constexpr uint32_t kDbMustPlay = 28;
constexpr uint32_t kDbGetPrepared = 53;
constexpr uint32_t kMapHexTerrain = 5;
constexpr uint32_t kCharacterCreateAIs = 4;
constexpr uint32_t kShipGetShips = 3;
constexpr uint32_t kClockToggleTime = 3;
constexpr uint32_t kClientHost = 2;
constexpr uint32_t kClientJoin = 3;
constexpr uint32_t kClientOffer = 4;
constexpr uint32_t kClientClearList = 5;
// These two are states of this procedure itself, numbered after the steps 3 to 12, because they
// are entered by code and not by stepping on from the state before.
constexpr int16_t kFinalPacing = 13;
constexpr int16_t kOwnCheck = 14;
constexpr uint32_t kFinalPause = 4000;
// Added to the wait told to the clients, in milliseconds like kFinalPause.
constexpr uint32_t kPushExtraWait = 2000;
constexpr const char* kMissionRelayName = "MissionRelayNameC";

// Runs one choice from the first message to the last. A handler reads its record, updates
// fPrepared or fState, moves to the next state and only then sends the request, whose MessageID
// names the state that takes the answer. Changing a state's number therefore means changing the
// MessageID and GoToCode that use it as well.
class tChooseMission : public nSwitch::tAsyncProcedure {
public:
    tChooseMission(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay)
        : fController(controller),
          fRelay(relay),
          fClientWatch([this] {
              nLog::InfoStream << Prefix() << "Has disconnected -> Ending..." << nLog::EndMessage;
              fRelay->QueueRemoveProcedure(GetProcedureID());
          })
    {
        QV_VALIDATE_TEXT(controller != nullptr, "ctlr");
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        // The team tasks see fState but not this class; through fEnd they can finish the
        // procedure, which is why OnTerrain tests IsDead after running one.
        fState.fEnd = [this] { Finish(); };
        // kClientFacing marks the three states that players' clients answer: 3, 7 and 12. The
        // other states take answers from servers or the procedure's own messages.
        AddState(
            kChooseMission, [this](const nDataStore::tBuffer* data) { OnChoice(data); }, nSwitch::kClientFacing);
        AddState(4, [this](const nDataStore::tBuffer* data) { OnPrepared(data); });
        AddState(5, [this](const nDataStore::tBuffer* data) { OnRefreshed(data); });
        AddState(6, [this](const nDataStore::tBuffer* data) { OnTerrain(data); });
        AddState(
            7, [this](const nDataStore::tBuffer* data) { OnDraftAnswer(data); }, nSwitch::kClientFacing);
        AddState(8, [this](const nDataStore::tBuffer* data) { OnCreatedAIs(data); });
        AddState(9, [this](const nDataStore::tBuffer* data) { OnShips(data); });
        AddState(10, [this](const nDataStore::tBuffer* data) { OnCharactersForUpdate(data); });
        AddState(11, [this](const nDataStore::tBuffer* data) { OnCharactersUpdated(data); });
        AddState(
            12, [this](const nDataStore::tBuffer* data) { OnPlayResponse(data); }, nSwitch::kClientFacing);
        AddState(kFinalPacing, [this](const nDataStore::tBuffer* data) {
            if (data == nullptr && GetMessageOrigin().fKind == nSwitch::tOrigin::kLocal)
                SendNextFinal();
        });
        // A side step of state 3, used when the ownership of the character has to be asked for
        // first. A confirmed answer continues at Begin, just as a choice that needed no check
        // does.
        AddState(kOwnCheck, [this](const nDataStore::tBuffer* data) {
            if (!nOwnCharacter::ConfirmOwnCharacter(*fRelay, data, fOrigin, fChoice.GetCharacterID())) {
                Finish();
                return;
            }
            Begin();
        });
        Next();
    }
    // The watch's callback uses this object and takes fPrefixLock. Members are destroyed in
    // reverse order, so the lock would go before the watch; stopping the watch here keeps the
    // callback from meeting a half-destroyed procedure.
    ~tChooseMission() override { fClientWatch.Stop(); }

    void OnEnd() override
    {
        fClientWatch.Stop();
        if (fCharacterID.IsValid())
            fRelay->GetSwitchAccess().SendIfAddressed(tAddressMgr::Instance()->GetMissionMatcherRelayAddress(),
                                                      kClearMissionSetting, tClearMissionEvent(fCharacterID));
        // Whose offers are cleared depends on how far the choice came. Until computer characters
        // are considered it is everyone drafted; from then on it is those who reported ready and
        // those noted as not ready, for example all playing characters when ReadyWait passed
        // without a single response.
        if (!fFinalSent) {
            if (!fAIsRequested) {
                for (const nDatabase::tID& id : fDrafted)
                    ClearMissionList(id);
            } else {
                for (const nDatabase::tID& id : fReadyHumans)
                    ClearMissionList(id);
                for (const nDatabase::tID& id : fNotReady)
                    ClearMissionList(id);
            }
        }
        nLog::InfoStream << Prefix() << "Finished CM" << nLog::EndMessage;
    }

private:
    // Returns a copy made under the lock, because the watch's callback logs with the prefix too
    // while SetPrefix may be replacing it.
    std::string Prefix() const
    {
        std::scoped_lock lock(fPrefixLock);
        return fState.fLogPrefix;
    }
    void SetPrefix(const std::string& prefix)
    {
        std::scoped_lock lock(fPrefixLock);
        fState.fLogPrefix = prefix;
    }
    void Info(const std::string& text) const { nLog::InfoStream << Prefix() << text << nLog::EndMessage; }
    void Error(const std::string& text) const { nLog::ErrorStream << Prefix() << text << nLog::EndMessage; }
    std::string Id(const nDatabase::tID& id) const { return std::to_string(id.Get()); }

    void Send(const tRefPtr<nSwitch::tAddress>& to, uint32_t messageID, const nDataStore::tStreamable& record)
    {
        fRelay->GetSwitchAccess().SendIfAddressed(to, messageID, record);
    }
    void ToDatabase(uint32_t procedure, const nDataStore::tStreamable& record)
    {
        Send(tAddressMgr::Instance()->GetDataBaseHandlerAddress(), procedure, record);
    }
    // The client is looked up by log-on name at each use and no address is kept. The result can be
    // invalid, which ClearMissionList tests before it sends.
    tRefPtr<nSwitch::tAddress> ClientOf(const tServCharacter& character)
    {
        return fRelay->GetSwitchAccess().FindAddress(nSwitch::tUniqueName(character.GetWONLogon(), kMissionRelayName));
    }
    // FindCharacter returns the first match, so where a character is listed twice the copy nearer
    // the front counts. OnRefreshed and OnCreatedAIs insert at the front for this reason.
    const tServCharacter* Nearby(const nDatabase::tID& id) const
    {
        return FindCharacter(fPrepared.GetNearbyCharacters(), id);
    }
    bool IsPlayer(const nDatabase::tID& id) const { return id == fPrepared.GetCharacterID(); }
    std::vector<tTeamInfo>& Teams() { return fState.fChosenProfile.fInfo.fTeamVector; }
    static bool Holds(const std::vector<nDatabase::tID>& ids, const nDatabase::tID& id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    // State 3: the choice, checked before anything else.
    void OnChoice(const nDataStore::tBuffer* data)
    {
        ReadProcedureRecord(data, fChoice);
        // Kept because the ownership check may be answered by a later message, and
        // GetMessageOrigin would then describe that answer instead of the choice.
        fOrigin = GetMessageOrigin();
        // kAsked leaves the procedure waiting in kOwnCheck; the other two results settle the
        // choice at once.
        switch (nOwnCharacter::AskOwnCharacter(*fRelay, *this, fChoice, fOrigin, fChoice.GetCharacterID(), kOwnCheck)) {
        case nOwnCharacter::kNotNeeded:
            Begin();
            break;
        case nOwnCharacter::kAsked:
            break;
        case nOwnCharacter::kRefused:
            Finish();
            break;
        }
    }

    // Reached from state 3 or from kOwnCheck, so the next state is named by its code and not taken
    // with Next.
    void Begin()
    {
        fCharacterID = fChoice.GetCharacterID();
        SetPrefix("CM (" + Id(fCharacterID) + "): ");
        // A busy player ends here before anything is fetched. fCharacterID is already set, so
        // OnEnd still sends the clearing of the mission setting.
        if (fChoice.GetChoice() == tChooseMissionRequest::tChooseMissionResponse::kBusy) {
            Info("is ignoring mission (already in draft or just chose a mission)");
            Finish();
            return;
        }
        Info("Start: Getting matching PreparedMissions package");
        GoToCode(4);
        ToDatabase(kDbGetPrepared, tGetPreparedMissionRequest(GetAddress(), MessageID(4), fCharacterID, false));
    }

    void OnPrepared(const nDataStore::tBuffer* data)
    {
        tGetPreparedMissionRequest::tGetPreparedMissionResponse response;
        ReadProcedureRecord(data, response);
        int32_t index = fChoice.GetChoice();
        if (response.GetPreparedMissions().GetMissionProfiles().empty()) {
            Error(index < 0 ? "No missions had been prepared (player moving)" : "Missions no longer in database");
            fPrepared.SetCharacterID(fCharacterID);
            ClearMissionList(fCharacterID);
            Finish();
            return;
        }
        fPrepared = response.GetPreparedMissions();
        // The assignment above replaced the whole package, so the id is set again; IsPlayer
        // compares against it from here on.
        fPrepared.SetCharacterID(fCharacterID);
        try {
            fController->ResolveMissionSpecs(fPrepared);
        } catch (const nException::tBaseException&) {
            // The procedure is finished first and the exception then passed on, so the caller
            // still learns of the failure while no choice stays behind waiting for an answer.
            ClearMissionList(fCharacterID);
            Finish();
            throw;
        }
        const auto count = static_cast<int32_t>(fPrepared.GetMissionProfiles().size());
        // With three profiles the valid indexes are 0 to 2: a choice of 5 is logged with maximum 2
        // and becomes 0. Negative values pass through to the next test.
        if (index >= count) {
            Error("Has chosen mission #" + std::to_string(index) + " but maximum choice is " +
                  std::to_string(count - 1) + " (corrected to #0)");
            index = 0;
        }
        // Two different endings share this branch. Declining a mission, say index 1 not accepted,
        // clears the list and forfeits the character; a negative index, such as -2, is just
        // logged. Both lift the must-play mark first.
        if (index < 0 || !fChoice.GetAccepted()) {
            ClearMustPlay(fCharacterID);
            if (!fChoice.GetAccepted() && index >= 0) {
                ClearMissionList(fCharacterID);
                ForfeitCharacter(fCharacterID);
            } else {
                Info("Has chosen no mission");
            }
            Finish();
            return;
        }
        Info("Has chosen a mission");
        // Taken out of fPrepared into fState, where the team tasks and Teams() work on it.
        fState.fChosenProfile = fPrepared.GetMissionProfiles()[static_cast<size_t>(index)];
        Next();
        Info("Asking for nearby humans to be refreshed");
        ToDatabase(kDbGetCharacters,
                   tGetCharactersRequest(GetAddress(), MessageID(5), fPrepared.GetNearbyHumanIDs(), false));
    }

    void OnRefreshed(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        Info("Human characters refreshed from db");
        bool found = false;
        std::vector<tServCharacter>& nearby = fPrepared.GetNearbyCharacters();
        for (const tServCharacter& character : response.GetCharacters()) {
            // A character who has logged off or become unavailable is not taken over. This applies
            // to the choosing player too, who then counts as not found, and the choice ends below.
            if (!character.IsLoggedOn() || !character.IsAvailable())
                continue;
            // In front of the entries that came with the prepared missions, so that Nearby finds
            // the fresh copy first.
            nearby.insert(nearby.begin(), character);
            if (IsPlayer(character.GetID()) && !found) {
                found = true;
                fState.fCharacter = character;
                SetPrefix("CM (" + Id(character.GetID()) + ":" + character.GetCharacterName() + "): ");
                // The watch can start no earlier, since the client's address is found through the
                // account name in the refreshed character.
                fClientWatch.Watch(ClientOf(character));
            }
        }
        if (!found) {
            Info("Was not refreshed from DB!");
            ClearMissionList(fCharacterID);
            Finish();
            return;
        }
        Next();
        const tRefPtr<nSwitch::tAddress> map = tAddressMgr::Instance()->GetMapRelayAddress();
        Send(map, kMapHexTerrain,
             tMetaMapHexTerrainRequest(GetAddress(), MessageID(6), static_cast<uint32_t>(fPrepared.GetX()),
                                       static_cast<uint32_t>(fPrepared.GetY()), fCharacterID));
    }

    void OnTerrain(const nDataStore::tBuffer* data)
    {
        tMetaMapHexTerrainRequest::tResponse response;
        ReadProcedureRecord(data, response);
        Info("Received terrain info");
        fState.fHex = response.GetHex();
        fState.fTensionMatrix = response.GetTension();
        fState.fDistances = response.GetDistances();
        Info("Assigning teams");
        tTaskAssignTeams(fPrepared, *fController, fState, &fAIParameters).Run();
        // The task may have ended the choice through fEnd; going on would send offers for a
        // procedure that is already finished.
        if (IsDead())
            return;
        // The number includes the choosing player, so 2 means one other human. With 3 human
        // players, two answers are awaited below.
        if (fPrepared.GetNumHumanPlayers() < 2) {
            Info("No other humans, so will skip sending mission lists");
            ComputerCharacters();
            return;
        }
        Info("Sending mission lists to other humans");
        GoToCode(7);
        fNumOtherHumanTeams = fPrepared.GetNumHumanPlayers() - 1;
        const tMissionMatcherSettings& settings = fController->GetSettings();
        // A negative setting counts as no wait. Without the limit the cast to unsigned would turn
        // -1 into 4294967295.
        const int32_t wait = std::max(settings.GetResponseWait(), 0);
        int32_t sent = 0;
        for (const tTeamInfo& team : Teams()) {
            const nDatabase::tID& id = team.fSlot.fCharacter;
            if (!id.IsValid() || IsPlayer(id))
                continue;
            const tServCharacter* human = Nearby(id);
            QV_VALIDATE_TEXT(human != nullptr, "iChar");
            if (human == nullptr || !human->IsHuman())
                continue;
            // The id and the account are recorded before the offer goes out, because AdmitAnswer
            // refuses a character that is not in fDrafted.
            fDrafted.push_back(id);
            AllowClientAccount(human->GetWONLogon());
            // With the setting at 1 the offer shows the mission's name after "R-", otherwise the
            // name of the human's team.
            const std::string text =
                settings.GetShowMission() == 1 ? "R-" + fState.fChosenProfile.fInfo.fName : team.fName;
            Info("-> Sending to human " + Id(id) + " mission " + text);
            Send(ClientOf(*human), kClientOffer,
                 tChooseMissionRequest(GetAddress(), MessageID(7), {{text, true}}, static_cast<uint32_t>(wait), true));
            ++sent;
        }
        // OnDraftAnswer counts down from the number of human players, not from the offers sent. If
        // fewer offers went out, the count could not reach 0 and the choice would move on only at
        // the time-out.
        QV_VALIDATE_TEXT(sent == fNumOtherHumanTeams, "missionsSent == fNumOtherHumanTeams");
        ResumeAfter(static_cast<uint32_t>(wait), 7);
    }

    // The drafted human whose account sent the message and whose character the record
    // names, not yet answered; null (a Warning) otherwise.
    bool AdmitAnswer(nDataStore::tStreamable& record, const nDatabase::tID& id, const std::vector<nDatabase::tID>& from,
                     const std::vector<nDatabase::tID>& answered, uint32_t code)
    {
        const nSwitch::tOrigin origin = GetMessageOrigin();
        // An id that is not in from yields null like an unknown character, so the later branches
        // can use human freely. The first branch that applies gives the reason, and an empty
        // reason admits the answer. With 8 and 9 drafted and 8 answered, a second answer for 8 is
        // refused and one for 9 admitted.
        const tServCharacter* human = Holds(from, id) ? Nearby(id) : nullptr;
        std::string reason;
        if (human == nullptr)
            reason = "names character " + Id(id) + ", which is not waited for";
        else if (Holds(answered, id))
            reason = "names character " + Id(id) + ", which answered already";
        else if (origin.fKind == nSwitch::tOrigin::kClient &&
                 (human->GetWONLogon() != origin.fAccount || !fRelay->AdmitClientRecord(record, origin, id)))
            reason = "names character " + Id(id) + ", not its own";
        if (reason.empty())
            return true;
        fRelay->ReportRefused(origin, MessageID(static_cast<int16_t>(code)), reason);
        return false;
    }

    void OnDraftAnswer(const nDataStore::tBuffer* data)
    {
        // An empty message counts as the time-out only when it is local; from elsewhere it is
        // ignored.
        if (data == nullptr) {
            if (GetMessageOrigin().fKind == nSwitch::tOrigin::kLocal)
                AcceptanceTimedOut();
            return;
        }
        tChooseMissionRequest::tChooseMissionResponse answer;
        ReadProcedureRecord(data, answer);
        const nDatabase::tID id = answer.GetCharacterID();
        if (!AdmitAnswer(answer, id, fDrafted, fAnswered, 7))
            return;
        // Noted before the count goes down, so that a repeated answer is refused and cannot lower
        // the count twice.
        fAnswered.push_back(id);
        Info("Received response from human " + Id(id));
        --fNumOtherHumanTeams;
        // Three outcomes: a busy human just loses the slot, one who declines also forfeits, and
        // one who accepts keeps the slot and has the must-play mark lifted.
        if (!answer.GetAccepted() && answer.GetChoice() == tChooseMissionRequest::tChooseMissionResponse::kBusy) {
            Info("Human " + Id(id) + " was being drafted by someone else");
            HumanBusy(id);
        } else if (!answer.GetAccepted()) {
            Info("Human " + Id(id) + " chose to forfeit the challenge");
            HumanForfeited(id);
        } else {
            ClearMustPlay(id);
            fAccepted.push_back(id);
        }
        if (fNumOtherHumanTeams <= 0) {
            // The last answer makes the wait pointless; the delayed message is cancelled before
            // the next step starts.
            StopResume();
            ComputerCharacters();
        }
    }

    void AcceptanceTimedOut()
    {
        Info("Timed out waiting on humans accepting mission");
        StopResume();
        if (fNumOtherHumanTeams != 0) {
            // The ids are copied out first. HumanForfeited empties the slot that holds the
            // character, so passing the slot's own id by reference would let it change in the
            // middle of the work.
            std::vector<nDatabase::tID> silent;
            for (const tTeamInfo& team : Teams()) {
                const nDatabase::tID& id = team.fSlot.fCharacter;
                const tServCharacter* human = id.IsValid() ? Nearby(id) : nullptr;
                // Testing fAccepted is enough, since humans who declined or were busy have already
                // been taken out of their slots and no longer appear in the teams.
                if (human != nullptr && !IsPlayer(id) && !Holds(fAccepted, id) && human->IsHuman())
                    silent.push_back(id);
            }
            for (const nDatabase::tID& id : silent) {
                Info("Human " + Id(id) + " refused to reply");
                // Counts the silence as an answer, so a late reply from this human would be
                // refused as a second one.
                fAnswered.push_back(id);
                HumanForfeited(id);
            }
            fNumOtherHumanTeams = 0;
        }
        ComputerCharacters();
    }

    // The teams are settled when this is called: no other humans, the last answer in, or the wait
    // over. The flag lets it act once, and it also switches the group whose offers OnEnd clears.
    void ComputerCharacters()
    {
        if (fAIsRequested)
            return;
        fAIsRequested = true;
        // False means that no slot needs a computer character. The matched mission is then built
        // at once and state 8 is passed over.
        if (!tTaskAssignTeams(fPrepared, *fController, fState, &fAIParameters).BuildAIParameters()) {
            Info("No AIs need to be created for mission");
            tTaskPrepareMatchedMission(*fController, fPrepared, &fShipIDs, fState).PrepareMatchedMission();
            FetchShips();
            return;
        }
        Info("Creating AIs for mission");
        GoToCode(8);
        Send(tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterCreateAIs,
             tCreateAICharactersRequest(GetAddress(), MessageID(8), fAIParameters));
    }

    void OnCreatedAIs(const nDataStore::tBuffer* data)
    {
        tCreateAICharactersRequest::tCreateAICharactersResponse response;
        ReadProcedureRecord(data, response);
        Info("Received created AIs");
        std::vector<tServCharacter>& nearby = fPrepared.GetNearbyCharacters();
        // Computer characters join the nearby ones because OnCharactersUpdated looks up each
        // playing team there and reports a failed check for one it cannot find.
        nearby.insert(nearby.begin(), response.GetCharacters().begin(), response.GetCharacters().end());
        tTaskPrepareMatchedMission prepare(*fController, fPrepared, &fShipIDs, fState);
        // The new characters are given to their slots before the matched mission is built from the
        // teams.
        prepare.AssignCreatedAIs(response.GetCharacters());
        prepare.PrepareMatchedMission();
        FetchShips();
    }

    void FetchShips()
    {
        Info("Requesting freshest ships");
        // Reached from state 6, 7 or 8, depending on whether humans were drafted and computer
        // characters created, so the code is named.
        GoToCode(9);
        Send(tAddressMgr::Instance()->GetShipRelayAddress(), kShipGetShips,
             tGetShipsRequest(GetAddress(), MessageID(9), fShipIDs));
    }

    void OnShips(const nDataStore::tBuffer* data)
    {
        tGetShipsRequest::tGetShipsResponse response;
        ReadProcedureRecord(data, response);
        Info("Received ships");
        std::vector<tPlayingTeamInfo>& playing = fState.fMatchedMission.fPlayingTeams;
        for (const tShip& ship : response.GetShips()) {
            // Ships are handed out by owner. With playing characters 7 and 12, a ship owned by 12
            // goes to the second team, and one owned by 20 is dropped.
            auto team = std::find_if(playing.begin(), playing.end(),
                                     [&](const tPlayingTeamInfo& t) { return t.fCharacter == ship.GetOwner(); });
            if (team == playing.end())
                continue;
            team->fShips.push_back(ship);
            Info("RCVD Char " + Id(team->fCharacter) + " ship " + Id(ship.GetID()));
        }
        Info("Requesting characters for update");
        // They stay locked until the update: the player leaving meanwhile ends the choice
        // only once they went back.
        if (!fClientWatch.Hold())
            return;
        GoToCode(10);
        std::vector<nDatabase::tID> ids;
        for (const tPlayingTeamInfo& team : playing)
            ids.push_back(team.fCharacter);
        Send(tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterGetForUpdate,
             tGetCharactersRequest(GetAddress(), MessageID(10), ids, false));
    }

    void OnCharactersForUpdate(const nDataStore::tBuffer* data)
    {
        // Gives back the hold taken in OnShips when this handler is left, by whatever path, so an
        // exception from reading the record cannot leave the player's departure held up. On the
        // normal path the update has been sent by then.
        const tClientWatch::tRelease released(fClientWatch);
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        Info("Received characters for update");
        QV_VALIDATE_TEXT(response.GetResult() == 0, "response.GetResult() == nSwitch::tResponse::kSuccess");
        bool found = false;
        // A copy to change. The update below is filled with the addresses of its elements, so the
        // vector must not grow or go away before Send.
        std::vector<tServCharacter> characters = response.GetCharacters();
        for (tServCharacter& character : characters) {
            // The choosing player becomes the host and the rest are in the mission, computer
            // characters included. Everyone's battle count rises here, from 4 to 5 for example,
            // before the battle has begun.
            if (IsPlayer(character.GetID())) {
                found = true;
                if (fPrepared.GetHaveTriggeredMission())
                    character.SetPlayedTriggerMission(true);
                character.SetHostingMission();
            } else {
                character.SetInMission();
            }
            character.SetBattlesPlayed(character.GetBattlesPlayed() + 1);
        }
        // Without the choosing player there would be no host among the updated characters.
        QV_VALIDATE_TEXT(found, "found");
        GoToCode(11);
        tUpdateCharactersRequest update(GetAddress(), MessageID(11));
        for (const tServCharacter& character : characters)
            update.GetUpdates().emplace_back(&character);
        Send(tAddressMgr::Instance()->GetCharacterRelayAddress(), kCharacterUpdate, update);
    }

    void OnCharactersUpdated(const nDataStore::tBuffer* data)
    {
        tUpdateCharactersRequest::tUpdateCharactersResponse response;
        ReadProcedureRecord(data, response);
        Info("Updated characters, now sending matched missions down");
        QV_VALIDATE_TEXT(response.GetResult() == 0, "response.GetResult() == nSwitch::tResponse::kSuccess");
        fReadyClients.clear();
        fReadyHumans.clear();
        fNotReady.clear();
        fPlayResponses = 0;
        Next();
        const int32_t wait = std::max(fController->GetSettings().GetReadyWait(), 0);
        for (const tPlayingTeamInfo& team : fState.fMatchedMission.fPlayingTeams) {
            const tServCharacter* human = Nearby(team.fCharacter);
            QV_VALIDATE_TEXT(human != nullptr, "iChar");
            // Playing teams include computer characters, which have no client to inform.
            if (human == nullptr || !human->IsHuman())
                continue;
            // As with the offers, the character and its account are recorded before the message
            // goes out, so that even a quick response is admitted.
            fPlaying.push_back(team.fCharacter);
            AllowClientAccount(human->GetWONLogon());
            const bool host = IsPlayer(team.fCharacter);
            Info((host ? "Informing host " : "Informing human ") + Id(team.fCharacter));
            // The clients are told a longer wait than the one used here: a ReadyWait of 30000 is
            // sent as 32000, while the time-out below comes after 30000.
            Send(ClientOf(*human), host ? kClientHost : kClientJoin,
                 tPushMatchedMission(GetAddress(), MessageID(12), fState.fMatchedMission,
                                     static_cast<uint32_t>(wait) + kPushExtraWait));
        }
        ResumeAfter(static_cast<uint32_t>(wait), 12);
    }

    void OnPlayResponse(const nDataStore::tBuffer* data)
    {
        if (data == nullptr) {
            if (GetMessageOrigin().fKind == nSwitch::tOrigin::kLocal)
                ReadyTimedOut();
            return;
        }
        tPushMatchedMission::tResponse response;
        ReadProcedureRecord(data, response);
        const nDatabase::tID id = response.GetCharacterID();
        // fReadyHumans doubles as the list of those who answered, so each human is counted once.
        if (!AdmitAnswer(response, id, fPlaying, fReadyHumans, 12))
            return;
        Info("Received play response from human " + Id(id));
        ++fPlayResponses;
        // The final play message goes to the address and message number given in this response,
        // and not to the client's relay looked up by name.
        fReadyClients.emplace_back(response.GetReplyAddress(), response.GetReplyMessageID());
        fReadyHumans.push_back(id);
        // The number counts the choosing player and has been lowered for each human who declined,
        // was busy or stayed silent. Of 3 human players with one forfeit, two responses start the
        // battle.
        if (fPlayResponses == fPrepared.GetNumHumanPlayers()) {
            Info("All humans have replied ready!");
            StopResume();
            StartBattle();
        }
    }

    void ReadyTimedOut()
    {
        Info("Timed out waiting on play responses");
        StopResume();
        // Playing characters without a response go on the not-ready list, which the final message
        // carries. If 7 and 8 answered and 9 did not, the battle starts for two with 9 on the
        // list. If nobody answered there is no battle, and OnEnd clears the offers of those
        // listed.
        if (fPlayResponses < fPrepared.GetNumHumanPlayers()) {
            for (const tPlayingTeamInfo& team : fState.fMatchedMission.fPlayingTeams)
                if (!Holds(fReadyHumans, team.fCharacter))
                    fNotReady.push_back(team.fCharacter);
            if (fReadyHumans.empty()) {
                Finish();
                return;
            }
        }
        StartBattle();
    }

    void StartBattle()
    {
        // Both the last response and the time-out lead here; the flag keeps the clock stop and the
        // final messages from being sent twice.
        if (fBattleStarted)
            return;
        fBattleStarted = true;
        Info("Starting battle at hex(" + std::to_string(fState.fMatchedMission.fHex.GetColumn()) + "," +
             std::to_string(fState.fMatchedMission.fHex.GetRow()) + ")");
        // Just the choosing player is left to do: the humans who accepted had their mark lifted
        // when they answered.
        ClearMustPlay(fCharacterID);
        if (fController->GetSettings().GetTimeStopWhenInTactical() != 0) {
            tToggleTimeRequest stop;
            stop.SetRun(false);
            Send(tAddressMgr::Instance()->GetClockRelayAddress(), kClockToggleTime, stop);
        }
        // Built once and kept as a member, because the same message goes to every ready client and
        // has to outlast the pauses between them.
        fFinal = std::make_unique<tReadyToPlayRequest>(GetAddress(), MessageID(kFinalPacing),
                                                       tReadyToPlayRequest::kPlay, fNotReady);
        // The state is set first, since SendNextFinal asks to be resumed at this code.
        GoToCode(kFinalPacing);
        SendNextFinal();
    }

    // One final play message; the next after the pause, the end after the last.
    void SendNextFinal()
    {
        // With three ready clients the messages go out at 0, 4 and 8 seconds and the procedure
        // finishes right after the third, without a further pause. A client whose address is no
        // longer valid is skipped but still takes its turn.
        if (fNextFinal < fReadyClients.size()) {
            const auto& [address, messageID] = fReadyClients[fNextFinal++];
            Info("Sending FINAL go play message");
            if (address.IsValid() && address->IsValid())
                fRelay->GetSwitchAccess().Send(*address, messageID, *fFinal);
        }
        if (fNextFinal < fReadyClients.size()) {
            ResumeAfter(kFinalPause, kFinalPacing);
            return;
        }
        // Set before Finish, so that OnEnd does not clear the offers of humans who are now going
        // into battle.
        fFinalSent = true;
        Finish();
    }

    // Sends the client a message without a body. Nothing is sent if the character is not among the
    // nearby ones or its client has no address.
    void ClearMissionList(const nDatabase::tID& id)
    {
        Info("Clearing mission list for " + Id(id));
        if (const tServCharacter* character = Nearby(id)) {
            const tRefPtr<nSwitch::tAddress> client = ClientOf(*character);
            if (client.IsValid())
                fRelay->GetSwitchAccess().SendBuffer(*client, kClientClearList, nullptr);
        }
    }
    void ClearMustPlay(const nDatabase::tID& id)
    {
        if (id.IsValid())
            ToDatabase(kDbMustPlay, tSetMustPlayRequest(id, false));
    }
    // The forfeit is reported to the mission matcher's relay together with the position of the
    // prepared missions, and not handled here.
    void ForfeitCharacter(const nDatabase::tID& id)
    {
        if (!id.IsValid())
            return;
        Info("Forfeit character " + Id(id));
        Send(tAddressMgr::Instance()->GetMissionMatcherRelayAddress(), kForfeitCharacter,
             tForfeitEvent(id, fPrepared.GetX(), fPrepared.GetY()));
    }
    // Empties the human's slot and queues it for a computer character. This has to happen before
    // ComputerCharacters runs, which decides once what is to be created. The choosing player's
    // slot is kept in any case.
    void ReleaseSlot(const nDatabase::tID& id)
    {
        if (IsPlayer(id))
            return;
        for (tTeamInfo& team : Teams())
            if (team.fSlot.fCharacter == id) {
                team.fSlot.fCharacter = nDatabase::tID();
                fState.fNeededSlots.push_back({static_cast<uint32_t>(team.fSlot.fSlotIndex), true});
                return;
            }
    }
    // Lowering the number of human players matters beyond the draft: OnPlayResponse compares it
    // with the responses to learn whether all are ready.
    void HumanForfeited(const nDatabase::tID& id)
    {
        ClearMissionList(id);
        ClearMustPlay(id);
        fPrepared.SetNumHumanPlayers(fPrepared.GetNumHumanPlayers() - 1);
        ForfeitCharacter(id);
        ReleaseSlot(id);
    }
    // Unlike a forfeit, this leaves the human's mission list and must-play mark alone, because
    // they may belong to the other choice that is drafting this human.
    void HumanBusy(const nDatabase::tID& id)
    {
        fPrepared.SetNumHumanPlayers(fPrepared.GetNumHumanPlayers() - 1);
        ReleaseSlot(id);
    }

    // Both are plain pointers that are not owned here; they must outlive the procedure, whose end
    // still sends through the relay.
    tMissionMatcherCtlrS* fController;
    tMissionMatcherRelayS* fRelay;
    tClientWatch fClientWatch;
    tChooseMissionRequest::tChooseMissionResponse fChoice;
    nSwitch::tOrigin fOrigin;
    nDatabase::tID fCharacterID;
    // Its nearby characters are the pool that Nearby searches, and its number of human players
    // sinks as humans drop out.
    tPreparedMissions fPrepared;
    tChoiceState fState;
    mutable std::mutex fPrefixLock;
    std::vector<tAICharacterParameters> fAIParameters;
    // Passed by address to the task that builds the matched mission, then sent by FetchShips.
    std::vector<nDatabase::tID> fShipIDs;
    std::vector<nDatabase::tID> fDrafted;
    // Holds accepted, declined, busy and silent humans alike; fAccepted holds those who will play.
    std::vector<nDatabase::tID> fAnswered;
    std::vector<nDatabase::tID> fAccepted;
    std::vector<nDatabase::tID> fPlaying;
    // Reply address and message number of each ready client, in the order of their responses,
    // which is also the order of the final messages.
    std::vector<std::pair<tRefPtr<nSwitch::tAddress>, uint32_t>> fReadyClients;
    std::vector<nDatabase::tID> fReadyHumans;
    std::vector<nDatabase::tID> fNotReady;
    int32_t fNumOtherHumanTeams = 0;
    int32_t fPlayResponses = 0;
    bool fAIsRequested = false;
    bool fBattleStarted = false;
    bool fFinalSent = false;
    // Index of the next entry of fReadyClients to be served; it keeps the place across the pauses.
    size_t fNextFinal = 0;
    std::unique_ptr<tReadyToPlayRequest> fFinal;
};

}  // namespace

tMade MakeChooseMission(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay)
{
    return tMade(new tChooseMission(controller, relay));
}

}  // namespace nAsynchMissionProcedures
