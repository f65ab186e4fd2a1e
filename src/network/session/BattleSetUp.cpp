/*
 * Carries a battle from the chosen map to a fleet and team descriptions queued on the network, and
 * takes it down again. A select-map body goes through ApplySelectMap and a create-mission-map body
 * through CreateMissionMap; both load a map into the game info, then call SetUpBattle and ask for
 * a clock resync. Ships are not made here directly: CreateFleetShip queues a message for each. The
 * parts hold the shared state, and many of their pointers and callbacks may be null and are tested
 * before use, while the network and the entity manager are used unchecked.
 */
#include "network/session/BattleSetUp.h"

#include "Vantor/Base/String/Cp1252.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "entity/teams/Team.h"
#include "entity/teams/TeamMgr.h"
#include "entity/tractor/TractorGroupMgr.h"
#include "fx/Nebula.h"
#include "missions/GameInfo.h"
#include "missions/MissionScriptMgr.h"
#include "missions/records/MissionDescription.h"
#include "network/GameClock.h"
#include "network/NetControl.h"
#include "network/VQXPlayer.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"
#include "network/session/GameSession.h"
#include "network/session/SessionAIWorld.h"
#include "shipsys/set/CreateShipMessage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace {

constexpr int32_t kNoEntity = -1;
constexpr double kNoDelay = 0.0;
// Delay of the map message to a drop-in player; the ship messages queued before it use kNoDelay.
constexpr double kDropInMapDelay = 100.0;
constexpr float kFormationStep = 25.0f;
// Sent as an AI team's race when the parts have no race callback.
constexpr int32_t kNoTeamRace = -2;

// Any result but kNetStreamRefused counts as read. Callers drop the whole frame on false, before
// any state has changed.
template <class T>
bool ReadSetUpBody(const tNetFrame& frame, T& body)
{
    return tNetMsg::mStreamIn(body, frame.fBody.data(), frame.fBody.size()) != kNetStreamRefused;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    // The size test comes before text[i], so a text shorter than the prefix fails. The casts
    // matter because tolower is undefined for negative char values other than EOF.
    for (std::size_t i = 0; prefix[i] != '\0'; ++i)
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// A mission type whose battle empties the local fleet once the mission map is made.
bool EmptiesFleet(int32_t type)
{
    return type == 0 || type == 1 || type == 4;
}

}  // namespace

tBattleSetUp::tBattleSetUp(tBattleSetUpParts parts) : fParts(std::move(parts))
{
    // Reads the member, since the parameter has been moved from. Without a game info there is no
    // AI world and AIWorld returns null.
    if (fParts.fGameInfo != nullptr)
        fAIWorld = std::make_unique<tSessionAIWorld>(*fParts.fGameInfo, fParts.fPlayer, fParts.fScripts);
}

const tMissionMap* tBattleSetUp::MissionMap() const
{
    return fParts.fGameInfo != nullptr ? fParts.fGameInfo->GetMissionMap() : nullptr;
}

const nAI::tAIWorld* tBattleSetUp::AIWorld() const
{
    return fAIWorld.get();
}

// Defaulted in this file, where the types behind the owned pointers are included in full, as
// deleting through a unique_ptr requires.
tBattleSetUp::~tBattleSetUp() = default;

// Grades a map by its cell count n: below 256 the answer is 6, from there it is one more than the
// times n / 256 can be halved before reaching 1. So 256 gives 1, 512 gives 2, and 10000 gives 6,
// as 10000 >> 8 is 39, which goes 19, 9, 4, 2, 1 in five halvings.
int32_t tBattleSetUp::PacketMultiplierFor(uint32_t n)
{
    if (n < 256)
        return 6;
    int32_t halvings = 0;
    for (uint32_t rest = n >> 8; rest > 1; rest >>= 1)
        ++halvings;
    return halvings + 1;
}

