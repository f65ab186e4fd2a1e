// Procedure 2: a match event becomes a mission offer. The temporary prepared-missions
// record is stored first (refused when the character has one), then the character, its
// hex with the tension matrix and the logged-on characters near it are fetched; the
// event is screened by chance, the mission list determined, the locked record filled
// and linked to the character, and the selections are pushed one-way to the player's
// mission relay. Every give-up after the record was stored removes it again.
//
// The player's mission relay is watched: when its holder goes, the procedure is ended
// through the relay's generation-checked removal; what was stored stays.
//
// Safe form: a character answer with no character removes the temporary record and
// ends (nothing to match).
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetNearbyLoggedOnCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/SetMustPlayRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/SetPreparedMissionsIDRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapHexTerrainRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/AddPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ChooseMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ExistPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/GetPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/KillPreparedMissionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/MissionEvents.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/UpdatePreparedMissionRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/ClientWatch.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/MissionProcedures.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskDetermineMissionList.h"
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "Meta/Servers/Mission/MissionMatcherRelayS.h"
#include "Meta/Servers/ProcedureRecords.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/Thread/Callback.h"
#include "missions/records/ScriptApi.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace nAsynchMissionProcedures {

namespace {

using namespace nStoredProcedureArguments;

// Three receivers have their own numbering: the kDb values go to the database handler,
// kMapHexTerrain to the map relay and kClientChooseMission to the player's relay. A number needs
// to be unique just within its receiver.
constexpr uint32_t kDbMustPlay = 28;
constexpr uint32_t kDbGetCharacters = 18;
constexpr uint32_t kDbNearbyCharacters = 22;
constexpr uint32_t kDbSetPreparedMissionsID = 36;
constexpr uint32_t kDbExistPrepared = 50;
constexpr uint32_t kDbAddPrepared = 51;
constexpr uint32_t kDbUpdatePrepared = 52;
constexpr uint32_t kDbGetPrepared = 53;
constexpr uint32_t kDbKillPrepared = 54;
constexpr uint32_t kMapHexTerrain = 5;
constexpr uint32_t kClientChooseMission = 4;
// Joined with the player's logon name, this forms the unique name under which the player's relay
// is looked up, both for the watch and for the offer.
constexpr const char* kMissionRelayName = "MissionRelayNameC";

// A chain of states in which each handler reads one answer, stores what later steps need and sends
// the next request. States 2 to 9 are the straight path; 10 is a side step taken when the
// character is already linked to another record. As tMatchSubject it also lends its character, hex
// and tension row to the task that determines the missions.
class tMatchCharacter : public nSwitch::tAsyncProcedure, public tMatchSubject {
public:
    tMatchCharacter(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay, tLiveMatch live)
        : fController(controller),
          fRelay(relay),
          fLive(std::move(live)),
          fClientWatch([this] {
              // This runs from the watch and not from one of the states, so it reads the prefix
              // through the locked getter and queues the removal by procedure ID instead of
              // finishing the procedure itself.
              nLog::InfoStream << GetLogPrefix() << "Has disconnected -> Ending..." << nLog::EndMessage;
              fRelay->QueueRemoveProcedure(GetProcedureID());
          })
    {
        QV_VALIDATE_TEXT(controller != nullptr, "ctlr");
        QV_VALIDATE_TEXT(relay != nullptr, "relay");
        // The numbering starts at 2 because the match event that opens the procedure arrives as
        // message 2. From there a request's MessageID equals the state that handles its answer, so
        // a state and the request before it have to be renumbered together.
        AddState(2, [this](const nDataStore::tBuffer* data) { OnEvent(data); });
        AddState(3, [this](const nDataStore::tBuffer* data) { OnAdded(data); });
        AddState(4, [this](const nDataStore::tBuffer* data) { OnCharacter(data); });
        AddState(5, [this](const nDataStore::tBuffer* data) { OnTerrain(data); });
        AddState(6, [this](const nDataStore::tBuffer* data) { OnNearby(data); });
        AddState(7, [this](const nDataStore::tBuffer* data) { OnLocked(data); });
        AddState(8, [this](const nDataStore::tBuffer* data) { OnUpdated(data); });
        AddState(9, [this](const nDataStore::tBuffer* data) { OnLinked(data); });
        AddState(10, [this](const nDataStore::tBuffer* data) { OnOlderExists(data); });
        Next();
    }
    // The watch's callback uses the prefix and its lock, so the watch is stopped while the members
    // still exist. OnEnd() stops it too, but a procedure may be destroyed without having ended.
    ~tMatchCharacter() override { fClientWatch.Stop(); }

