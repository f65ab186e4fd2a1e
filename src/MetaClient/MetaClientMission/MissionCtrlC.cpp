/*
 * Carries a matched campaign mission from the matcher's push through the briefing to the battle,
 * and its results back to the relay. A push stores the mission, fills the set-up script and enters
 * state 2; the go request enters state 3, which CheckMissionStart turns into the battle's game
 * state. Tick runs the countdowns of states 1 and 2. The ship records inside the stored mission
 * serve the battle too: they are applied to the ships, written back, and copied into the report,
 * so a ship must be stored before ReportMissionComplete for its final state to be sent.
 */
#include "MetaClient/MetaClientMission/MissionCtrlC.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "MetaClient/ClientUI.h"
#include "MetaClient/MetaClientMission/MissionRelayC.h"
#include "MetaClient/MetaClientMission/MissionRelayCreator.h"
#include "MetaClient/PanelMgr.h"
#include "app/GameStateMgr.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Debug/Exception.h"
#include "common/Log/LogStream.h"
#include "common/Thread/ThreadState.h"
#include "entity/persist/ShipSystemMask.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipEnums.h"
#include "missions/GameInfo.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "missions/SetupScript.h"
#include "network/VQXPlayer.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/records/StoresState.h"
#include "shipsys/set/ShipSystems.h"

#include <array>
#include <climits>
#include <utility>

namespace {

using nMetaClient::ClientUI;

constexpr int kCopyLine = 40;
constexpr int kAssignLine = 46;
constexpr int32_t kOnlineGameType = 5;
constexpr int32_t kSinglePlayerGameType = 4;
constexpr uint32_t kTickMilliseconds = 1000;
constexpr int32_t kMapTab = 0;
constexpr const char* kPreBriefing = "PreBriefing";
constexpr const char* kSinglePlayerSetting = "ServerSetup/Settings/SinglePlayer";
// What a leaving ship's bay finishes of its pending work.
constexpr float kLeavingBaySeconds = 5.0f;

// The value held to [low, high], with a Warning naming it when it was outside.
int32_t Held(int32_t value, int32_t low, int32_t high, const char* what)
{
    // Both bounds are allowed values. With 0 to 4, a 4 passes silently, while 7 becomes 4 and -2
    // becomes 0, each with the Warning.
    if (value >= low && value <= high)
        return value;
    nLog::GeneralStream << nLog::Warning << "MetaClient: mission result " << what << " " << value << " held to " << low
                        << " to " << high << nLog::EndMessage;
    return value < low ? low : high;
}

std::unique_ptr<tMissionCtrlC>& Holder()
{
    // Made on first use, so that no controller exists until Instance is called. ResetInstance
    // empties the same holder, and with it runs the destructor that gives up the relay.
    static std::unique_ptr<tMissionCtrlC> holder;
    return holder;
}

uint32_t SpinCount()
{
    return tThreadState::Instance()->GetValue();
}

}  // namespace

tMissionCtrlC& tMissionCtrlC::Instance()
{
    std::unique_ptr<tMissionCtrlC>& holder = Holder();
    if (!holder)
        holder = std::make_unique<tMissionCtrlC>();
    return *holder;
}

void tMissionCtrlC::ResetInstance()
{
    Holder().reset();
}

tMissionCtrlC::tMissionCtrlC() : fClock(std::make_unique<tWinClock>()), fLock(SpinCount())
{
    fLastTick = fClock->GetTime();
}

tMissionCtrlC::~tMissionCtrlC()
{
    DestroyRelay();
}

void tMissionCtrlC::CreateRelay()
{
    tOptexLock lock(&fLock);
    // The old relay goes before the new one is made, so the controller holds one relay at most.
    // The nested locking here relies on the lock being recursive.
    DestroyRelay();
    // The cast leaves fRelay null when the creator gives no mission relay; ReportMissionComplete
    // checks for that.
    fRelay = dynamic_cast<tMissionRelayC*>(tMissionRelayCreator(this).CreateHandler());
}