// Turns an image name into a path inside the data tree, or returns false and leaves path as it
// was. A bare name is put into kMapFolder; a name with a slash must itself begin with kDataFolder,
// in upper or lower case, and go on beyond it.
bool tBattleSetUp::MapImagePath(const std::string& name, std::string& path)
{
    // A null inside the name would end it early for C string calls, so the text checked could
    // differ from the text used.
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    std::string forward = name;
    // Done before the checks, so that they have one separator to look for.
    std::replace(forward.begin(), forward.end(), '\\', '/');
    // An absolute path, a drive or a way up leaves the data tree.
    if (forward.front() == '/' || forward.find(':') != std::string::npos)
        return false;
    // Takes the parts between slashes one by one and refuses a part that is exactly "..": "a/../b"
    // fails, "a..b" passes. For the last part find returns npos, which min cuts to the size, so
    // start ends up past the size and the loop stops.
    std::size_t start = 0;
    while (start <= forward.size()) {
        const std::size_t end = std::min(forward.find('/', start), forward.size());
        if (forward.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    if (forward.find('/') == std::string::npos) {
        path = std::string(kMapFolder) + forward;
        return true;
    }
    if (!StartsWithNoCase(forward, kDataFolder) || forward.size() == std::char_traits<char>::length(kDataFolder))
        return false;
    path = forward;
    return true;
}

void tBattleSetUp::mReport(const std::string& line)
{
    if (fParts.fSeams.fReport)
        fParts.fSeams.fReport(line);
}

tNetMsgQueue& tBattleSetUp::Queue()
{
    return *fParts.fNet;
}

bool tBattleSetUp::IsHost()
{
    return fParts.fNet->mLocalPlayer() == fParts.fNet->mHostPlayer();
}

int32_t tBattleSetUp::mMissionType()
{
    // The callback goes before the script catalogue; with neither, the type is kNoMission.
    // SelectedDescription chooses in the same order and falls back to null.
    if (fParts.fMissionType)
        return fParts.fMissionType();
    return fParts.fScripts != nullptr ? fParts.fScripts->Catalogue().GetMissionType() : tMissionCatalogue::kNoMission;
}

const tMissionDescription* tBattleSetUp::SelectedDescription()
{
    if (fParts.fDescription)
        return fParts.fDescription();
    return fParts.fScripts != nullptr ? fParts.fScripts->TeamHost().SelectedDescription() : nullptr;
}

bool tBattleSetUp::NebulaOn()
{
    return gNebula->mIsEnabled();
}

void tBattleSetUp::SetNebula(bool on)
{
    gNebula->mSetEnabled(on);
}

bool tBattleSetUp::FindShipClass(const std::string& className, tShipSpecs& spec, std::string& shipName)
{
    // Managers given in the parts take the place of the process-wide ones. An empty or unknown
    // class returns before a name is picked, so shipName stays unchanged.
    const tShipSpecManager& ships = fParts.fShips != nullptr ? *fParts.fShips : ShipSpecManager();
    if (className.empty() || !ships.FindSpec(className.c_str(), spec))
        return false;
    tEntityNameManager& names = fParts.fNames != nullptr ? *fParts.fNames : EntityNameManager();
    shipName = StringToCp1252(names.PickName(className.c_str()));
    return true;
}

// Climbs the connection steps from wherever the session stands. The state is read again before
// each step because the step before may have moved it: 0 connects, the initialised state selects
// the null connection, and a state with the connection bit opens the session.
void tBattleSetUp::PrepareBattle()
{
    const tBattleSetUpSeams& seams = fParts.fSeams;
    if (seams.fClearFilmView)
        seams.fClearFilmView();
    SetUpBattle();
    tNetControl& net = *fParts.fNet;
    if (net.GetSessionState() == 0)
        net.mConnect();
    if (net.GetSessionState() == tNetControl::kStateInitialised)
        net.mSelectConnection(kNetConnectionNull);
    if ((net.GetSessionState() & tNetControl::kStateConnection) != 0 && net.mOpenSession()) {
        // Reached only when the session opened; otherwise the entity manager keeps its former
        // player and claims no block.
        fParts.fEntities->SetPlayer(net.GetLocalPlayerId());
        fParts.fEntities->ClaimHostBlock();
    }
}

// Safe to repeat within one battle: the window layout, clock speed, space model and background are
// applied each time, the tractor links and volumes just the first time.
void tBattleSetUp::SetUpBattle()
{
    const tBattleSetUpSeams& seams = fParts.fSeams;
    // These sizes stand when no window callback is set. They put the two text boxes at {240, 70,
    // 630, 300} and {410, 250, 630, 450}.
    int32_t width = 640;
    int32_t height = 480;
    if (seams.fWindowSize)
        seams.fWindowSize(width, height);
    if (seams.fPlaceTextBox) {
        seams.fPlaceTextBox(true, {240, 70, width - 10, 300});
        seams.fPlaceTextBox(false, {width - 230, height - 230, width - 10, height - 30});
    }
    if (fParts.fClock != nullptr)
        fParts.fClock->SetMultiplier(1.0f);
    // The links double as the mark that this battle is set up. TearDownBattle resets them, which
    // lets the next battle run this block again.
    if (!fTractorLinks) {
        fTractorLinks = std::make_unique<tTractorGroupMgr>(*fParts.fEntities);
        // A world whose links another part keeps is left to it.
        if (fParts.fEntities->Services().fTractorClumps == nullptr)
            fTractorLinks->Bind();
        if (seams.fClearAIBattleFlag)
            seams.fClearAIBattleFlag();
        const auto setting = [&seams](const char* key, int32_t fallback) {
            // Without a sound callback the fallbacks apply: 100 for the global volume, 50 for
            // music and voice.
            return seams.fSoundSetting ? seams.fSoundSetting(key, fallback) : fallback;
        };
        const int32_t global = setting("GlobalVolume", 100);
        const int32_t music = setting("MusicVolume", 50);
        const int32_t voice = setting("VoiceVolume", 50);
        if (seams.fSetVolumes)
            seams.fSetVolumes(global, music, voice);
    }
    if (seams.fLoadSpaceModel)
        seams.fLoadSpaceModel();
    const bool campaign = fParts.fGameInfo != nullptr && fParts.fGameInfo->IsCampaignGame();
    // The preset is 0 outside a campaign, and also in one without the preset callback.
    const int32_t preset = campaign && seams.fCampaignPreset ? seams.fCampaignPreset() : 0;
    if (seams.fSetBackgroundPreset)
        seams.fSetBackgroundPreset(preset);
}

void tBattleSetUp::TearDownBattle()
{
    // The report is written before the teams end the battle. With no team manager both steps are
    // skipped, but the links are dropped either way.
    tTeamMgr* teams = fParts.fTeams ? fParts.fTeams() : nullptr;
    if (teams != nullptr) {
        if (fParts.fSeams.fWriteBattleReport)
            fParts.fSeams.fWriteBattleReport();
        teams->EndBattle();
    }
    fTractorLinks.reset();
}

void tBattleSetUp::SendSelectMap(const std::string& image, const std::string& map, int32_t player)
{
    tNetMsg_kSelectMap message;
    // Players count from 1 and the index from 0: player 1 is sent index 0, which LoadSelectedMap
    // treats as the host.
    message.fPlayerIndex = static_cast<int16_t>(player - 1);
    message.fImageName = tString(image.c_str());
    message.fMapName = tString(map.c_str());
    fParts.fNet->QueueMsgToPlayer(player, message, tNetMsgId::kSelectMap, kNoEntity, kNoDelay);
}

void tBattleSetUp::ApplySelectMap(const tNetFrame& frame)
{
    tNetMsg_kSelectMap message;
    if (!ReadSetUpBody(frame, message))
        return;
    // The map comes before the fleet because loading it sets the player's start position, which
    // CreateFleetShip reads for each ship.
    LoadSelectedMap(StringToCp1252(message.fImageName), StringToCp1252(message.fMapName), message.fPlayerIndex);
    CreateLocalFleet();
    SetUpBattle();
    fParts.fNet->mRequestClockResync();
    if (fParts.fSession != nullptr)
        fParts.fSession->ClearStartReceived();
    if (fParts.fSeams.fPushState)
        fParts.fSeams.fPushState("tactical");
}

// Returns a handle in every case, so the caller can install it without a null test. An empty image
// is no refusal: it gives a handle without a path and leaves refused false. An image that
// MapImagePath rejects gives the same kind of handle, but with a report and refused set, which
// tells the caller not to load.
std::unique_ptr<tMissionHandle> tBattleSetUp::mHandleFor(const std::string& image, bool& refused)
{
    refused = false;
    if (image.empty())
        return std::make_unique<tMissionHandle>(*this);
    std::string path;
    if (!MapImagePath(image, path)) {
        mReport("Unable to open mission file: " + image + " lies outside the data tree");
        refused = true;
        return std::make_unique<tMissionHandle>(*this);
    }
    return std::make_unique<tMissionHandle>(*this, path);
}

void tBattleSetUp::mLoadMap(tMissionHandle& handle, const std::string& map)
{
    // A mission file error is reported and ends here, so callers go on with whatever the handle
    // holds. Exceptions of other types pass through.
    try {
        handle.Load(map);
    } catch (const tMissionFileError& error) {
        mReport(std::string(error.what()) + ": " + handle.Data().ImageName());
    }
}

void tBattleSetUp::LoadSelectedMap(const std::string& image, const std::string& map, int32_t index)
{
    tGameInfo& info = *fParts.fGameInfo;
    info.ClearMission();
    bool refused = false;
    info.SetMission(mHandleFor(image, refused));
    tMissionHandle& handle = *info.GetMission();
    // The index from the message decides who is host here, whereas LoadMissionForMap asks IsHost.
    if (index == 0)
        handle.SetHost();
    // A refused image leaves the handle's empty map.
    if (!refused)
        mLoadMap(handle, map);
    // An index outside 0 to kTeams - 1 has no team start to look up, so the player's start
    // position stays as it was.
    if (fParts.fPlayer == nullptr || index < 0 || index >= kTeams)
        return;
    bool placed = false;
    const tVector3 start = handle.Map()->GetTeamStart(index, placed);
    fParts.fPlayer->SetStartPos(start);
}

void tBattleSetUp::CreateLocalFleet()
{
    tVQXPlayer* player = fParts.fPlayer;
    if (player == nullptr)
        return;
    tEntityMgr& entities = *fParts.fEntities;
    entities.SetPlayersShip(player->GetShipID(0));
    // Fleet slots from kMaxFleet on get no ship.
    const uint32_t count = std::min<uint32_t>(player->GetNumOfShips(), kMaxFleet);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = player->GetShipID(i);
        // Id 0 marks a slot that has no entity id yet. The new one is stored back, so later users
        // of the slot name the same ship.
        if (id == 0) {
            id = entities.NextFreeID();
            player->SetShipID(id, i);
        }
        const char* className = player->GetShipClassName(i);
        // A missing class name becomes empty text, which FindShipClass refuses, so nothing is
        // queued for that slot.
        CreateFleetShip(className != nullptr ? className : "", id, player->GetPlayerTeam(), static_cast<int32_t>(i));
    }
}

// Gives a player who has no ship the one of slot 0: an entity that still exists is taken over,
// otherwise a new ship is queued. True means one of the two happened; false also covers a player
// who already has a ship or whose fleet is empty.
bool tBattleSetUp::CreatePlayerShip()
{
    tVQXPlayer* player = fParts.fPlayer;
    tEntityMgr& entities = *fParts.fEntities;
    if (player == nullptr || entities.GetPlayerShip() != nullptr || player->GetNumOfShips() == 0)
        return false;
    const int32_t flying = player->GetShipID(0);
    if (flying != 0 && entities.GetShip(flying) != nullptr)
        return entities.SetPlayersShip(flying);
    // Asked for already: the ship is on its way.
    if (flying != 0 && entities.GetPlayerShipID() == flying)
        return false;
    // A gone ship's id is not taken again: its last messages may still be on their way.
    const int32_t id = entities.NextFreeID();
    const char* className = player->GetShipClassName(0);
    // The slot and the player's ship change only after the message is queued, so on failure the
    // old ids stay and a later call can try again. A negative id counts as none being free.
    if (id < 0 || className == nullptr || !CreateFleetShip(className, id, player->GetPlayerTeam(), 0))
        return false;
    player->SetShipID(id, 0);
    entities.SetPlayersShip(id);
    return true;
}

// Fills a create message for one fleet slot and queues it; the entity does not exist yet when this
// returns true. False means the class was not found or the message could not be queued.
bool tBattleSetUp::CreateFleetShip(const std::string& className, int32_t id, int32_t owner, int32_t index)
{
    tShipSpecs spec;
    std::string name;
    if (!FindShipClass(className, spec, name))
        return false;
    tNetMsg_kCreateShipFromSpec message;
    if (fParts.fPlayer != nullptr)
        fParts.fPlayer->GetStartPos(message.fPosition);
    message.fEntityID = id;
    message.fTeam = owner;
    // The campaign ship record the slot was set up from becomes the ship's session slot.
    if (fParts.fPlayer != nullptr && index >= 0)
        message.fFactoryValue = fParts.fPlayer->GetShipRecordID(static_cast<uint32_t>(index));
    // Cut to kNameSize - 1 characters, which leaves room for the closing null.
    name.resize(std::min<std::size_t>(name.size(), tNetMsg_kCreateShipFromSpec::kNameSize - 1));
    const char* team = fParts.fGameInfo != nullptr ? fParts.fGameInfo->FindTeamNameOfPlayer(name.c_str()) : nullptr;
    message.fSecondName = tString(team != nullptr ? team : "");
    float dx = 0;
    float dy = 0;
    // Ship 0 stays on the start position, and ships 1 and 2 stand 25 to either side of it and 25
    // further in y. From index 3 the offsets grow with the index: 3 gives -45 and 75, 4 gives -60
    // and 100.
    if (index == 1) {
        dx = kFormationStep, dy = kFormationStep;
    } else if (index == 2) {
        dx = -kFormationStep, dy = kFormationStep;
    } else if (index >= 3) {
        dx = -15.0f * static_cast<float>(index), dy = kFormationStep * static_cast<float>(index);
    }
    message.fPosition = tVector3(message.fPosition.fX + dx, message.fPosition.fY + dy, message.fPosition.fZ);
    // Just the two wing ships, 1 and 2, are flagged; slot 0 and the slots from 3 on are not.
    message.fAIFlag = index == 1 || index == 2 ? 1 : 0;
    return QueueCreateShip(*fParts.fNet, message, name.c_str(), spec);
}

// Marks the teams of the participants as human, then queues the message that makes each receiver
// run CreateMissionMap. The marks matter later, when AnnounceAITeams passes over human teams.
void tBattleSetUp::StartSetupMission(const std::string& map)
{
    tNetControl& net = *fParts.fNet;
    tNetControl::tSessionParams params;
    net.GetCurrentSessionParams(params);
    // GetPlayerCount hands back the first entry of a linked list here, not a number.
    for (const tNetPlayerEntry* entry = net.GetPlayerCount(); entry != nullptr; entry = entry->mNext())
        if (entry->fParticipant != 0 && fParts.fScripts != nullptr && entry->fTeam >= 0 && entry->fTeam < kTeams)
            fParts.fScripts->SetTeamHuman(entry->fTeam, entry->fPlayerId);
    int32_t image = params.fMapIndex;
    const int32_t type = mMissionType();
    // For mission types 0 and 1 the callback, when set, supplies the map index in place of the
    // session's.
    if ((type == 0 || type == 1) && fParts.fSeams.fCampaignReady)
        image = fParts.fSeams.fCampaignReady();
    tNetMsg_kSelectMap message;
    const tMissionDescription* description = SelectedDescription();
    // An index outside the description's map list leaves the image name as the message was built
    // with.
    if (description != nullptr && image >= 0 && static_cast<std::size_t>(image) < description->fMaps.size())
        message.fImageName = tString(description->fMaps[static_cast<std::size_t>(image)].fName.c_str());
    message.fMapName = tString(map.c_str());
    // The select-map body travels under another id; CreateMissionMap decodes it with the same
    // class.
    net.QueueMsg(message, tNetMsgId::kCreateMissionMap, kNoEntity, kNoDelay);
}

// Uses a handle without an image path and passes the given name to Load as the map, unlike
// LoadSelectedMap, which gives the image to the handle.
void tBattleSetUp::LoadMissionForMap(const std::string& image)
{
    tGameInfo& info = *fParts.fGameInfo;
    info.ClearMission();
    info.SetMission(std::make_unique<tMissionHandle>(*this));
    tMissionHandle& handle = *info.GetMission();
    if (IsHost())
        handle.SetHost();
    mLoadMap(handle, image);
    // Runs even after a failed load, since mLoadMap swallows mission file errors; deferred ship
    // creation would otherwise stay on.
    if (fParts.fSession != nullptr)
        fParts.fSession->SetDeferShipCreation(false);
}

// The two roles differ in order: the host loads the map and then resets the script, the others
// reset the script, may start a recording, and load last. From SetUpBattle on both take the same
// path.
void tBattleSetUp::CreateMissionMap(const tNetFrame& frame, uint32_t sender)
{
    tNetMsg_kSelectMap message;
    if (!ReadSetUpBody(frame, message))
        return;
    tNetControl& net = *fParts.fNet;
    const tBattleSetUpSeams& seams = fParts.fSeams;
    const bool host = IsHost();
    const std::string image = StringToCp1252(message.fImageName);
    if (host) {
        // The reset starts the mission, whose script places its ships on the map at
        // once: the host has the map loaded first.
        LoadMissionForMap(image);
        if (seams.fResetSetupScript)
            seams.fResetSetupScript(false, 1);
    } else {
        if (fParts.fSession != nullptr)
            fParts.fSession->SetDeferShipCreation(false);
        if (fParts.fPlayer != nullptr && seams.fCurrentState && seams.fCurrentState() == "MultiplayerLobby") {
            // In the lobby state the slots get consecutive ids from the next free one: if that is
            // 3584, slots 0, 1 and 2 get 3584, 3585 and 3586. A negative id leaves the slots
            // unchanged.
            const int32_t next = fParts.fEntities->NextFreeID();
            for (uint32_t i = 0; i < fParts.fPlayer->GetNumOfShips() && next >= 0; ++i)
                fParts.fPlayer->SetShipID(next + static_cast<int32_t>(i), i);
        }
        if (seams.fResetSetupScript)
            seams.fResetSetupScript(false, 0);
        const tMissionDescription* description = SelectedDescription();
        const std::string title = description != nullptr ? description->fTitle : std::string();
        if (net.mStartAutoRecording(title.c_str(), "DefaultMap", static_cast<uint32_t>(mMissionType()))) {
            // This frame ran before the recording began: it opens the film.
            std::array<uint8_t, kNetMinFrame + 2> head{};
            // Writes the header alone, then skips the two bytes of the length word and appends the
            // received body, so the recorded frame is header and body without a length.
            NetWriteFrame(frame.fHeader, nullptr, nullptr, head);
            std::vector<uint8_t> bytes(head.begin() + 2, head.end());
            bytes.insert(bytes.end(), frame.fBody.begin(), frame.fBody.end());
            net.mBeginDispatch();
            net.mRecordDispatched(bytes.data(), static_cast<uint32_t>(bytes.size()), sender);
        }
        LoadMissionForMap(image);
    }
    SetUpBattle();
    net.mRequestClockResync();
    const tMissionMap* map = fParts.fGameInfo->GetMissionMap();
    // No map counts as 0 cells, for which PacketMultiplierFor gives 6.
    const uint32_t cells = map != nullptr ? static_cast<uint32_t>(map->Width() * map->Height()) : 0;
    net.SetPacketMultiplier(static_cast<uint8_t>(std::min(PacketMultiplierFor(cells), 255)));
    // Must come before the fleet is emptied below, because it describes each ship still in the
    // player's slots.
    mQueueTeamDescriptions();
    if (fParts.fPlayer != nullptr) {
        if (EmptiesFleet(mMissionType())) {
            fParts.fPlayer->SetNumOfShips(0);
            fParts.fPlayer->ClearFleetSnapshots();
        }
        tNetMsg_kTeamReady ready;
        ready.fTeam = fParts.fPlayer->GetPlayerTeam();
        // Goes to the host's player alone, queued after the team and ship descriptions.
        net.QueueMsgToPlayer(net.GetHostPlayerId(), ready, tNetMsgId::kTeamReady, kNoEntity, kNoDelay);
    }
    if (seams.fPushState)
        seams.fPushState("tactical");
    if (seams.fDropStackedState)
        seams.fDropStackedState();
}

// Queues the AI teams first when this is the host, then the local team, then one description for
// each of its ships, up to kMaxFleet. Without a local player just the host's AI teams are
// announced.
void tBattleSetUp::mQueueTeamDescriptions()
{
    tVQXPlayer* player = fParts.fPlayer;
    tNetControl& net = *fParts.fNet;
    tNetMsg_kTeamScriptDescription local;
    if (player != nullptr) {
        local.fFlag = 1;
        local.fTeam = player->GetPlayerTeam();
        local.fRace = static_cast<int32_t>(player->GetRace());
        const tMissionDescription* description = SelectedDescription();
        const tTeamSpec* spec = description != nullptr ? description->GetTeam(local.fTeam) : nullptr;
        local.fTeamSpec = spec != nullptr ? spec->fAnnouncedWord : 0;
        const int32_t own = spec != nullptr ? static_cast<int32_t>(spec->fSecondValue) : -1;
        const tNetPlayerEntry* entry = net.FindPlayer(player->GetPlayersNetID());
        // A spec value of -1, or no spec, means the team has none of its own; the player entry's
        // fleet value is sent then, or 0 when there is no entry.
        local.fSecondValue = own != -1 ? own : (entry != nullptr ? entry->fFleetValue2 : 0);
    }
    if (IsHost())
        AnnounceAITeams();
    else if (fParts.fSession != nullptr)
        fParts.fSession->SetDeferShipCreation(false);
    if (player == nullptr)
        return;
    net.QueueMsg(local, tNetMsgId::kTeamScriptDescription, kNoEntity, kNoDelay);
    for (uint32_t i = 0; i < std::min<uint32_t>(player->GetNumOfShips(), kMaxFleet); ++i) {
        tNetMsg_kShipScriptDescription ship;
        ship.fTeam = local.fTeam;
        const char* className = player->GetShipClassName(i);
        ship.fClassName = tString(className != nullptr ? className : "");
        // Without a script manager the class type is sent as -1.
        ship.fClassType =
            fParts.fScripts != nullptr ? fParts.fScripts->TeamHost().LookupClassType(ship.fClassName) : -1;
        ship.fShipName = player->GetShipCallName(i);
        ship.fLastWord = static_cast<int32_t>(player->GetShipSetupWord(i));
        net.QueueMsg(ship, tNetMsgId::kShipScriptDescription, kNoEntity, kNoDelay);
    }
}

void tBattleSetUp::AnnounceAITeams()
{
    const tMissionDescription* description = SelectedDescription();
    if (description == nullptr)
        return;
    for (int32_t team = 0; team < description->GetTeamCount() && team < kTeams; ++team) {
        // The local team is left out because mQueueTeamDescriptions sends it itself. Without a
        // script manager no other team counts as human.
        const bool local = fParts.fPlayer != nullptr && team == fParts.fPlayer->GetPlayerTeam();
        if (local || (fParts.fScripts != nullptr && fParts.fScripts->Team(team).fHuman))
            continue;
        const tTeamSpec* spec = description->GetTeam(team);
        tNetMsg_kTeamScriptDescription message;
        message.fFlag = 0;
        message.fTeam = team;
        message.fRace = fParts.fTeamRace ? fParts.fTeamRace(team) : kNoTeamRace;
        message.fTeamSpec = spec != nullptr ? spec->fAnnouncedWord : 0;
        message.fSecondValue = spec != nullptr ? static_cast<int32_t>(spec->fSecondValue) : 0;
        fParts.fNet->QueueMsg(message, tNetMsgId::kTeamScriptDescription, kNoEntity, kNoDelay);
    }
}

// Brings a late player up to date with the ships of the local player's team as they stand now,
// then with the mission map. Nothing is sent when the session's parameters cannot be read.
void tBattleSetUp::HandleDropInPlayer(int32_t player)
{
    tNetControl& net = *fParts.fNet;
    tNetControl::tSessionParams params;
    if (!net.GetCurrentSessionParams(params))
        return;
    tTeamMgr* teams = fParts.fTeams ? fParts.fTeams() : nullptr;
    tTeam* team =
        teams != nullptr && fParts.fPlayer != nullptr ? teams->GetTeam(fParts.fPlayer->GetPlayerTeam()) : nullptr;
    const tShipSpecManager& ships = fParts.fShips != nullptr ? *fParts.fShips : ShipSpecManager();
    if (team != nullptr) {
        for (const int32_t id : team->Members()) {
            const tEntityShip* ship = tEntityShip::Of(fParts.fEntities->GetEntity(id));
            tShipSpecs spec;
            // Members that are not ships, or whose class has no spec, are passed over and the rest
            // are still sent.
            if (ship == nullptr || !ships.FindSpec(ship->GetClassName(), spec))
                continue;
            tNetMsg_kCreateShipFromSpec message;
            message.fPosition = ship->GetPosition();
            message.fHeading = ship->GetHeading();
            message.fEntityID = id;
            message.fAIFlag = ship->IsAIControlled() ? 1 : 0;
            message.fPlayerFlag = ship->BelongsToHumanFleet() ? 1 : 0;
            message.fTeam = ship->fTeam;
            message.fScriptAssignment = ship->GetSessionSlot();
            message.fSecondName = tString(ship->GetThirdName());
            const std::string name = ship->GetInstanceName();
            // A name that leaves no room for a closing null skips the ship, where CreateFleetShip
            // would shorten it.
            if (name.size() >= sizeof message.fShipName || !WriteCreateShipSpec(message, spec))
                continue;
            std::copy(name.begin(), name.end(), message.fShipName);
            net.QueueMsgToPlayer(player, message, tNetMsgId::kCreateShipFromSpec, kNoEntity, kNoDelay);
        }
    }
    // With scenario id 0 or no script manager there is no mission file to look up, so the player
    // gets the ships alone.
    if (params.fScenarioId == 0 || fParts.fScripts == nullptr)
        return;
    const std::string* file = fParts.fScripts->Catalogue().SelectByChecksum(params.fScenarioId);
    if (file == nullptr)
        return;
    tNetMsg_kSelectMap map;
    // The image name is enough, as CreateMissionMap does not read the map name.
    map.fImageName = tString(file->c_str());
    net.QueueMsgToPlayer(player, map, tNetMsgId::kCreateMissionMap, kNoEntity, kDropInMapDelay);
}