    void OnEnd() override
    {
        fClientWatch.Stop();
        nLog::InfoStream << GetLogPrefix() << "Finished MM" << nLog::EndMessage;
    }

    const tServCharacter& GetMainCharacter() const override { return fMainCharacter; }
    const tMetaMapHex& GetHex() const override { return fHex; }
    uint32_t GetMatchReason() const override { return fMatchReason; }
    // Returns a copy made under the lock, since the watch's callback can ask for the prefix while
    // OnCharacter() writes it. Until OnCharacter() has set it the result is empty, and lines
    // logged through it then have no prefix.
    std::string GetLogPrefix() const override
    {
        std::scoped_lock lock(fClientLock);
        return fLogPrefix;
    }
    // Searches the rows for the one of the character's own political control. The result points
    // into fTensionMatrix, so it is of use from OnTerrain() on and lasts as long as that matrix is
    // not assigned again. With no matching row the validation is raised and null returned.
    const tPoliticalTensionMatrix::tPoliticalTensionVector* GetTensionRow() const override
    {
        const int32_t own = fMainCharacter.GetPoliticalControl();
        for (const auto& row : fTensionMatrix.GetRows())
            if (row.GetRace() == own)
                return &row;
        QV_VALIDATE_TEXT(false, "0");
        return nullptr;
    }

private:
    // For the lines logged before the character's name is known; it needs nothing but the ID taken
    // from the event, as in "MM (7): ".
    std::string ShortPrefix() const { return "MM (" + std::to_string(fPrepared.GetCharacterID().Get()) + "): "; }

    void ToDatabase(uint32_t procedure, const nDataStore::tStreamable& record)
    {
        const tRefPtr<nSwitch::tAddress> database = tAddressMgr::Instance()->GetDataBaseHandlerAddress();
        fRelay->GetSwitchAccess().SendIfAddressed(database, procedure, record);
    }

    void OnEvent(const nDataStore::tBuffer* data)
    {
        tMissionMatchEvent event;
        ReadProcedureRecord(data, event);
        fMatchReason = event.GetReason();
        // The ID goes into fPrepared first, because both ShortPrefix() and the request below take
        // it from there.
        fPrepared.SetCharacterID(event.GetCharacterID());
        nLog::InfoStream << ShortPrefix() << "Received MissionMatch" << nLog::EndMessage;
        Next();
        // The closing true asks for the record to be stored only if the character has none, which
        // makes the database decide between two matches for one character.
        ToDatabase(kDbAddPrepared, tAddPreparedMissionRequest(GetAddress(), MessageID(3), fPrepared, true));
    }

    void OnAdded(const nDataStore::tBuffer* data)
    {
        tAddPreparedMissionRequest::tAddPreparedMissionResponse response;
        ReadProcedureRecord(data, response);
        // Nothing is removed here: the record that caused the refusal belongs to an earlier match,
        // and fPrepared has not been given a database ID yet.
        if (response.GetResult() != 0) {
            nLog::InfoStream << ShortPrefix() << "already has missions." << nLog::EndMessage;
            Finish();
            return;
        }
        // The answer's copy replaces the local one because it carries the ID the database
        // assigned. Link() and RemoveTemporaryPreparedMissions() both depend on that ID, so
        // neither may run before this line.
        fPrepared = response.GetPreparedMissions();
        Next();
        ToDatabase(kDbGetCharacters,
                   tGetCharactersRequest(GetAddress(), MessageID(4), fPrepared.GetCharacterID(), false));
    }