void tMissionCtrlC::DestroyRelay()
{
    tOptexLock lock(&fLock);
    // The member is emptied first, so GetRelay no longer hands out a relay that is on its way to
    // deletion. A second call finds null and does nothing. The relay is deleted here only when
    // RequestDelete returns true.
    tMissionRelayC* relay = std::exchange(fRelay, nullptr);
    // Through the switch's deletion: at once when idle, else by its last packet's job.
    if (relay != nullptr && relay->RequestDelete(nullptr))
        delete relay;
}

tMissionRelayC* tMissionCtrlC::GetRelay()
{
    tOptexLock lock(&fLock);
    return fRelay;
}

// The copy never comes into being: the lock member is built only so that it can be held while the
// exception is thrown.
tMissionCtrlC::tMissionCtrlC(const tMissionCtrlC&) : fLock(SpinCount())
{
    tOptexLock lock(&fLock);
    throw nException::tInvalidAccess("tMissionCtrlC::tMissionCtrlC", kSource, kCopyLine);
}

tMissionCtrlC& tMissionCtrlC::operator=(const tMissionCtrlC&)
{
    tOptexLock lock(&fLock);
    throw nException::tInvalidAccess("tMissionCtrlC::operator=", kSource, kAssignLine);
}

void tMissionCtrlC::SetClock(std::unique_ptr<tClock> clock)
{
    tOptexLock lock(&fLock);
    // A null clock brings back the default tWinClock.
    fClock = clock ? std::move(clock) : std::make_unique<tWinClock>();
    // Two clocks need not share a starting point, so a time kept from the old one would make the
    // next difference meaningless.
    fLastTick = fClock->GetTime();
}

void tMissionCtrlC::SetResponseWait(uint32_t milliseconds)
{
    tOptexLock lock(&fLock);
    // Whole seconds plus five of grace: 30000 ms gives 35, and 30999 ms also gives 35. The value
    // is read when state 1 is entered, so a change does not touch a countdown already running.
    fResponseWaitSeconds = static_cast<int32_t>(milliseconds / 1000 + 5);
}

void tMissionCtrlC::SetReadyWait(uint32_t milliseconds)
{
    tOptexLock lock(&fLock);
    // Rounded down and extended by five seconds like the response wait, but read on entering state
    // 2.
    fReadyWaitSeconds = static_cast<int32_t>(milliseconds / 1000 + 5);
}

bool tMissionCtrlC::HostNewMission(const nStoredProcedureArguments::tPushMatchedMission& push)
{
    AcceptMission(push, true);
    return true;
}

bool tMissionCtrlC::PlayNewMission(const nStoredProcedureArguments::tPushMatchedMission& push)
{
    AcceptMission(push, false);
    return true;
}

// The order matters: SetupTeams reads both the stored mission and fIsHost, and it only adds teams,
// so the script's old teams are cleared before it runs. State 2 comes last, once the set-up is
// filled.
void tMissionCtrlC::AcceptMission(const nStoredProcedureArguments::tPushMatchedMission& push, bool host)
{
    tOptexLock lock(&fLock);
    fHasMission = true;
    fMatchedMission = push.GetMatchedMission();
    SetupScript().ClearTeams();
    fIsHost = host;
    SetupTeams();
    SetState(2);
}

void tMissionCtrlC::ReadyToPlay(const nStoredProcedureArguments::tReadyToPlayRequest& request)
{
    tOptexLock lock(&fLock);
    // Any other mode leaves the state, the slots and the missing count as they were.
    if (request.GetStatus() != nStoredProcedureArguments::tReadyToPlayRequest::kPlay) {
        nLog::GeneralStream << nLog::Warning << "MetaClient: go-play request of mode " << request.GetStatus()
                            << " ignored" << nLog::EndMessage;
        return;
    }
    // The battle's ships take their states from the campaign's records, not from the
    // player record's saved snapshots.
    ProgramPlayer().SetApplySnapshots(false);
    // This only records the go and takes the scenes down. The battle itself starts in the next
    // CheckMissionStart.
    SetState(3);
    const std::vector<nDatabase::tID>& characters = request.GetCharacterIDs();
    fPlayersMissing = !characters.empty();
    // Counts the IDs as listed, whether or not a slot matches them: two IDs give 2 even if just
    // one is found among the teams below.
    fMissingCount = static_cast<int32_t>(characters.size());
    for (tPlayingTeamInfo& slot : fMatchedMission.fPlayingTeams) {
        if (slot.fIsComputer)
            continue;
        // Slots whose character is listed as missing get state 1; the other slots keep the state
        // that came with the push.
        for (const nDatabase::tID& id : characters)
            if (slot.fCharacter == id)
                slot.fState = 1;
    }
}

