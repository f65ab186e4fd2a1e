/*
 * Turns a chosen mission profile into the record a match is started from, writing it into the
 * matched mission of the shared choice state. AssignCreatedAIs() has to come first when computer
 * characters were created, because a team plays only if its slot already holds a character.
 * PrepareMatchedMission() then fills the mission's fields and after that appends the playing
 * teams, adding their ship ids to the caller's list. Characters are looked up by id among the
 * prepared mission's nearby ones, so a character missing there is left out.
 */
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskPrepareMatchedMission.h"

#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskAssignTeams.h"
#include "Meta/Servers/Mission/AsynchMissionProcedures/TaskDetermineMissionList.h"
#include "Meta/Servers/Mission/MissionMatcherCtlrS.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "platform/RandomBytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

namespace nAsynchMissionProcedures {

namespace {

constexpr const char* kSessionLetters = "Metaverse";
// 62 characters, so the limit below is 4 * 62 = 248 and byte values 248 to 255 are thrown away.
// Taken modulo 62 they would make the first 8 letters more frequent than the rest.
constexpr std::string_view kPasswordAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The largest multiple of the alphabet's size that a byte holds.
constexpr uint32_t kPasswordByteLimit = 256 / kPasswordAlphabet.size() * kPasswordAlphabet.size();
constexpr int32_t kAllHexRelations = 0xFFF;
// The three terrain masks share no bit: bits 0 to 5 here, 6 to 10 for bases and 11 to 14 for
// planets. BuildLocationSpec() can therefore OR them in any order, up to 0x7FFF.
constexpr int32_t kOpenSpaceTerrain = 0x3F;
constexpr int32_t kBaseTerrain = 0x7C0;
constexpr int32_t kPlanetTerrain = 0x7800;

// Counts the bits set in both masks: 3 and 1 share one bit, 3 and 3 share two.
int32_t CommonBits(uint32_t a, uint32_t b)
{
    return std::popcount(a & b);
}

}  // namespace

std::string MakeSessionPassword()
{
    std::string password;
    std::array<uint8_t, 32> bytes{};
    // A batch of 32 bytes nearly always yields the 16 characters; the loop draws another batch
    // when too many bytes were rejected.
    while (password.size() < kSessionPasswordLength) {
        if (!nPlatform::RandomBytes(bytes.data(), bytes.size()))
            throw nException::tBaseException("the strong random source failed", QV_SOURCE_FILE, __LINE__);
        // A byte of 65 gives 65 % 62 = 3, the letter D. The length test drops the surplus bytes
        // once the password is full.
        for (uint8_t byte : bytes)
            if (byte < kPasswordByteLimit && password.size() < kSessionPasswordLength)
                password.push_back(kPasswordAlphabet[byte % kPasswordAlphabet.size()]);
    }
    bytes.fill(0);
    return password;
}

// The controller, the prepared missions and the choice are held by reference and the ship list by
// pointer, so all of them must outlive the task.
tTaskPrepareMatchedMission::tTaskPrepareMatchedMission(tMissionMatcherCtlrS& controller, tPreparedMissions& prepared,
                                                       std::vector<nDatabase::tID>* shipIDs, tChoiceState& choice)
    : fController(controller),
      fPrepared(prepared),
      fShipIDs(shipIDs),
      fChoice(choice)
{
}

tTaskPrepareMatchedMission::~tTaskPrepareMatchedMission() = default;

// The id is recorded before the team is searched, so a character whose slot index matches no team
// still counts as a participant but is placed nowhere. If two teams had the same slot index, the
// first would get the character.
void tTaskPrepareMatchedMission::AssignCreatedAIs(const std::vector<tServCharacter>& characters)
{
    std::vector<tTeamInfo>& teams = fChoice.fChosenProfile.fInfo.fTeamVector;
    tTaskAssignTeams assign(fPrepared, fController, fChoice, nullptr);
    for (const tServCharacter& character : characters) {
        fChoice.fChosenProfile.fCharacters.push_back(character.GetID());
        auto team = std::find_if(teams.begin(), teams.end(), [&](const tTeamInfo& t) {
            return t.fSlot.fSlotIndex == character.GetMissionSlotIdx();
        });
        if (team != teams.end())
            assign.AssignCharacterToTeam(character, *team);
    }
}

// The teams are appended to the mission and nothing here empties that list, so a mission prepared
// again has to start from a fresh tMatchedMission.
void tTaskPrepareMatchedMission::PrepareMatchedMission()
{
    FillMatchedMission();
    BuildPlayingTeams();
}

// A forward shuffle: position k swaps with a position from 0 to k, itself included, which takes 8
// draws for the 9 letters. Draws of 5, 1, 7, 2, 0, 3, 6, 4 give "etvreMsae". The cast to size_t
// before the remainder keeps the index in range even for a negative draw.
std::string tTaskPrepareMatchedMission::ShuffledSessionName()
{
    std::string name = kSessionLetters;
    for (size_t k = 1; k < name.size(); ++k)
        std::swap(name[k], name[static_cast<size_t>(fController.Random()) % (k + 1)]);
    return name;
}

void tTaskPrepareMatchedMission::FillMatchedMission()
{
    tMatchedMission& mission = fChoice.fMatchedMission;
    const tServCharacter& player = fChoice.fCharacter;
    const tMissionMatcherSettings& settings = fController.GetSettings();
    mission.fHostAddress = player.GetIPAddress();
    nLog::InfoStream << fChoice.fLogPrefix << "Client match host at IP: (" << mission.fHostAddress << ")"
                     << nLog::EndMessage;
    mission.fSessionName = ShuffledSessionName();
    mission.fSessionText = MakeSessionPassword();
    mission.fValueH = settings.GetGameSpeed();
    ChooseMissingRaces();
    // No row for the player's empire leaves an empty row rather than values from an earlier fill.
    const auto* own = fChoice.TensionRow(player.GetPoliticalControl());
    mission.fHostTensions = own != nullptr ? *own : tMatchedMission::tTensionRow();
    // Starts empty and stays so unless the first best candidate team holds a character that is
    // found nearby and whose empire has a tension row.
    mission.fOpposingTensions = tMatchedMission::tTensionRow();
    const std::vector<tTeamInfo>& teams = fChoice.fChosenProfile.fInfo.fTeamVector;
    auto best = std::find_if(teams.begin(), teams.end(),
                             [](const tTeamInfo& team) { return team.fSlot.fSlotKind == kTeamKindBestCandidate; });
    if (best != teams.end() && best->fSlot.fCharacter.IsValid())
        if (const tServCharacter* opponent = FindCharacter(fPrepared.GetNearbyCharacters(), best->fSlot.fCharacter))
            if (const auto* row = fChoice.TensionRow(opponent->GetPoliticalControl()))
                mission.fOpposingTensions = *row;
    // Has to be set before ChooseBackground(), which reads the hex from the mission and not from
    // the profile.
    mission.fHex = tHexPoint(fChoice.fChosenProfile.fX, fChoice.fChosenProfile.fY);
    mission.fMapName = ChooseBackground();
    mission.fDate.SetToNow();
    mission.fMissionName = fChoice.fChosenProfile.fInfo.fName;
    mission.fValueE = ChooseMap();
    mission.fCampaignTime = fController.GetCurrentTime();
    mission.fLocation = BuildLocationSpec(fChoice.fHex);
    {
        // The guard keeps the campaign info locked, so the block ends as soon as both values are
        // copied.
        tLockedPtrGuard<tCampaignInfo> info = fController.GetCampaignInfo();
        mission.fValueF = info->GetCampaignEra();
        mission.fValueG = info->GetCampaignDifficulty();
    }
    mission.fHumanPlayers = fPrepared.GetNumHumanPlayers();
}

// Candidates are the races in the player's own tension row, one bit each: races 2 and 5 give 0x24.
// Numbers outside 0 to 31 are skipped because they have no bit in the mask and shifting by them is
// undefined. Without a row the mask is 0.
void tTaskPrepareMatchedMission::ChooseMissingRaces()
{
    if (fChoice.EnemyRace() != tMatchedMission::kNoSideValue && fChoice.AllyRace() != tMatchedMission::kNoSideValue)
        return;
    uint32_t races = 0;
    if (const auto* row = fChoice.TensionRow(fChoice.fCharacter.GetPoliticalControl()))
        for (const auto& entry : row->GetEntries())
            if (entry.GetRace() >= 0 && entry.GetRace() < 32)
                races |= 1u << entry.GetRace();
    tTaskAssignTeams assign(fPrepared, fController, fChoice, nullptr);
    // The enemy is recorded before the ally is scored, so the ally's choice can take it into
    // account through the shared fChoice.
    if (fChoice.EnemyRace() == tMatchedMission::kNoSideValue)
        RecordRaceChoice(fChoice, kTeamRelationEnemyOf, assign.ChooseRace(kTeamRelationEnemyOf, races));
    if (fChoice.AllyRace() == tMatchedMission::kNoSideValue)
        RecordRaceChoice(fChoice, kTeamRelationAllyOf, assign.ChooseRace(kTeamRelationAllyOf, races));
}

int32_t tTaskPrepareMatchedMission::ChooseMap() const
{
    const tMissionDescription* description = fChoice.fChosenProfile.fInfo.GetSpecification();
    const size_t count = description != nullptr ? description->fEntries.size() : 0;
    QV_VALIDATE_TEXT(count > 0, "numMaps > 0");
    // Also covers the reported case of no entries, so a null description is never dereferenced
    // below.
    if (count <= 1)
        return 0;
    const tMissionMatcherSettings& settings = fController.GetSettings();
    const int32_t terrainScore = settings.GetTerrainScore();
    const int32_t planetScore = settings.GetPlanetScore();
    const int32_t baseScore = settings.GetBaseScore();
    const tMetaMapHex& hex = fChoice.fHex;
    int32_t best = 0;
    int32_t bestScore = 0;
    for (size_t i = 0; i < count; ++i) {
        const int32_t* masks = description->fEntries[i].fWords;
        // Each kind of terrain adds its weight once per shared bit. Masks {3, 1, 1} on a hex of
        // terrain 3, planet 1 and base 1 score 2 * terrainScore + planetScore + baseScore.
        const int32_t score = CommonBits(static_cast<uint32_t>(masks[0]), hex.GetTerrainType()) * terrainScore +
                              CommonBits(static_cast<uint32_t>(masks[1]), hex.GetPlanetType()) * planetScore +
                              CommonBits(static_cast<uint32_t>(masks[2]), hex.GetStarbaseType()) * baseScore;
        // The first entry sets the mark even when its score is zero or negative; after that only a
        // higher score wins, so a tie keeps the lower index.
        if (i == 0 || score > bestScore) {
            best = static_cast<int32_t>(i);
            bestScore = score;
        }
    }
    return best;
}

std::string tTaskPrepareMatchedMission::ChooseBackground() const
{
    const std::vector<std::string>& backgrounds = fController.GetSettings().GetBackgrounds();
    // Must come before the remainder below, which would otherwise divide by zero.
    if (backgrounds.empty())
        return tMatchedMission::kDefaultMapName;
    const tHexPoint& hex = fChoice.fMatchedMission.fHex;
    const auto n = static_cast<int64_t>(backgrounds.size());
    // Multiplied in 64 bits so that large coordinates can't overflow. With 3 backgrounds, hex (-1,
    // 5) gives -5, whose remainder -2 becomes index 1.
    const int64_t product = static_cast<int64_t>(hex.GetColumn()) * hex.GetRow();
    return backgrounds[static_cast<size_t>(((product % n) + n) % n)];
}

tMetaLocationSpec tTaskPrepareMatchedMission::BuildLocationSpec(const tMetaMapHex& hex)
{
    int32_t terrain = kOpenSpaceTerrain;
    // Only a value with exactly one of the five lowest bits set adds the base terrain; a
    // combination such as 3 adds nothing.
    switch (hex.GetStarbaseType()) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
        terrain |= kBaseTerrain;
        break;
    default:
        break;
    }
    // The accepted values are full groups of three bits: 7, then 7 shifted by 3, 6 and 9. A value
    // such as 9, with bits from two groups, adds nothing.
    switch (hex.GetPlanetType()) {
    case 7:
    case 56:
    case 448:
    case 3584:
        terrain |= kPlanetTerrain;
        break;
    default:
        break;
    }
    return tMetaLocationSpec(0, kAllHexRelations, terrain);
}