    void OnCharacter(const nDataStore::tBuffer* data)
    {
        tGetCharactersRequest::tGetCharactersResponse response;
        ReadProcedureRecord(data, response);
        if (response.GetResult() != 0) {
            nLog::InfoStream << ShortPrefix() << "No longer exists" << nLog::EndMessage;
            RemoveTemporaryPreparedMissions();
            return;
        }
        QV_VALIDATE_TEXT(!response.GetCharacters().empty(), "response.GetCharacterVector().size() > 0");
        if (response.GetCharacters().empty()) {
            RemoveTemporaryPreparedMissions();
            return;
        }
        const tServCharacter& character = response.GetCharacters().front();
        const tHexPoint location = character.GetLocation();
        // A coordinate of -1 means the character is on no hex. Stopping here also protects the
        // terrain request further down, where the coordinates are cast to unsigned and -1 would
        // turn into 4294967295.
        if (character.GetShipCache()->empty() || location.GetColumn() == -1 || location.GetRow() == -1) {
            nLog::InfoStream << ShortPrefix() << "Is somehow missing ships!" << nLog::EndMessage;
            RemoveTemporaryPreparedMissions();
            return;
        }
        {
            std::scoped_lock lock(fClientLock);
            fLogPrefix = "MM (" + std::to_string(character.GetID().Get()) + ":" + character.GetCharacterName() + "): ";
        }
        // Fetched after the block above has closed: GetLogPrefix() takes the same non-recursive
        // mutex and would deadlock inside it.
        const std::string prefix = GetLogPrefix();
        if (!character.IsHuman()) {
            nLog::ErrorStream << prefix << "Mission match was received for an AI!!" << nLog::EndMessage;
            RemoveTemporaryPreparedMissions();
            return;
        }
        nLog::InfoStream << prefix << "Received player info from db" << nLog::EndMessage;
        // The watch starts once the named prefix is set, so its disconnect line can tell which
        // player left, and after the AI check, so it is not started for a character without a
        // player.
        WatchClient(character.GetWONLogon());
        fMainCharacter = character;
        fPrepared.SetNumHumanPlayers(0);
        fPrepared.SetX(location.GetColumn());
        fPrepared.SetY(location.GetRow());
        // The main character opens the nearby list. OnLocked() keeps that order, so the player's
        // own ID comes first among the stored human IDs.
        fPrepared.GetNearbyCharacters().push_back(fMainCharacter);
        Next();
        const tRefPtr<nSwitch::tAddress> map = tAddressMgr::Instance()->GetMapRelayAddress();
        if (map.IsValid())
            fRelay->GetSwitchAccess().Send(
                *map, kMapHexTerrain,
                tMetaMapHexTerrainRequest(GetAddress(), MessageID(5), static_cast<uint32_t>(location.GetColumn()),
                                          static_cast<uint32_t>(location.GetRow()), fMainCharacter.GetID()));
    }

    void OnTerrain(const nDataStore::tBuffer* data)
    {
        tMetaMapHexTerrainRequest::tResponse response;
        ReadProcedureRecord(data, response);
        nLog::InfoStream << GetLogPrefix() << "Received terrain info" << nLog::EndMessage;
        // The hex and the tension matrix have to be in place before the next answer: the
        // screening, IsHostileHex() and GetTensionRow() read them from OnNearby() on.
        fHex = response.GetHex();
        fTensionMatrix = response.GetTension();
        Next();
        // A negative radius is raised to 0 before the cast to unsigned; -1 would otherwise ask for
        // a radius of 4294967295.
        const int32_t radius = fController->GetSettings().GetRadiusForMatching();
        ToDatabase(kDbNearbyCharacters,
                   tGetNearbyLoggedOnCharactersRequest(GetAddress(), MessageID(6), fMainCharacter,
                                                       static_cast<uint32_t>(std::max(radius, 0)), true,
                                                       tGetNearbyLoggedOnCharactersRequest::kNoMaximum));
    }