void tMissionCtrlC::CheckMissionStart()
{
    tOptexLock lock(&fLock);
    // Tick can leave states 1 and 2 but never 3, so a go that has arrived is not lost to a
    // countdown.
    Tick();
    if (fHasMission && fState == 3) {
        StartGame();
        // Back to idle at once, so the next update does not push the battle state a second time.
        // fHasMission stays set until the results are reported.
        SetState(0);
    }
}

void tMissionCtrlC::StartGame()
{
    tOptexLock lock(&fLock);
    if (!fHasMission)
        return;
    // A missing setting means the single-player campaign in game type 4 only.
    int32_t singlePlayer = GameInfo().GetGameType() == kSinglePlayerGameType ? 1 : 0;
    // The setting, when present, overrides the guess from the game type. The result decides only
    // whether the start line is logged; the battle state is pushed either way.
    if (tServerSettings::Instance()->Exists(kSinglePlayerSetting))
        tServerSettings::Instance()->GetInt(kSinglePlayerSetting, &singlePlayer);
    if (singlePlayer == 0)
        nLog::InfoStream << kStartLine << nLog::EndMessage;
    tGameStateMgr::PushStateByName(kRunCampaign);
}

void tMissionCtrlC::ReportMissionComplete()
{
    tOptexLock lock(&fLock);
    // Without a relay the results are dropped, but the mission still ends here.
    if (fRelay == nullptr) {
        nLog::ErrorStream << "MetaClient: no mission relay to report the mission's results" << nLog::EndMessage;
        fHasMission = false;
        return;
    }
    bool wasHost = false;
    {
        // The results are held only within this block, so they are released before
        // SendMissionComplete is called.
        auto results = fRelay->LockResults();
        // The relay's record outlives a single battle, so the teams of an earlier report are
        // removed first.
        results->fTeamMissionCompleteResults.clear();
        const std::vector<tScriptResultRecord>& records = ProgramScriptManager().ScriptRecords();
        // Each slot gets an entry, computer teams included. A team without a script record is sent
        // with its ships and the default scores.
        for (const tPlayingTeamInfo& slot : fMatchedMission.fPlayingTeams) {
            tTeamMissionCompleteResults team;
            team.fShips = slot.fShips;
            team.fTeam = slot.fSlotIndex;
            team.fCharacter = slot.fCharacter;
            for (const tScriptResultRecord& record : records) {
                if (record.fTeam != slot.fSlotIndex)
                    continue;
                // The score server refuses a report out of range whole.
                team.fVictoryLevel = Held(record.fWord1, 0, 4, "victory level");
                // INT32_MIN as the low end means that only the top is limited: 12000 becomes 9999,
                // while -500 passes unchanged.
                team.fPrestige = Held(record.fWord2, INT32_MIN, 9999, "prestige");
                team.fBonusPrestige = Held(record.fWord3, INT32_MIN, 9999, "bonus prestige");
                team.fNextMissionScore = Held(record.fWord4, INT32_MIN, 1000, "next-mission score");
                team.fNextMissionTitle = record.fMissionName;
                team.fValueJ = record.fValue1;
                team.fValueK = record.fValue2;
                // One matching record with fFlag2 set and fFlag1 clear is enough to make the whole
                // report count as the host's.
                if (record.fFlag2 && !record.fFlag1)
                    wasHost = true;
                // The first record of a team wins; later ones for the same team are ignored.
                break;
            }
            results->fTeamMissionCompleteResults.push_back(team);
        }
    }
    fHasMission = false;
    fRelay->SendMissionComplete(wasHost);
}

