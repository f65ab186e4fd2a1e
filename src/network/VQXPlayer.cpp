/*
 * Keeps the fleet as parallel arrays indexed by position and checks positions given by callers
 * with IsShip. SetShip fills an entry and raises fNumOfShips; ships in battle come in through
 * RegisterPlayerShip, report through RecordDamage and leave through ShipGone. The searches look
 * only at the first fNumOfShips entries, so data beyond the count is ignored by them. Settings are
 * read lazily: their getters go through EnsureInit, while their setters change the field and the
 * settings file together. Bound world parts are tested before use, and the settings fall back to
 * the program's manager.
 */
#include "network/VQXPlayer.h"

#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "app/INIMgr.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityNameManager.h"
#include "entity/ship/EntityShip.h"
#include "entity/specs/ShipSpecManager.h"
#include "network/NetControl.h"

#include <algorithm>
#include <cstring>

tVQXPlayer* sPlayer = nullptr;

namespace {

constexpr float kDifficultyFactors[] = {0.5f, 0.75f, 1.0f};

// The unsigned type covers negative positions too: -1 cast to uint32_t is 4294967295 and fails the
// same test.
bool IsShip(uint32_t index)
{
    return index < static_cast<uint32_t>(tPlayerRecordFields::kShips);
}

}  // namespace

tVQXPlayer::tVQXPlayer() : tVQXPlayer(tVQXPlayerWorld{}) {}

tVQXPlayer::tVQXPlayer(const tVQXPlayerWorld& world)
    : fWorld(world),
      fCharacter(new tClientCharacter()),
      fSupplyDock(new tSupplyDockInfo())
{
    // Hull type 0 is a real type, so an unused side entry needs -1 to stand apart from it.
    for (int32_t slot = 0; slot < kSides; ++slot)
        fSideShipType[static_cast<std::size_t>(slot)].fill(-1);
    ResetFields();
    if (sPlayer == nullptr)
        sPlayer = this;
}

// The pointer is not handed on to another living record; it stays null until the next one is
// constructed.
tVQXPlayer::~tVQXPlayer()
{
    if (sPlayer == this)
        sPlayer = nullptr;
}

void tVQXPlayer::SetCharacter(tClientCharacter* character)
{
    fCharacter.Reset(character);
}

tVQXPlayer& ProgramPlayer()
{
    // Constructed with an empty world, so the bindings have to come later through SetWorld. It
    // becomes sPlayer only if no other record holds that place at the first call.
    static tVQXPlayer sRecord;
    return sRecord;
}

tINIMgr& tVQXPlayer::Settings() const
{
    // With no fSettings bound, the program's manager must already exist, since the result is
    // dereferenced here.
    return fWorld.fSettings != nullptr ? *fWorld.fSettings : *GetINIMgr();
}

float tVQXPlayer::DifficultyFactor(uint32_t level)
{
    // The clamp keeps the index inside the table. A negative level from the settings file turns
    // into a huge unsigned number and so takes 1.0.
    return kDifficultyFactors[std::min<uint32_t>(level, 2)];
}

void tVQXPlayer::ApplySkill() const
{
    if (fWorld.fSetSkill)
        fWorld.fSetSkill(DifficultyFactor(fDifficultyLevel));
}

void tVQXPlayer::ResetFields()
{
    // Clearing the flag makes the next question for a setting read the file again. The fleet's
    // entries are left as they are; only their count drops to 0.
    fIsInit = false;
    fNumOfShips = 0;
    fGameType = 0;
    fPlayerTeam = 0;
    fPlayerType = 0;
    fIsUseCD = false;
    fPing = 0;
    fPrestige = 0;
    fCareerPrestige = 0;
    fRankLevel = 0;
    fEliteRank = 0;
}

void tVQXPlayer::EnsureInit()
{
    if (fIsInit)
        return;
    ReadPlayerName();
    ReadUISettings();
    // Raised only after both reads. The fSetSkill callback runs inside ReadUISettings, so it must
    // not ask this record for a setting: the flag is still down and the reading would start over.
    fIsInit = true;
}