    void OnNearby(const nDataStore::tBuffer* data)
    {
        tGetNearbyLoggedOnCharactersRequest::tGetNearbyLoggedOnCharactersRequestResponse response;
        ReadProcedureRecord(data, response);
        const std::string prefix = GetLogPrefix();
        nLog::InfoStream << prefix << "Received nearby characters" << nLog::EndMessage;
        // This count comes from the database and not from the loop below, so characters that are
        // skipped there can still have been counted for the screening bonus.
        fNearbyForeignCount = response.GetForeignCount();
        // The order of the tests decides who stays. Base AIs are dropped first, other AIs are kept
        // even when busy because IsAI() is asked before IsBusy(), and humans stay just when they
        // are not busy. A busy AI 10 is kept, for example, while a busy human 9 is left out.
        for (const tServCharacter& other : response.GetCharacters()) {
            const std::string id = std::to_string(other.GetID().Get());
            if (other.IsBaseAI()) {
                nLog::InfoStream << prefix << "-> BaseAI (" << id << ") (ignored)" << nLog::EndMessage;
            } else if (other.IsAI()) {
                nLog::InfoStream << prefix << "-> Found nearby AI (" << id << ":" << other.GetRace() << ")"
                                 << nLog::EndMessage;
                fPrepared.GetNearbyCharacters().push_back(other);
            } else if (other.IsBusy()) {
                if (other.IsHuman())
                    nLog::InfoStream << prefix << "-> Human (" << id << ":" << other.GetCharacterName()
                                     << ") was in tactical (ignored)" << nLog::EndMessage;
                else
                    nLog::InfoStream << prefix << "-> BaseAI (" << id << ") (ignored)" << nLog::EndMessage;
            } else {
                nLog::InfoStream << prefix << "-> Found nearby Human (" << id << ":" << other.GetCharacterName() << ")"
                                 << nLog::EndMessage;
                fPrepared.GetNearbyCharacters().push_back(other);
            }
        }
        // The screening waits until here because a move event can earn a bonus from the foreign
        // characters counted in this answer.
        if (!PassesScreening()) {
            nLog::InfoStream << prefix << "-> none matched." << nLog::EndMessage;
            RemoveTemporaryPreparedMissions();
            return;
        }
        nLog::InfoStream << prefix << "Determining mission list" << nLog::EndMessage;
        // The task works on fPrepared, and the mission profiles that OnLocked() stores and
        // PushMissionList() offers are the ones it leaves there. It reads the character, hex and
        // reason through this object, so those must be filled in before it runs.
        tTaskDetermineMissionList task(fPrepared, *fController, *this);
        if (!task.Run()) {
            nLog::InfoStream << prefix << "-> none determined" << nLog::EndMessage;
            RemoveTemporaryPreparedMissions();
            return;
        }
        // The record stays locked until the update: the player leaving meanwhile ends the
        // match only once it went back.
        if (!fClientWatch.Hold())
            return;
        // Reached with the watch held. OnLocked() lets go of it, so each path from here has to
        // pass through that handler.
        Next();
        ToDatabase(kDbGetPrepared,
                   tGetPreparedMissionRequest(GetAddress(), MessageID(7), fPrepared.GetCharacterID(), true));
    }

    void OnLocked(const nDataStore::tBuffer* data)
    {
        // A scope guard: the hold ends when this handler returns, on the failure path as well as
        // after the update was sent. A player who left meanwhile therefore ends the match after
        // the record is on its way back and before it is linked.
        const tClientWatch::tRelease released(fClientWatch);
        tGetPreparedMissionRequest::tGetPreparedMissionResponse response;
        ReadProcedureRecord(data, response);
        if (GivenUp(response.GetResult(), "Could not lock PreparedMissions"))
            return;
        nLog::InfoStream << GetLogPrefix() << "Received locked PreparedMissions" << nLog::EndMessage;
        // The locked copy is the one sent back, and just the fields this match has determined are
        // copied into it. Its ID and whatever else the database keeps in it stay as they were
        // received.
        tPreparedMissions& locked = response.GetPreparedMissions();
        locked.SetCharacterID(fPrepared.GetCharacterID());
        locked.SetMissionProfiles(fPrepared.GetMissionProfiles());
        locked.SetHaveTriggeredMission(fPrepared.GetHaveTriggeredMission());
        locked.SetNumHumanPlayers(fPrepared.GetNumHumanPlayers());
        locked.SetX(fPrepared.GetX());
        locked.SetY(fPrepared.GetY());
        // Emptied first, so that IDs already in the stored record do not mix with or double the
        // ones added below.
        locked.GetNearbyHumanIDs().clear();
        tPreparedMissions::tCharacterList others;
        // Splits the nearby list: humans are stored by ID, the others as whole characters. With
        // humans 7 and 8 and an AI 10 near, the record gets the IDs 7 and 8 and one character, 10.
        for (const tServCharacter& character : fPrepared.GetNearbyCharacters()) {
            if (character.IsHuman())
                locked.GetNearbyHumanIDs().push_back(character.GetID());
            else
                others.push_back(character);
        }
        locked.SetNearbyCharacters(others);
        Next();
        ToDatabase(kDbUpdatePrepared, tUpdatePreparedMissionRequest(GetAddress(), MessageID(8), locked));
    }