// Takes no lock itself, so the caller must hold it. The pointer leads into fMatchedMission and is
// good only until the next push replaces the mission, which is why both callers finish with it
// under their own lock.
tShip* tMissionCtrlC::FindShipRecord(const tEntityShip& ship)
{
    const nDatabase::tID id(static_cast<uint32_t>(ship.GetSessionSlot()));
    if (!id.IsValid())
        return nullptr;
    for (tPlayingTeamInfo& slot : fMatchedMission.fPlayingTeams) {
        if (slot.fSlotIndex != ship.GetTeam())
            continue;
        for (tShip& record : slot.fShips)
            if (record.GetID() == id)
                return &record;
    }
    return nullptr;
}

bool tMissionCtrlC::ApplyShipRecord(tEntityShip& ship)
{
    tOptexLock lock(&fLock);
    const tShip* record = FindShipRecord(ship);
    if (record == nullptr)
        return false;
    tShipSystemMask mask;
    // The mask is first filled from the ship itself; then the record's three parts are put in and
    // the whole is written back.
    mask.CaptureShip(&ship);
    mask.SetParts(&record->GetDamageStateConst(), &record->GetStoresStateConst(), &record->GetOfficersConst());
    mask.ApplyToShip(&ship);
    ship.SetInstanceName(record->GetName().c_str());
    return true;
}

bool tMissionCtrlC::StoreShipState(tEntityShip& ship)
{
    tOptexLock lock(&fLock);
    tShip* record = FindShipRecord(ship);
    if (record == nullptr)
        return false;
    if (tShipSystems* systems = ship.GetSystems())
        if (tShuttleBaySystem* bay = systems->GetShuttleBay())
            bay->AdvancePending(kLeavingBaySeconds);
    tShipSystemMask mask;
    mask.CaptureShip(&ship);
    // Done on the mask's stores before they are copied to the record; the ship's own stores are
    // not changed.
    AdjustReturnedStores(mask.GetStoresState());
    record->SetDamageState(mask.GetDamageState());
    record->SetStoresState(mask.GetStoresState());
    record->SetOfficers(mask.GetOfficerList());
    return true;
}

bool tMissionCtrlC::MatchedMissionTeam(int32_t team, int32_t& identifier)
{
    tOptexLock lock(&fLock);
    // The first slot with the team index answers. When none matches, identifier keeps the caller's
    // value.
    for (const tPlayingTeamInfo& slot : fMatchedMission.fPlayingTeams)
        if (slot.fSlotIndex == team) {
            identifier = static_cast<int32_t>(slot.fCharacter.Get());
            return true;
        }
    return false;
}

void tMissionCtrlC::AdjustReturnedStores(tStoresState& stores)
{
    // For example, 2 suicide shuttles, 1 wild weasel and 1 scatter pack add 6 missiles, 4 plain
    // shuttles and 2 transporter bombs.
    const int32_t e1 = stores.fShuttles[tStoresState::kSuicideShuttles].fCount;
    const int32_t e2 = stores.fShuttles[tStoresState::kWildWeasels].fCount;
    const int32_t e3 = stores.fShuttles[tStoresState::kScatterPacks].fCount;
    const int32_t a = e3 * 6;
    const int32_t b = e3 + e1 + e2;
    const int32_t c = e1;
    tStoresState::tMissileInfo& missiles = stores.GetMissileInfo();
    if (a != 0)
        missiles.fTotalStored = static_cast<uint16_t>(missiles.fTotalStored + a);
    if (b != 0) {
        int8_t& count = stores.fShuttles[tStoresState::kPlainShuttles].fCount;
        count = static_cast<int8_t>(count + b);
    }
    if (c != 0) {
        int8_t& bombs = stores.fStockCount[tStoresState::kTransporterBombs];
        bombs = static_cast<int8_t>(bombs + c);
    }
    // The reload multiple is normalised on a copy, so missiles that need no rebuild keep their own
    // value.
    tStoresState::tMissileInfo copy = missiles;
    const int32_t average = copy.AverageRackLoad();
    copy.fReloadMultiple = tStoresState::tMissileInfo::NormaliseReloadMultiple(copy.fReloadMultiple);
    // With an average rack load of 4 the floor is 8: 3 loaded and 4 stored make 7, so the missiles
    // are rebuilt for 8, while a total of 8 or more is left alone. Without racks there is nothing
    // to rebuild.
    if (copy.fTotalRacks > 0 && 2 * average > copy.LoadedMissiles() + copy.StoredMissiles()) {
        copy.Rebuild(2 * average);
        missiles = copy;
    }
}