void tTaskPrepareMatchedMission::BuildPlayingTeams()
{
    nLog::InfoStream << fChoice.fLogPrefix << "================= PLAYING TEAMS =================" << nLog::EndMessage;
    for (const tTeamInfo& team : fChoice.fChosenProfile.fInfo.fTeamVector) {
        if (!team.fSlot.fCharacter.IsValid())
            continue;
        // The slot holds just an id; name, race, rank and ships come from the nearby character,
        // and without one the team is skipped.
        const tServCharacter* character = FindCharacter(fPrepared.GetNearbyCharacters(), team.fSlot.fCharacter);
        if (character == nullptr)
            continue;
        tPlayingTeamInfo playing;
        playing.fName = character->GetCharacterName();
        playing.fRace = character->GetRace();
        playing.fRank = character->GetRank();
        playing.fRating = static_cast<int32_t>(character->GetRating());
        playing.fSlotIndex = team.fSlot.fSlotIndex;
        playing.fSlotKind = team.fSlot.fSlotKind;
        playing.fCharacter = character->GetID();
        playing.fIsComputer = !character->IsHuman();
        nLog::InfoStream << fChoice.fLogPrefix << "=== ID: (" << character->GetID().Get() << ") Idx: ("
                         << team.fSlot.fSlotIndex << (playing.fIsComputer ? ") AI" : ") HUMAN") << nLog::EndMessage;
        {
            tLockedPtrGuard<tServCharacter::tShipList> ships = character->GetShipCache();
            // An empty ship list is reported, yet the character still joins the playing teams and
            // merely adds no ship id.
            QV_VALIDATE_TEXT(!ships->empty(), "shipCache.IsValid() && ( shipCache->size() > 0 )");
            if (fShipIDs != nullptr)
                for (const tServCharacter::tShipCache& ship : *ships)
                    fShipIDs->push_back(ship.GetID());
        }
        fChoice.fMatchedMission.fPlayingTeams.push_back(playing);
    }
}

}  // namespace nAsynchMissionProcedures