    // The link is made after the update has succeeded, so the character is not pointed at a record
    // that has no missions yet.
    void OnUpdated(const nDataStore::tBuffer* data)
    {
        tUpdatePreparedMissionRequest::tUpdatePreparedMissionResponse response;
        ReadProcedureRecord(data, response);
        if (GivenUp(response.GetResult(), "Could not update PreparedMissions"))
            return;
        nLog::InfoStream << GetLogPrefix() << "Received PreparedMissions Updated" << nLog::EndMessage;
        Next();
        Link(false);
    }

    // On a result other than 0: the text to the Error stream and the record removed.
    bool GivenUp(uint32_t result, const char* text)
    {
        // A result of 0 leaves everything untouched and the caller goes on. Otherwise the
        // procedure is already finished when this returns true, so the caller has to return at
        // once.
        if (result == 0)
            return false;
        nLog::ErrorStream << GetLogPrefix() << text << nLog::EndMessage;
        RemoveTemporaryPreparedMissions();
        return true;
    }

    // With force the database replaces a link the character already has. OnUpdated() tries without
    // it, and OnOlderExists() uses it after the older record proved to be gone. Both answers are
    // handled by state 9.
    void Link(bool force)
    {
        ToDatabase(kDbSetPreparedMissionsID,
                   tSetPreparedMissionsIDRequest(GetAddress(), MessageID(9), fPrepared.GetCharacterID(),
                                                 fPrepared.GetID(), force));
    }

    void OnLinked(const nDataStore::tBuffer* data)
    {
        tSetPreparedMissionsIDRequest::tSetPreparedMissionsIDResponse response;
        ReadProcedureRecord(data, response);
        const std::string prefix = GetLogPrefix();
        // The result decides who owns the character's link: 0 means it now points to this record,
        // 2 that the character could not be changed, and 3 that it already points to another
        // record, whose ID comes with the answer.
        switch (response.GetResult()) {
        case 0:
            nLog::InfoStream << prefix << "Noted PreparedMissions ID in character" << nLog::EndMessage;
            PushMissionList();
            return;
        case 2:
            nLog::ErrorStream << prefix << "Character not available to set PreparedMissions ID" << nLog::EndMessage;
            RemoveTemporaryPreparedMissions();
            return;
        case 3:
            nLog::InfoStream << prefix << "Character already had PreparedMissions ID" << nLog::EndMessage;
            // A link alone does not show that its record still exists, so state 10 asks about it
            // before anything is given up. If the character is linked to 400 and this match stored
            // 500, the question is about 400.
            GoToCode(10);
            fOlderPreparedMissionsID = response.GetPreparedMissionsID();
            ToDatabase(kDbExistPrepared,
                       tExistPreparedMissionRequest(GetAddress(), MessageID(10), fOlderPreparedMissionsID, false));
            return;
        default:
            nLog::ErrorStream << prefix << "Unknown error result from setting PreparedMissions ID" << nLog::EndMessage;
            QV_VALIDATE_TEXT(false, "0");
            PushMissionList();
            return;
        }
    }

    void OnOlderExists(const nDataStore::tBuffer* data)
    {
        tExistPreparedMissionRequest::tExistPreparedMissionResponse response;
        ReadProcedureRecord(data, response);
        // The older record is still there, so the player keeps it and this match withdraws its
        // own.
        if (response.GetExists()) {
            RemoveTemporaryPreparedMissions();
            return;
        }
        // Clears the older ID in the database before its link is overwritten. No answer is
        // awaited, so the state can be set straight to 9 for the answer to Link(true).
        ToDatabase(kDbKillPrepared, KillRequest(fOlderPreparedMissionsID));
        GoToCode(9);
        Link(true);
    }

    // The request gets no return address, so the database is not asked to answer and no state has
    // to wait for it. SetByCharacterID(false) makes the ID count as that of a record; read as a
    // character's ID, the same number could remove another player's missions.
    static tKillPreparedMissionRequest KillRequest(const nDatabase::tID& id)
    {
        tKillPreparedMissionRequest request;
        request.SetID(id);
        request.SetByCharacterID(false);
        return request;
    }