void tMissionCtrlC::SetState(int32_t state)
{
    tOptexLock lock(&fLock);
    // Restarting the second here gives a new countdown's first number its full time on screen.
    fLastTick = fClock->GetTime();
    fState = state;
    // Outside the online campaign the state is still recorded, so CheckMissionStart works there
    // too, but no scene, text or countdown is touched.
    if (!IsOnline())
        return;
    switch (state) {
    case 1:
        ShowScenes();
        fBriefingText.clear();
        // Empty, L1, empty, L2, empty.
        AppendLines(kLine1);
        fBriefingText += kLine2;
        fBriefingText += "\n\n";
        ShowBriefingText();
        fCountdownA = fResponseWaitSeconds;
        fCountdownAText = std::to_string(fCountdownA);
        ShowCountdown(kTimerAScene, kTimerAControl, fCountdownAText);
        fCountdownBText = "0";
        ShowCountdown(kTimerBScene, kTimerBControl, fCountdownBText);
        break;
    case 2:
        ShowScenes();
        // The text is not cleared, so this line follows those of state 1 when that state came
        // before.
        AppendLines(kLine3);
        ShowBriefingText();
        fCountdownAText = "0";
        ShowCountdown(kTimerAScene, kTimerAControl, fCountdownAText);
        fCountdownB = fReadyWaitSeconds;
        fCountdownBText = std::to_string(fCountdownB);
        ShowCountdown(kTimerBScene, kTimerBControl, fCountdownBText);
        break;
    case 3:
        HideScenes();
        break;
    default:
        break;
    }
}

void tMissionCtrlC::Tick()
{
    tOptexLock lock(&fLock);
    const uint32_t now = fClock->GetTime();
    // The tick wraps after 2^32 ms: the difference is taken unsigned.
    if (static_cast<uint32_t>(now - fLastTick) <= kTickMilliseconds)
        return;
    if (IsOnline()) {
        if (fState == 1)
            CountDown(fCountdownA, fCountdownAText, kTimerAScene, kTimerAControl);
        else if (fState == 2)
            CountDown(fCountdownB, fCountdownBText, kTimerBScene, kTimerBControl);
    }
    // A countdown that ran out set fLastTick already; now is the same moment.
    fLastTick = now;
}

void tMissionCtrlC::CountDown(int32_t& countdown, std::string& text, const char* scene, const char* control)
{
    --countdown;
    // Zero is still shown for its second, and the wait ends on the step to -1. A countdown of 35
    // therefore takes 36 steps to run out.
    if (countdown < 0) {
        HideScenes();
        SetState(0);
        // The player is returned to the map page.
        tPanelMgr::Instance().SelectTab(kMapTab);
    } else if (countdown == 2) {
        // At 2 the notice takes the place of the number update, so the timer text stays at 3 for
        // this second and then goes to 1.
        AppendLines(kLine4);
        ShowBriefingText();
    } else {
        text = std::to_string(countdown);
        ShowCountdown(scene, control, text);
    }
}

