/*
 * Connects the front-end screens to the program's player record, network session, missions and
 * settings through three interfaces. Each interface has a default implementation here that
 * forwards to the program's own objects, held in a slot whose current pointer a setter can
 * replace. Screens reach them through FrontEndPlayer, FrontEndSession and FrontEndGame, and the
 * network control through FrontEndNetControl, which can be replaced in the same way. Missions are
 * handed out as copies, so screens do not hold on to catalogue entries. The interface methods
 * defined near the end are fallbacks for implementations that do not override them.
 */
#include "states/FrontEndServices.h"

#include "app/INIMgr.h"
#include "entity/core/EntityMgr.h"
#include "fx/Visual3DModel.h"
#include "missions/GameInfo.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "missions/SetupScript.h"
#include "missions/records/DebugScriptSettings.h"
#include "missions/records/ScriptApi.h"
#include "missions/records/Strength.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"
#include "network/session/BattleSetUp.h"
#include "network/session/GameSession.h"
#include "network/session/SessionProgram.h"
#include "platform/SharedLibrary.h"

namespace {

// The program's player record; the interface type is its difficulty level ([UI] UIType).
class tRecordPlayer : public tFrontEndPlayer {
public:
    int32_t mGetUIType() override { return static_cast<int32_t>(ProgramPlayer().GetDifficultyLevel()); }
    void mSetUIType(int32_t type) override { ProgramPlayer().SetDifficultyLevel(static_cast<uint32_t>(type)); }
    void mSetPlayMode(int32_t mode) override { ProgramPlayer().SetPlayMode(static_cast<uint32_t>(mode)); }
    void mSetApplySavedShipStates(bool apply) override { ProgramPlayer().SetApplySnapshots(apply); }
    void mSetShipId(int32_t id, int32_t shipIndex) override
    {
        ProgramPlayer().SetShipID(id, static_cast<uint32_t>(shipIndex));
    }
    int32_t mGetRace() override { return static_cast<int32_t>(ProgramPlayer().GetRace()); }
    void mSetRace(int32_t race) override { ProgramPlayer().SetRace(static_cast<uint32_t>(race)); }
    // The record keeps no academy scores yet: every exercise is unplayed.
    int32_t mGetAcademyScore(int32_t, int32_t) override { return 0; }
    std::string mGetName() override
    {
        const tString name = ProgramPlayer().GetPlayerName();
        // A name without characters gives a null pointer, which must not be used to build a
        // std::string, so it becomes an empty text.
        return name.mGetChars() != nullptr ? name.mGetChars() : "";
    }
    void mSetName(const std::string& name) override { ProgramPlayer().SetPlayerName(tString(name.c_str())); }
};

// The program's game session keeps the mode word and the entity manager hands out the
// local block's ids; the network control opens the local game on the process's null
// connection and lists the session's players; the battle set-up sends the map selection.
class tNetSession : public tFrontEndSession {
public:
    void mSetModeWord(int32_t mode) override { GameSession().SetGameMode(static_cast<uint32_t>(mode)); }
    // Opens the local game in a fixed order: transport, connection, session, and only then the
    // entity ids. A failure returns false before the entity manager is touched.
    bool mStartLocalSession() override
    {
        tNetControl& net = NetControl();
        // A transport that is already set is kept; the process's own is only filled in when there
        // is none.
        if (net.mTransport() == nullptr) {
            net.mSetTransport(&ProcessTransport());
        }
        net.mConnect();
        // The session is opened only if the null connection could be selected, since the second
        // call is skipped when the first fails.
        if (!net.mSelectConnection(kNetConnectionNull) || !net.mOpenSession()) {
            return false;
        }
        // The player id is read after the session has opened and is set before the host block is
        // claimed.
        EntityMgr().SetPlayer(net.GetLocalPlayerId());
        EntityMgr().ClaimHostBlock();
        return true;
    }
    std::vector<uint32_t> mFlaggedPlayers() override
    {
        std::vector<uint32_t> players;
        // Despite its name, GetPlayerCount returns the first entry of a linked list, or null when
        // there are no players.
        for (const tNetPlayerEntry* entry = NetControl().GetPlayerCount(); entry != nullptr; entry = entry->mNext()) {
            // Entries whose flag is zero are passed over, so the result can be shorter than the
            // player list, or empty.
            if (entry->fParticipant != 0) {
                players.push_back(static_cast<uint32_t>(entry->fPlayerId));
            }
        }
        return players;
    }
    // The map is the mission's image, the mission the map's name.
    void mSendSelectMap(uint32_t player, const char* map, const char* mission) override
    {
        // The player comes first in this interface but last in the call, and null texts are sent
        // as empty ones.
        ProgramBattleSetUp().SendSelectMap(map != nullptr ? map : "", mission != nullptr ? mission : "",
                                           static_cast<int32_t>(player));
    }
    // False without a lobby program's settings, as here.
    bool mConnectFromLobby() override { return NetControl().mConnectFromLobby(); }
    bool mIsHost() override { return NetControl().mIsHost(); }
    int32_t mNextFreeEntityId() override { return EntityMgr().NextFreeID(); }
    void mTakeLocalPlayer(bool host) override
    {
        // The id comes from the front-end control, so a replacement set with SetFrontEndNetControl
        // is the one asked. A player who is not the host gives up the host role instead of
        // claiming the block.
        EntityMgr().SetPlayer(FrontEndNetControl().GetLocalPlayerId());
        if (host)
            EntityMgr().ClaimHostBlock();
        else
            EntityMgr().ClearHost();
    }
};

// The script debug settings read from the program's VQX.INI.
class tIniReader : public tDebugScriptSettings::tReader {
public:
    int32_t GetInt(const char* section, const char* key, int32_t defaultValue) override
    {
        return GetINIMgr()->mGetSigned(section, key, defaultValue);
    }
    std::string GetString(const char* section, const char* key, const std::string& defaultValue) override
    {
        // The buffer starts zeroed and one byte less than its size is passed on, so a value of up
        // to 259 characters still ends in a zero.
        char buffer[260] = {};
        GetINIMgr()->mGetString(section, key, defaultValue.c_str(), buffer, sizeof buffer - 1);
        return buffer;
    }
};

tDebugScriptSettings& DebugScripts()
{
    // The static reader lives until the program ends, so the pointer handed over stays valid. It
    // is set before the instance is fetched, and again on each call.
    static tIniReader sReader;
    tDebugScriptSettings::SetReader(&sReader);
    return *tDebugScriptSettings::Instance();
}

// The version is the game information's; the start-up switches are the script debug
// settings of the program's VQX.INI; the ship list and the mission catalogue are the
// program's mission-script manager's.
class tIniGame : public tFrontEndGame {
public:
    std::string mGetVersionString() override { return tGameInfo::GetVersionString(); }
    bool mIsAutoRun() override { return DebugScripts().IsAutoRun(); }
    bool mIsMultiPlayer() override { return DebugScripts().IsMultiPlayer(); }
    void mLoadMissionScriptShipList() override { ProgramScriptManager().EnsureShipList(); }
    void mLoadMissionList() override { ProgramScriptManager().Catalogue().RefreshCatalogue(); }
    std::vector<tFrontEndMission> mMissionsFor(int32_t race, int32_t type) override
    {
        std::vector<tFrontEndMission> missions;
        tMissionCatalogue& catalogue = ProgramScriptManager().Catalogue();
        const tMissionCatalogueEntry* entry = nullptr;
        // Each entry found is the starting point for the next search; null begins at the front and
        // null coming back ends the loop. This call takes race before type, while SelectForRace
        // below takes type first. Both are plain integers, so the compiler would not notice a
        // swap.
        while ((entry = catalogue.SelectNextForRace(race, type, entry)) != nullptr)
            missions.push_back(Copy(*entry));
        return missions;
    }
    std::optional<tFrontEndMission> mSelectMission(int32_t type, int32_t race, int32_t key) override
    {
        const tMissionCatalogueEntry* entry = ProgramScriptManager().Catalogue().SelectForRace(type, race, key);
        // No match is an ordinary result, reported as an empty optional.
        if (entry == nullptr)
            return std::nullopt;
        return Copy(*entry);
    }
    void mSetGameType(int32_t type) override { GameInfo().SetGameType(type); }
    int32_t mGetCurrentYear() override { return GameInfo().GetDifficultyYear(); }
    int32_t mStartGame(const std::string& name, bool lockAgain, int32_t missionType) override
    {
        return SetupScript().StartLocalGame(name.c_str(), lockAgain, missionType);
    }
    // The plug-in is opened and its entry looked up, then let go (the catalogue keeps
    // its own opening while the mission runs).
    bool mMissionLoads(const std::string& name, int32_t missionType) override
    {
        tMissionCatalogue& catalogue = ProgramScriptManager().Catalogue();
        const std::string* file = catalogue.FindFileByTitle(name, missionType);
        // An unknown title and an entry without a file name both count as a mission that does not
        // load.
        if (file == nullptr || file->empty())
            return false;
        nPlatform::tSharedLibrary library = nPlatform::OpenSharedLibrary(catalogue.Folder() + "/" + *file);
        if (library == nullptr)
            return false;
        // The answer is kept as a bool before the library is closed, because the symbol's address
        // means nothing afterwards.
        const bool entry = nPlatform::FindSharedSymbol(library, kScriptEntryName) != nullptr;
        nPlatform::CloseSharedLibrary(library);
        return entry;
    }
    std::optional<tFrontEndMission> mFindMissionByHash(uint16_t id) override
    {
        tMissionCatalogue& catalogue = ProgramScriptManager().Catalogue();
        // This lookup goes through the catalogue's own selection and then copies Instance(), the
        // entry whose teams mSetTeamStrengths changes. The title search below only walks the
        // entries and selects nothing.
        if (catalogue.SelectByChecksum(id) == nullptr || catalogue.Instance() == nullptr)
            return std::nullopt;
        return Copy(*catalogue.Instance());
    }
    std::optional<tFrontEndMission> mFindMissionByTitle(const std::string& title, int32_t type) override
    {
        // Title and type must both match exactly, and the first such entry wins.
        for (const auto& entry : ProgramScriptManager().Catalogue().Entries())
            if (entry->fTitle == title && entry->fMissionType == type)
                return Copy(*entry);
        return std::nullopt;
    }
    void mSetTeamStrengths(const tStrength& strength) override
    {
        // Writes to the catalogue's entry itself, not to a copy handed to a screen. Without a
        // current entry nothing happens; otherwise all its teams get the same strength, and a null
        // team is skipped.
        tMissionCatalogueEntry* selected = ProgramScriptManager().Catalogue().Instance();
        if (selected == nullptr)
            return;
        for (int32_t i = 0; i < selected->GetTeamCount(); ++i)
            if (tTeamSpec* team = selected->GetTeam(i))
                team->fStrength = strength;
    }
    std::string mGetMultiGameName() override { return DebugScripts().GetMultiGameName(); }
    std::optional<tFrontEndScenario> mFindScenario(uint16_t id) override
    {
        for (const auto& entry : ProgramScriptManager().Catalogue().Entries()) {
            // The first entry with this checksum is used, and later ones with the same value are
            // not looked at.
            if (entry->fFileChecksum != id)
                continue;
            tFrontEndScenario scenario;
            scenario.fTitle = entry->fTitle;
            for (const tMissionMapDescription& map : entry->fMaps)
                scenario.fMaps.push_back(map.fName);
            // Holds the same maps in the same order as the names collected above, so one index
            // fits both lists.
            scenario.fMapDescriptions = entry->fMaps;
            return scenario;
        }
        return std::nullopt;
    }
    bool mModelLoads(const std::string& fileName) override
    {
        // The model exists only for this test load and is destroyed on return; the caller learns
        // just whether the file could be read.
        t3DVisual_Model model;
        return model.mLoadFile(fileName.c_str());
    }

private:
    // The title is the name and the third text the description; the search key orders
    // the missions too. The catalogue keeps no scores.
    static tFrontEndMission Copy(const tMissionDescription& entry)
    {
        tFrontEndMission mission;
        mission.fName = entry.fTitle;
        mission.fDescription = entry.fThirdText;
        mission.fRaceMask = entry.fRaceMask;
        mission.fType = entry.fMissionType;
        // One catalogue word fills both the key and the sort key, so missions are ordered by the
        // same number that identifies them in a selection.
        mission.fKey = entry.fEightWords[4];
        mission.fSortKey = entry.fEightWords[4];
        mission.fScriptName = entry.fFileName;
        mission.fMaps = entry.fMaps;
        // Clears the text pointer in the copied maps only; the catalogue's entry is const here and
        // keeps its own.
        for (tMissionMapDescription& map : mission.fMaps)
            map.fTextLines = nullptr;
        mission.fShipsPerPlayer = nScriptApi::ShipsPerPlayer(entry);
        mission.fMaxPlayers = nScriptApi::MaxPlayers(entry);
        mission.fMissionFlags = nScriptApi::MissionFlags(entry);
        return mission;
    }
};

// Holds one implementation per interface. The pointer starts at the default and a null sets it
// back there, so it is never null itself. A replacement is not owned: whoever sets it must keep it
// alive until it is replaced or reset.
template <class tInterface, class tDefault>
struct tSlot {
    static inline tDefault fDefault;
    static inline tInterface* fCurrent = &fDefault;
    static void Set(tInterface* value) { fCurrent = value ? value : &fDefault; }
};

using tPlayerSlot = tSlot<tFrontEndPlayer, tRecordPlayer>;
using tSessionSlot = tSlot<tFrontEndSession, tNetSession>;
using tGameSlot = tSlot<tFrontEndGame, tIniGame>;

// Null means the program's own network control is used.
tNetControl* gTestNetControl = nullptr;

}  // namespace