void tVQXPlayer::ReadPlayerName()
{
    char buffer[260] = {};
    // One byte less than the buffer is offered, so the last byte stays 0 and the text is
    // terminated at any length.
    Settings().mGetString("Network", "PlayerName", "Player1", buffer, sizeof(buffer) - 1);
    fPlayerName = buffer;
}

void tVQXPlayer::ReadUISettings()
{
    // A missing entry gives level 1, which ApplySkill passes on as the factor 0.75.
    fDifficultyLevel = Settings().mGetInt("UI", "UIType", 1);
    ApplySkill();
    fAutoFilm = Settings().mGetInt("UI", "AutoFilm", 0) != 0;
}

void tVQXPlayer::ResetCareer(const char* className, int32_t hullType)
{
    fNumOfShips = 0;
    fCredit = 0;
    // Runs while the count is 0, so the old fleet's names are no longer held when SetShip picks a
    // name for the first ship.
    ReserveCallNames();
    if (className != nullptr && hullType != -1)
        SetShip(className, hullType, 0, nullptr, 0);
    fRankLevel = 0;
    fEliteRank = 0;
    fPrestige = 0;
    // Comes after the plain zeroes because it sets the rank again from the race's table when
    // fRankOfPrestige is bound; the rank for 0 prestige is then the table's answer.
    SetCareerPrestige(0);
    ClearCareerTotals();
    ClearShipsSeen();
    for (int32_t slot = 0; slot < kSides; ++slot)
        ClearSideFleet(fSideKey[static_cast<std::size_t>(slot)]);
}

void tVQXPlayer::InitSnapshot(tShipSystemMask& snapshot, const char* className, const char* shipName)
{
    // Without both parts bound the snapshot keeps what it held before.
    if (fWorld.fEntities != nullptr && fWorld.fShips != nullptr)
        snapshot.CaptureClassDefaults(*fWorld.fEntities, *fWorld.fShips, className, shipName);
}

// Fills one entry for a new ship. The shipName goes only into the snapshot; the entry's call name
// is picked by the name manager, and a caller that wants another one sets it afterwards, as
// RegisterPlayerShip does.
void tVQXPlayer::SetShip(const char* className, int32_t hullType, uint32_t index, const char* shipName,
                         uint32_t setupWord)
{
    if (!IsShip(index))
        return;
    SetShipClassName(className, index);
    // A hull type of -1 means not given, and the entry keeps the type it had.
    if (hullType != -1)
        SetShipType(static_cast<uint32_t>(hullType), index);
    SetShipDamage(0, index);
    SetShipSetupWord(setupWord, index);
    tString picked;
    if (fWorld.fNames != nullptr && className != nullptr)
        picked = fWorld.fNames->PickName(className);
    SetShipCallName(picked, index);
    tShipSystemMask& snapshot = fShipSnapshot[index];
    InitSnapshot(snapshot, className, shipName);
    // Officer levels go on top of the class defaults, so the snapshot has to be filled first.
    SetOfficerLevels(snapshot);
    // The count grows to include this position and never shrinks here. Setting position 3 in a
    // fleet of one makes the count 4, so positions 1 and 2 then count as ships with whatever they
    // hold.
    if (fNumOfShips <= index)
        fNumOfShips = index + 1;
}

void tVQXPlayer::SetSlot(int32_t slot)
{
    if (slot >= 0 && slot < kShips)
        fSlot = slot;
}

void tVQXPlayer::SetPlayMode(uint32_t mode)
{
    SetGameType(mode);
    if (mode != kNetSetUpMode)
        fSlot = 0;
}

void tVQXPlayer::SetPlayerName(const tString& name)
{
    fPlayerName = name;
    const std::string text = name.mGetChars();
    // Written at once, so a later first read by EnsureInit finds this name and not the older one.
    Settings().mSetString("Network", "PlayerName", text.c_str());
}

tString tVQXPlayer::GetPlayerName()
{
    EnsureInit();
    return fPlayerName;
}

void tVQXPlayer::SetGameType(uint32_t type)
{
    fGameType = type;
    if (type != 5 && sPlayer != nullptr)
        sPlayer->fPlayerTeam = 0;
}