void tMissionCtrlC::SetupTeams()
{
    int32_t localId = -1;
    // Kept apart from localId, so that a slot whose character converts to -1 is not taken for the
    // player when no character is logged on.
    bool haveLocal = false;
    {
        // The locked character is held just long enough to read its ID, and taken again below to
        // set the team, not kept through the script calls.
        auto character = ProgramPlayer().GetLockedCharacter();
        if (character.Get() != nullptr) {
            localId = static_cast<int32_t>(character->GetID().Get());
            haveLocal = true;
        }
    }
    for (const tPlayingTeamInfo& slot : fMatchedMission.fPlayingTeams) {
        if (haveLocal && static_cast<int32_t>(slot.fCharacter.Get()) == localId) {
            nLog::InfoStream << "MetaClient: tMissionCtrlC::SetupTeams(): Found my team " << slot.fName
                             << nLog::EndMessage;
            {
                auto character = ProgramPlayer().GetLockedCharacter();
                if (character.Get() != nullptr)
                    character->SetTeam(slot.fSlotIndex);
            }
            SetupScript().SetLocalPlayer(tString(slot.fName.c_str()), slot.fSlotIndex, slot.fRace);
            AddTeamShips(slot.fSlotIndex, slot.fShips, slot.fIsComputer);
        }
        // Only the host adds computer teams, and only from slots of kind 1 or 3; on the other
        // clients the script gets the local team alone.
        if (fIsHost && (slot.fSlotKind == 1 || slot.fSlotKind == 3) && slot.fIsComputer) {
            SetupScript().AddComputerTeam(slot.fSlotIndex, 0, slot.fRace);
            AddTeamShips(slot.fSlotIndex, slot.fShips, true);
        }
    }
}

void tMissionCtrlC::AddTeamShips(int32_t team, const std::vector<tShip>& ships, bool computer)
{
    for (size_t i = 0; i < ships.size(); ++i) {
        const tShip& ship = ships[i];
        // Ships past the last slot are skipped one by one instead of ending the loop, so each gets
        // its own Warning.
        if (i >= static_cast<size_t>(tSetupScript::kShipSlots)) {
            nLog::GeneralStream << nLog::Warning << "MetaClient: ship " << ship.GetID().Get() << " of team " << team
                                << " left out: the set-up holds " << tSetupScript::kShipSlots << " ships"
                                << nLog::EndMessage;
            continue;
        }
        const std::string className = ship.GetShipClassName();
        // The campaign ID goes to the script with the ship. FindShipRecord later compares such IDs
        // with a ship's session slot to find the record again.
        const auto id = static_cast<int32_t>(ship.GetID().Get());
        if (computer)
            SetupScript().SetTeamShip(team, className.c_str(), static_cast<int32_t>(i), nullptr, 0, id);
        else
            SetupScript().SetLocalShip(className.c_str(), static_cast<int32_t>(i), nullptr, 0, 0, id);
    }
}

void tMissionCtrlC::ShowScenes()
{
    // The name is empty when no character is logged on or the race has no letter; then the two
    // timer scenes are shown without a race scene.
    const std::string race = RaceSceneName(LocalRace());
    if (!race.empty())
        ClientUI().mShowSceneAt(race.c_str(), false, nullptr, 800, 600);
    ClientUI().mShowSceneAt(kTimerAScene, false, nullptr, 800, 600);
    ClientUI().mShowSceneAt(kTimerBScene, false, nullptr, 800, 600);
}

void tMissionCtrlC::HideScenes()
{
    // The race is looked up afresh, so the scene hidden is the one shown only while the
    // character's race stays the same.
    const std::string race = RaceSceneName(LocalRace());
    if (!race.empty())
        ClientUI().mHideScene(race.c_str());
    ClientUI().mHideScene(kTimerAScene);
    ClientUI().mHideScene(kTimerBScene);
}

void tMissionCtrlC::AppendLines(const char* line)
{
    // An empty line, the line, an empty line.
    fBriefingText += "\n";
    fBriefingText += line;
    fBriefingText += "\n\n";
}

// The texts go to the UI's texts of the controls' names, which the scenes show when
// they are up.
void tMissionCtrlC::ShowBriefingText()
{
    ClientUI().mSetText(kTextControl, fBriefingText);
}

void tMissionCtrlC::ShowCountdown(const char* /*scene*/, const char* control, const std::string& text)
{
    ClientUI().mSetText(control, text);
}

bool tMissionCtrlC::IsOnline() const
{
    return GameInfo().GetGameType() == kOnlineGameType;
}