    // Draws r from 0 to 99 and passes when r is greater than 100 minus the chance. As the
    // comparison is strict, a chance of 20 passes for 81 to 99, which is 19 draws of 100; 0 does
    // not pass at all, and it takes 101 to pass for r = 0 too. The number is drawn before the
    // reason is looked at, so each call uses up one.
    bool PassesScreening() const
    {
        const tMissionMatcherSettings& settings = fController->GetSettings();
        const int32_t r = fController->Random() % 100;
        int32_t chance = 0;
        switch (fMatchReason) {
        // A move adds bonuses to the draw instead of raising the chance. On the character's own
        // hex the bonus is 70 less 10 for each battle played: 70 for none, 40 for three, 0 from
        // seven on. With three battles and a ChanceMove of 20, a draw of 40 gives 80, which is not
        // above 80, while 41 gives 81 and passes.
        case tMissionMatchEvent::kMove: {
            const auto control = static_cast<int32_t>(fHex.GetPoliticalControl());
            int32_t s = r;
            if (control == tServCharacter::kNeutral)
                s += settings.GetNeutralHexBonus();
            else if (control == fMainCharacter.GetPoliticalControl())
                s += std::max<int32_t>(
                    0, 70 - 10 * static_cast<int32_t>(std::min<uint32_t>(fMainCharacter.GetBattlesPlayed(), 8)));
            else
                s += settings.GetEnemyHexBonus();
            // Added once, however many foreign characters are near.
            if (fNearbyForeignCount > 0)
                s += settings.GetBonusForNearbyForeignCharacters();
            return s > 100 - settings.GetChanceMove();
        }
        case tMissionMatchEvent::kLogon:
            chance = settings.GetChanceLogon();
            break;
        case tMissionMatchEvent::kTurnBreak:
            chance = settings.GetChanceTurnBreak();
            break;
        case tMissionMatchEvent::kMissionComplete:
            chance = settings.GetChanceMissionComplete();
            break;
        case tMissionMatchEvent::kMissionForfeit:
            chance = settings.GetChanceMissionForfeit();
            break;
        case tMissionMatchEvent::kGoalComplete:
            chance = settings.GetChanceGoalComplete();
            break;
        case tMissionMatchEvent::kGoalInvalid:
            chance = settings.GetChanceGoalInvalid();
            break;
        case tMissionMatchEvent::kGoalExpired:
            chance = settings.GetChanceGoalExpired();
            break;
        // A reason not listed above fails whatever was drawn, so a new kind of event needs its own
        // case here.
        default:
            return false;
        }
        return r > 100 - chance;
    }

    // Looks up the tension from the hex owner's side towards the character's. Without an entry the
    // hex does not count as hostile, and a ratio equal to the ally ratio still counts as allied.
    bool IsHostileHex() const
    {
        tPoliticalTensionMatrix::tPoliticalTension entry;
        return fTensionMatrix.GetTension(static_cast<int32_t>(fHex.GetPoliticalControl()),
                                         fMainCharacter.GetPoliticalControl(), &entry) &&
               entry.GetRatio() > fController->GetSettings().GetAllyRatio();
    }

    // Bit 0 of the mission flags marks a must-play mission. A profile without a specification
    // counts as not must-play.
    static bool IsMustPlayMission(const tMissionProfile& profile)
    {
        const tMissionDescription* description = profile.fInfo.GetSpecification();
        return description != nullptr && (nScriptApi::MissionFlags(*description) & 1) != 0;
    }