uint32_t tVQXPlayer::GetGameType() const
{
    return fGameType;
}

void tVQXPlayer::SetNumOfShips(uint32_t n)
{
    // Counts 0 to 6 are accepted and others leave the fleet unchanged. Raising the count does not
    // fill entries, and lowering it does not clear them.
    if (n >= 7)
        return;
    fNumOfShips = n;
    if (n == 0)
        fLostShipCallName = tString();
}

uint32_t tVQXPlayer::GetNumOfShips() const
{
    return fNumOfShips;
}

void tVQXPlayer::SetShipID(int32_t id, uint32_t index)
{
    if (!IsShip(index))
        return;
    // The id is kept even when the steps below do not apply, so a ship flown by another machine
    // can still be found by it.
    fShipID[index] = id;
    tEntityMgr* entities = fWorld.fEntities;
    if (entities == nullptr || !entities->IsControlledLocally(id))
        return;
    tEntity* ship = entities->GetShip(id);
    if (ship == nullptr)
        return;
    // Position 0 is the ship the player flies; the other ships of the fleet that this machine
    // controls go to the AI.
    if (index == 0)
        entities->SetPlayersShip(id);
    else
        ship->ReleaseToAI();
}

int32_t tVQXPlayer::FindShipIndex(int32_t id) const
{
    for (uint32_t i = 0; i < fNumOfShips && IsShip(i); ++i)
        if (fShipID[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t tVQXPlayer::FindShipIndexByCallName(const tString& name) const
{
    for (uint32_t i = 0; i < fNumOfShips && IsShip(i); ++i)
        if (fShipCallName[i].mCompare(name) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t tVQXPlayer::GetShipID(uint32_t index) const
{
    return IsShip(index) ? fShipID[index] : 0;
}

// Differs from FindShipIndex only when an id occurs twice: for ids 7, 9, 7 a search for 7 gives 2
// here and 0 there. ShipIndex answers with this one.
int32_t tVQXPlayer::FindLastShipIndex(int32_t id) const
{
    int32_t found = -1;
    for (uint32_t i = 0; i < fNumOfShips && IsShip(i); ++i)
        if (fShipID[i] == id)
            found = static_cast<int32_t>(i);
    return found;
}

void tVQXPlayer::RemoveShip(uint32_t index)
{
    if (index >= fNumOfShips || !IsShip(index))
        return;
    // The bound keeps p + 1 within the six positions. The last position is not cleared; the lower
    // count alone takes it out of the fleet.
    for (uint32_t p = index; p + 1 < kShips; ++p) {
        fShipID[p] = fShipID[p + 1];
        fShipType[p] = fShipType[p + 1];
        fShipName[p] = fShipName[p + 1];
        fShipCallName[p] = fShipCallName[p + 1];
        fShipDamage[p] = fShipDamage[p + 1];
        fShipSnapshot[p] = fShipSnapshot[p + 1];
    }
    --fNumOfShips;
}

void tVQXPlayer::SetShipClassName(const char* name, uint32_t index)
{
    // A null or overlong name leaves the old one in place; it is not cut to fit.
    if (!IsShip(index) || name == nullptr || std::strlen(name) > static_cast<std::size_t>(kMaxClassName))
        return;
    tClassName& field = fShipName[index];
    // Zeroing the field first removes the rest of a longer old name and supplies the terminator,
    // which memcpy does not copy. The name must therefore not point into this same entry.
    field.fill(0);
    std::memcpy(field.data(), name, std::strlen(name));
}

const char* tVQXPlayer::GetShipClassName(uint32_t index) const
{
    // Points into the record, so the text changes when the entry is set again or RemoveShip moves
    // another ship into it.
    return IsShip(index) ? fShipName[index].data() : nullptr;
}

void tVQXPlayer::SetShipCallName(const tString& name, uint32_t index)
{
    if (IsShip(index))
        fShipCallName[index] = name;
}

tString tVQXPlayer::GetShipCallName(uint32_t index) const
{
    return IsShip(index) ? fShipCallName[index] : tString();
}

void tVQXPlayer::SetShipExtraValue(uint32_t value, uint32_t index)
{
    if (IsShip(index))
        fShipExtraValue[index] = value;
}

uint32_t tVQXPlayer::GetShipExtraValue(uint32_t index) const
{
    return IsShip(index) ? fShipExtraValue[index] : 0;
}

void tVQXPlayer::SetShipSetupWord(uint32_t value, uint32_t index)
{
    if (IsShip(index))
        fShipSetupWord[index] = value;
}

uint32_t tVQXPlayer::GetShipSetupWord(uint32_t index) const
{
    return IsShip(index) ? fShipSetupWord[index] : 0;
}

void tVQXPlayer::SetShipRecordID(int32_t id, uint32_t index)
{
    if (IsShip(index))
        fShipRecordID[index] = id;
}

int32_t tVQXPlayer::GetShipRecordID(uint32_t index) const
{
    return IsShip(index) ? fShipRecordID[index] : 0;
}

void tVQXPlayer::SetDifficultyLevel(uint32_t level)
{
    // Stored unclamped, so the getter and the file show the number given, while the AI factor
    // treats levels above 2 as 2.
    fDifficultyLevel = level;
    ApplySkill();
    Settings().mSetInt("UI", "UIType", static_cast<int32_t>(level));
}

uint32_t tVQXPlayer::GetDifficultyLevel()
{
    EnsureInit();
    return fDifficultyLevel;
}

void tVQXPlayer::SetAutoFilm(bool flag)
{
    fAutoFilm = flag;
    Settings().mSetInt("UI", "AutoFilm", flag ? 1 : 0);
}

bool tVQXPlayer::GetAutoFilm()
{
    EnsureInit();
    return fAutoFilm;
}

void tVQXPlayer::SetPlayerType(uint32_t type)
{
    fPlayerType = type;
}
uint32_t tVQXPlayer::GetPlayerType() const
{
    return fPlayerType;
}

void tVQXPlayer::SetPlayerTeam(int32_t team)
{
    if (team < 6)
        fPlayerTeam = team;
}

int32_t tVQXPlayer::GetPlayerTeam() const
{
    return fPlayerTeam;
}
void tVQXPlayer::SetIsUseCD(bool flag)
{
    fIsUseCD = flag;
}
bool tVQXPlayer::GetIsUseCD() const
{
    return fIsUseCD;
}

int32_t tVQXPlayer::GetClassBPV(const char* className) const
{
    tShipSpecs spec;
    // An unknown class counts 0 points, so one such ship does not spoil the sum in GetFleetBPV:
    // 100, unknown and 60 give 160.
    if (fWorld.fShips == nullptr || className == nullptr || !fWorld.fShips->FindSpec(className, spec))
        return 0;
    return spec.fBPV;
}

int32_t tVQXPlayer::GetFleetBPV() const
{
    int32_t sum = 0;
    for (uint32_t i = 0; i < fNumOfShips && IsShip(i); ++i)
        sum += GetClassBPV(fShipName[i].data());
    return sum;
}

void tVQXPlayer::SetRace(uint32_t race)
{
    fRace = race;
}
uint32_t tVQXPlayer::GetRace() const
{
    return fRace;
}
void tVQXPlayer::SetPreviousEnemyRace(uint32_t race)
{
    fPreviousEnemyRace = race;
}
uint32_t tVQXPlayer::GetPreviousEnemyRace() const
{
    return fPreviousEnemyRace;
}
void tVQXPlayer::SetPreviousAlliedRace(uint32_t race)
{
    fPreviousAlliedRace = race;
}
uint32_t tVQXPlayer::GetPreviousAlliedRace() const
{
    return fPreviousAlliedRace;
}
void tVQXPlayer::SetPreviousVictoryLevel(uint32_t level)
{
    fPreviousVictoryLevel = level;
}
uint32_t tVQXPlayer::GetPreviousVictoryLevel() const
{
    return fPreviousVictoryLevel;
}
void tVQXPlayer::SetPreviousSystem(uint32_t system)
{
    fPreviousSystem = system;
}
uint32_t tVQXPlayer::GetPreviousSystem() const
{
    return fPreviousSystem;
}
void tVQXPlayer::ClearScriptValues()
{
    fScriptValues.fill(0);
}

void tVQXPlayer::SetScriptValues(const int32_t* values)
{
    // The caller must supply all kScriptValues numbers; no count is passed. GetScriptValues needs
    // room for as many.
    std::copy(values, values + kScriptValues, fScriptValues.begin());
}

void tVQXPlayer::GetScriptValues(int32_t* values) const
{
    std::copy(fScriptValues.begin(), fScriptValues.end(), values);
}
void tVQXPlayer::SetUniverse(uint32_t universe)
{
    fUniverse = universe;
}
uint32_t tVQXPlayer::GetUniverse() const
{
    return fUniverse;
}
void tVQXPlayer::SetGameLevel(uint32_t level)
{
    fGameLevel = level;
}
uint8_t tVQXPlayer::GetGameLevel() const
{
    // Answers the low eight bits only: a level of 258 reads as 2.
    return static_cast<uint8_t>(fGameLevel);
}
void tVQXPlayer::SetIsShakedown(bool flag)
{
    fIsShakedown = flag;
}
bool tVQXPlayer::GetIsShakedown() const
{
    return fIsShakedown;
}

bool tVQXPlayer::IsNetworkGame() const
{
    // An unbound network control counts as a local game, the same as a null connection.
    return fWorld.fNet != nullptr && fWorld.fNet->mConnectionType() != kNullConnection;
}

int32_t tVQXPlayer::GetPlayersNetID() const
{
    return fPlayersNetID;
}
void tVQXPlayer::SetPlayersNetID(int32_t id)
{
    fPlayersNetID = id;
}
void tVQXPlayer::SetPing(int32_t ping)
{
    fPing = ping;
}
int32_t tVQXPlayer::GetPing() const
{
    return fPing;
}
void tVQXPlayer::SetGameServer(uint32_t flag)
{
    fGameServer = flag;
}
uint8_t tVQXPlayer::GetGameServer() const
{
    return static_cast<uint8_t>(fGameServer);
}
void tVQXPlayer::SetStartPos(const tVector3& position)
{
    fStartPos = position;
}
void tVQXPlayer::GetStartPos(tVector3& position) const
{
    position = fStartPos;
}
void tVQXPlayer::SetPlayerColor(int32_t color)
{
    fPlayerColor = color;
}
int32_t tVQXPlayer::GetPlayerColor() const
{
    return fPlayerColor;
}

void tVQXPlayer::SetShipType(uint32_t hullType, uint32_t index)
{
    if (IsShip(index))
        fShipType[index] = hullType;
}

int32_t tVQXPlayer::GetShipType(uint32_t index) const
{
    return IsShip(index) ? static_cast<int32_t>(fShipType[index]) : -1;
}

void tVQXPlayer::SetShipDamage(int32_t value, uint32_t index)
{
    if (IsShip(index))
        fShipDamage[index] = value;
}

int32_t tVQXPlayer::GetShipDamage(uint32_t index) const
{
    return IsShip(index) ? fShipDamage[index] : 0;
}

void tVQXPlayer::SetShipSnapshot(const tShipSystemMask& snapshot, uint32_t index)
{
    if (IsShip(index))
        fShipSnapshot[index] = snapshot;
}

tShipSystemMask* tVQXPlayer::GetShipSnapshot(uint32_t index)
{
    // Gives the entry itself, so changes go straight into the fleet. Do not keep the pointer
    // across RemoveShip, which may move another ship's state there.
    return IsShip(index) ? &fShipSnapshot[index] : nullptr;
}

void tVQXPlayer::ClearFleetSnapshots()
{
    // Covers all six positions whatever the count. Names, classes and the count stay, and with the
    // id at 0 RegisterPlayerShip can match an entry to a new ship by name again.
    for (uint32_t i = 0; i < kShips; ++i) {
        fShipSnapshot[i].Invalidate();
        fShipID[i] = 0;
    }
}

int32_t tVQXPlayer::GetLocation() const
{
    return fLocation;
}
void tVQXPlayer::SetLocation(int32_t location)
{
    fLocation = location;
}
void tVQXPlayer::SetRankLevel(int32_t level)
{
    fRankLevel = level;
}
int32_t tVQXPlayer::GetRankLevel() const
{
    return fRankLevel;
}
void tVQXPlayer::SetEliteRank(int32_t rank)
{
    fEliteRank = rank;
}
int32_t tVQXPlayer::GetEliteRank() const
{
    return fEliteRank;
}
void tVQXPlayer::SetPrestige(int32_t prestige)
{
    fPrestige = prestige;
}
int32_t tVQXPlayer::GetPrestige() const
{
    return fPrestige;
}

void tVQXPlayer::SetCareerPrestige(int32_t prestige)
{
    fCareerPrestige = prestige;
    // Uses the race set at this moment, and SetRace does not recompute the rank, so the race has
    // to be set first. Unbound, the rank stays as it was.
    if (fWorld.fRankOfPrestige)
        fRankLevel = fWorld.fRankOfPrestige(fRace, prestige);
}

int32_t tVQXPlayer::GetCareerPrestige() const
{
    return fCareerPrestige;
}
void tVQXPlayer::SetApplySnapshots(bool flag)
{
    fApplySnapshots = flag;
}

void tVQXPlayer::ShipGone(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= fNumOfShips || !IsShip(static_cast<uint32_t>(index)))
        return;
    // Taken before RemoveShip, which copies the next ship's name over this one. RemoveShip lowers
    // the count directly, not through SetNumOfShips, so the name survives the loss of the last
    // ship.
    fLostShipCallName = fShipCallName[static_cast<uint32_t>(index)];
    RemoveShip(static_cast<uint32_t>(index));
}

void tVQXPlayer::RecordDamage(int32_t percent, int32_t index)
{
    // Drops the -1 that ShipIndex gives for a ship outside the fleet; SetShipDamage ignores
    // positions past the sixth.
    if (index >= 0)
        SetShipDamage(percent, static_cast<uint32_t>(index));
}

void tVQXPlayer::RegisterPlayerShip(int32_t id)
{
    if (fWorld.fEntities == nullptr)
        return;
    // The cast gives null both for an id not in the world and for an entity that is no
    // tEntityShip.
    auto* ship = dynamic_cast<tEntityShip*>(fWorld.fEntities->GetShip(id));
    if (ship == nullptr)
        return;
    int32_t index = FindShipIndex(id);
    // A ship the battle made from a fleet entry's description (a tutorial keeps the
    // fleet it describes) carries that entry's name and class: it takes that entry,
    // while the entry has no ship of its own in the world yet.
    if (index == -1 && ship->GetInstanceName()[0] != '\0') {
        const int32_t named = FindShipIndexByCallName(tString(ship->GetInstanceName()));
        const char* className = named != -1 ? GetShipClassName(static_cast<uint32_t>(named)) : nullptr;
        const int32_t flown = named != -1 ? GetShipID(static_cast<uint32_t>(named)) : 0;
        // The entry counts as free when it has no id or its id no longer leads to a ship. A match
        // then changes only the id below; damage, snapshot and set-up word stay as described in
        // the fleet.
        if (className != nullptr && std::strcmp(className, ship->GetClassName()) == 0 &&
            (flown == 0 || fWorld.fEntities->GetShip(flown) == nullptr))
            index = named;
    }
    if (index == -1) {
        index = static_cast<int32_t>(fNumOfShips);
        // Positions end at 5, so with six ships in the fleet a seventh is not registered.
        if (index > 5)
            return;
        SetShip(ship->GetClassName(), ship->GetHullType(), static_cast<uint32_t>(index), ship->GetInstanceName(),
                static_cast<uint32_t>(ship->GetSessionSlot()));
        // The entry is the ship that flies: its own name is the one it carries, not
        // the name picked for a new ship of the class.
        SetShipCallName(tString(ship->GetInstanceName()), static_cast<uint32_t>(index));
    }
    // Last, because a new entry must be filled first; it also makes the ship at position 0 the
    // player's and releases the others to the AI.
    SetShipID(id, static_cast<uint32_t>(index));
}