int32_t tMissionCtrlC::LocalRace()
{
    auto character = ProgramPlayer().GetLockedCharacter();
    // -1 is outside the lettered races, so a missing character ends up as an empty scene name.
    return character.Get() != nullptr ? character->GetRace() : -1;
}

char tMissionCtrlC::RaceLetter(int32_t race)
{
    // The briefing scenes exist for the lettered races only.
    return race >= 0 && race < kLetteredRaceCount ? kRaceLetters[race] : '\0';
}

std::string tMissionCtrlC::RaceEndSceneName(int32_t race, const char* suffix)
{
    const char letter = RaceLetter(race);
    // The empty string is the sign for no scene, which callers must test before passing the name
    // to the UI.
    return letter != '\0' ? std::string(1, letter) + "_" + suffix : std::string();
}

std::string tMissionCtrlC::RaceSceneName(int32_t race)
{
    return RaceEndSceneName(race, kPreBriefing);
}

int32_t tMissionCtrlC::GetState()
{
    tOptexLock lock(&fLock);
    return fState;
}

int32_t tMissionCtrlC::GetCountdownA()
{
    tOptexLock lock(&fLock);
    return fCountdownA;
}

int32_t tMissionCtrlC::GetCountdownB()
{
    tOptexLock lock(&fLock);
    return fCountdownB;
}

std::string tMissionCtrlC::GetCountdownAText()
{
    tOptexLock lock(&fLock);
    return fCountdownAText;
}

std::string tMissionCtrlC::GetCountdownBText()
{
    tOptexLock lock(&fLock);
    return fCountdownBText;
}

std::string tMissionCtrlC::GetBriefingText()
{
    tOptexLock lock(&fLock);
    return fBriefingText;
}

bool tMissionCtrlC::HasMission()
{
    tOptexLock lock(&fLock);
    return fHasMission;
}

bool tMissionCtrlC::IsHost()
{
    tOptexLock lock(&fLock);
    return fIsHost;
}

bool tMissionCtrlC::ArePlayersMissing()
{
    tOptexLock lock(&fLock);
    return fPlayersMissing;
}

void tMissionCtrlC::SetPlayersMissing(bool missing)
{
    // Changes the flag alone; GetMissingCount keeps the number from the last go request.
    tOptexLock lock(&fLock);
    fPlayersMissing = missing;
}

int32_t tMissionCtrlC::GetMissingCount()
{
    tOptexLock lock(&fLock);
    return fMissingCount;
}

void tMissionCtrlC::MarkSlotAbsent(int32_t slotIndex)
{
    tOptexLock lock(&fLock);
    for (tPlayingTeamInfo& slot : fMatchedMission.fPlayingTeams)
        if (!slot.fIsComputer && slot.fSlotIndex == slotIndex)
            slot.fState = 2;
}

tMatchedMission tMissionCtrlC::GetMatchedMission()
{
    tOptexLock lock(&fLock);
    return fMatchedMission;
}

std::vector<tPlayingTeamInfo> tMissionCtrlC::GetTeams()
{
    tOptexLock lock(&fLock);
    // The slots are copied under the lock, so changing the result does not reach the controller.
    return fMatchedMission.fPlayingTeams;
}

std::string tMissionCtrlC::GetMapModelName()
{
    tOptexLock lock(&fLock);
    return fMatchedMission.fMapName;
}

bool tMissionCtrlC::GetMissionFlag()
{
    tOptexLock lock(&fLock);
    // Only the low byte counts: 0x100 gives false and 0x101 gives true.
    return (static_cast<uint32_t>(fMatchedMission.fValueE) & 0xFFu) != 0;
}

int32_t tMissionCtrlC::GetBattleHexVariant()
{
    tOptexLock lock(&fLock);
    // Squared in 64 bits, so a large column cannot overflow. Column 7 gives 49 mod 5 = 4; a square
    // leaves only 0, 1 or 4, and a negative column gives the same as its positive twin.
    const int64_t column = fMatchedMission.fHex.GetColumn();
    return static_cast<int32_t>((column * column) % 5);
}