    // Must-play has three modes. Switched off, no selection is marked; switched on, each mission's
    // own flag decides; with the enemy-hex rule on top, the flags are ignored and the hex decides
    // for the whole list alike.
    void PushMissionList()
    {
        const tMissionMatcherSettings& settings = fController->GetSettings();
        const std::string prefix = GetLogPrefix();
        const bool mustPlayOn = settings.GetHasMustPlayMissions() > 0;
        const bool enemyHexRule = mustPlayOn && settings.GetMustPlayOnlyOnEnemyHex() > 0;
        const tPreparedMissions::tProfileList& profiles = fPrepared.GetMissionProfiles();
        // The database is told of must-play just in the mode where the missions' flags decide, and
        // once for the character even if several missions carry the flag.
        if (mustPlayOn && !enemyHexRule) {
            const bool any = std::any_of(profiles.begin(), profiles.end(), IsMustPlayMission);
            if (any)
                ToDatabase(kDbMustPlay, tSetMustPlayRequest(fPrepared.GetCharacterID(), true));
        }
        nLog::InfoStream << prefix << "Pushing mission list to main player" << nLog::EndMessage;
        tChooseMissionRequest::tSelections selections;
        // Worked out once for the whole list; the tension is not looked up unless the enemy-hex
        // rule is on.
        const bool hostile = enemyHexRule && IsHostileHex();
        // Every profile adds exactly one selection, even one without a primary team, which gets an
        // empty text and no must-play mark. Positions in the offer therefore match positions in
        // the stored profiles.
        for (const tMissionProfile& profile : profiles) {
            bool mustPlay = false;
            if (enemyHexRule)
                mustPlay = hostile;
            else if (mustPlayOn)
                mustPlay = IsMustPlayMission(profile);
            std::string text;
            if (settings.GetShowMission() == 1) {
                text = profile.fInfo.fName;
            } else {
                const auto& teams = profile.fInfo.fTeamVector;
                const auto primary = std::find_if(teams.begin(), teams.end(), [](const tTeamInfo& team) {
                    return team.fSlot.fSlotKind == kTeamKindPrimary;
                });
                QV_VALIDATE_TEXT(primary != teams.end(), "0");
                if (primary == teams.end())
                    mustPlay = false;
                else if (primary->fName.empty())
                    text = profile.fInfo.fName + " X Team Name Missing!";
                else
                    text = primary->fName;
            }
            selections.emplace_back(text, mustPlay);
            nLog::InfoStream << prefix << "-> Push " << text << (mustPlay ? " (must play)" : " ") << nLog::EndMessage;
        }
        QV_VALIDATE_TEXT(!profiles.empty(), "fPreparedMissions.GetMissionProfiles().size() > 0");
        // The lines below still use members after this call, as RemoveTemporaryPreparedMissions()
        // does, so Finish() must not destroy the procedure on the spot.
        Finish();
        const int32_t wait = settings.GetResponseWait();
        // The address is looked up again instead of being kept from the watch. If the relay has
        // gone by now the offer is dropped, while the record stays stored and linked. The wait
        // sent is the setting, not below 0, plus 5: 15000 becomes 15005.
        const tRefPtr<nSwitch::tAddress> client = fRelay->GetSwitchAccess().FindAddress(
            nSwitch::tUniqueName(fMainCharacter.GetWONLogon(), kMissionRelayName));
        if (client.IsValid())
            fRelay->GetSwitchAccess().Send(*client, kClientChooseMission,
                                           tChooseMissionRequest(tRefPtr<nSwitch::tAddress>(), 0, selections,
                                                                 static_cast<uint32_t>(std::max(wait, 0)) + 5, false));
    }

    // Ends the match and removes the record by the ID OnAdded() received. Callers return right
    // after it, since the procedure is finished and must not send further requests.
    void RemoveTemporaryPreparedMissions()
    {
        nLog::InfoStream << GetLogPrefix() << "Removing temporary PreparedMissions" << nLog::EndMessage;
        Finish();
        ToDatabase(kDbKillPrepared, KillRequest(fPrepared.GetID()));
    }

    void WatchClient(const std::string& logOn)
    {
        fClientWatch.Watch(fRelay->GetSwitchAccess().FindAddress(nSwitch::tUniqueName(logOn, kMissionRelayName)));
    }

    tMissionMatcherCtlrS* fController;
    tMissionMatcherRelayS* fRelay;
    // Taken over from the caller and held until the procedure is destroyed, so the match stays
    // counted as live for that long.
    tLiveMatch fLive;
    tServCharacter fMainCharacter;
    // Guards fLogPrefix alone. It is mutable because the const getter has to lock it.
    mutable std::mutex fClientLock;
    std::string fLogPrefix;
    // Declared after the lock and the prefix, so it is destroyed before them; its callback uses
    // both.
    tClientWatch fClientWatch;
    tPoliticalTensionMatrix fTensionMatrix;
    tMetaMapHex fHex;
    uint32_t fMatchReason = 0;
    uint32_t fNearbyForeignCount = 0;
    nDatabase::tID fOlderPreparedMissionsID;
    // The match's working copy, filled in step by step. What reaches the database at the update is
    // the locked copy, into which OnLocked() transfers these values.
    tPreparedMissions fPrepared;
};

}  // namespace

tMade MakeMatchCharacter(tMissionMatcherCtlrS* controller, tMissionMatcherRelayS* relay, tLiveMatch live)
{
    return tMade(new tMatchCharacter(controller, relay, std::move(live)));
}

}  // namespace nAsynchMissionProcedures