// An implementation that keeps no name reports an empty one, and the setter below ignores what it
// is given.
std::string tFrontEndPlayer::mGetName()
{
    return {};
}

void tFrontEndPlayer::mSetName(const std::string&) {}

tNetControl& FrontEndNetControl()
{
    // A replacement is returned just as it is; only the program's own control is given the process
    // transport when it has none.
    if (gTestNetControl != nullptr)
        return *gTestNetControl;
    tNetControl& net = NetControl();
    if (net.mTransport() == nullptr)
        net.mSetTransport(&ProcessTransport());
    return net;
}

// Passing null brings back the program's control. The pointer is not owned, so it must be reset
// before the object goes away.
void SetFrontEndNetControl(tNetControl* net)
{
    gTestNetControl = net;
}

// A session that does not override this leaves the entity manager's player and host block
// unchanged.
void tFrontEndSession::mTakeLocalPlayer(bool) {}

// The lookups that are not overridden find nothing, so callers must handle an empty optional.
std::optional<tFrontEndScenario> tFrontEndGame::mFindScenario(uint16_t)
{
    return std::nullopt;
}

// Answers yes, unlike the lookups: an implementation that cannot check a mission does not hold it
// back. The model check below does the same.
bool tFrontEndGame::mMissionLoads(const std::string&, int32_t)
{
    return true;
}

bool tFrontEndGame::mModelLoads(const std::string&)
{
    return true;
}

std::optional<tFrontEndMission> tFrontEndGame::mFindMissionByHash(uint16_t)
{
    return std::nullopt;
}

std::optional<tFrontEndMission> tFrontEndGame::mFindMissionByTitle(const std::string&, int32_t)
{
    return std::nullopt;
}

// Without an override the strengths are dropped silently.
void tFrontEndGame::mSetTeamStrengths(const tStrength&) {}

std::string tFrontEndGame::mGetMultiGameName()
{
    return {};
}

// Fetch the reference afresh for each use; one kept across SetFrontEndPlayer would still point to
// the earlier implementation. The session and game accessors below behave the same way.
tFrontEndPlayer& FrontEndPlayer()
{
    return *tPlayerSlot::fCurrent;
}
void SetFrontEndPlayer(tFrontEndPlayer* player)
{
    tPlayerSlot::Set(player);
}
tFrontEndSession& FrontEndSession()
{
    return *tSessionSlot::fCurrent;
}
void SetFrontEndSession(tFrontEndSession* session)
{
    tSessionSlot::Set(session);
}
tFrontEndGame& FrontEndGame()
{
    return *tGameSlot::fCurrent;
}
// Null restores the default game, as with the other two setters.
void SetFrontEndGame(tFrontEndGame* game)
{
    tGameSlot::Set(game);
}
