/*
 * Builds mission values with known contents and compares two such values field by field. The
 * builders nest: a battle holds mission results, which hold team results, which hold ships, and
 * the comparisons follow the same path down, using SameLists for vectors of parts. Two record
 * cases at the end tie the builders and comparisons of prepared missions and battles to their
 * names. A field added to one of these types has to be set in its builder and checked in its
 * comparison, or its loss goes unnoticed.
 */
#pragma once
// For the tests and the record node: the mission values (profiles and teams, prepared
// missions, matched missions, results, battles) filled away from their defaults, and
// the comparison of their fields. A mission's description pointer never travels, so
// it is not compared.
#include "Meta/MetaDatabase/Battles.h"
#include "Meta/MetaDatabase/MatchedMission.h"
#include "Meta/MetaDatabase/MissionCompleteResults.h"
#include "Meta/MetaDatabase/MissionProfile.h"
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nRecordTest {

// Lists are equal when they have the same length and same holds for each pair at the same index,
// so order counts. Two empty lists are equal. The length check comes first because y is indexed by
// the length of x.
template <class T, class tSame>
bool SameLists(const std::vector<T>& x, const std::vector<T>& y, tSame same)
{
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!same(x[i], y[i]))
            return false;
    return true;
}

// Stricter than == in one way and looser in another: 0.0 and -0.0 differ here, while a NaN equals
// a NaN with the same bits.
inline bool SameBits(float x, float y)
{
    return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y);
}

// Ships in lists: id, lock id and fields.
inline bool SameListedShip(const tShip& x, const tShip& y)
{
    // The casts are there to call GetLockID on const ships; the call is used only to read.
    return x.GetID() == y.GetID() && const_cast<tShip&>(x).GetLockID() == const_cast<tShip&>(y).GetLockID() &&
           SameShip(x, y);
}

inline bool SameScore(const tCharacterScore& x, const tCharacterScore& y)
{
    return x.fScore == y.fScore && x.fCharacter == y.fCharacter;
}

// Index 2, kind 3 and race 6 differ from one another, as do the ids 7, 4 and 5, so two fields read
// in the wrong order show up in SameSlot.
inline tTeamSlot FilledTeamSlot()
{
    tTeamSlot slot;
    slot.fSlotIndex = 2;
    slot.fSlotKind = 3;
    slot.fIsComputer = true;
    slot.fCharacter = nDatabase::tID(7);
    slot.fShips = {nDatabase::tID(4), nDatabase::tID(5)};
    slot.fRace = 6;
    return slot;
}

inline bool SameSlot(const tTeamSlot& x, const tTeamSlot& y)
{
    return x.fSlotIndex == y.fSlotIndex && x.fSlotKind == y.fSlotKind && x.fRace == y.fRace &&
           x.fIsComputer == y.fIsComputer && x.fCharacter == y.fCharacter && x.fShips == y.fShips;
}

// Only the name and the scores vary between teams: firstScore 10 gives scores 10 and 11 for
// characters 21 and 22. The strength and slot are the same in each team.
inline tTeamInfo FilledTeamInfo(const std::string& name, uint32_t firstScore)
{
    tTeamInfo team;
    team.fFlag = true;
    team.fFactor = 1.25f;
    team.fValueA = 3;
    // A negative value, so a sign lost on the way makes SameTeam fail.
    team.fValueB = -4;
    team.fStrength = tStrength({tShipStrength(3, 4, 10, 20)});
    team.fScores = {tCharacterScore(firstScore, nDatabase::tID(21)),
                    tCharacterScore(firstScore + 1, nDatabase::tID(22))};
    team.fName = name;
    team.fSlot = FilledTeamSlot();
    return team;
}

// The factor is compared by its bits, the scores in order, and the slot through SameSlot.
inline bool SameTeam(const tTeamInfo& x, const tTeamInfo& y)
{
    return x.fFlag == y.fFlag && SameBits(x.fFactor, y.fFactor) && x.fValueA == y.fValueA && x.fValueB == y.fValueB &&
           x.fStrength == y.fStrength && SameLists(x.fScores, y.fScores, SameScore) && x.fName == y.fName &&
           SameSlot(x.fSlot, y.fSlot);
}

inline tMissionProfile::tMissionInfo FilledMissionInfo(const std::string& name)
{
    tMissionProfile::tMissionInfo info;
    info.fName = name;
    info.fSpecificationValue = 0.75f;
    // Scores start at 10 and 20, so the teams hold 10, 11 and 20, 21 and cannot be swapped unseen.
    // The apostrophes in the names cover a character that quoting or escaping could alter.
    info.fTeamVector = {FilledTeamInfo("Kli'ngon", 10), FilledTeamInfo("Ro'man", 20)};
    return info;
}

inline bool SameMissionInfo(const tMissionProfile::tMissionInfo& x, const tMissionProfile::tMissionInfo& y)
{
    return SameLists(x.fTeamVector, y.fTeamVector, SameTeam) && x.fName == y.fName &&
           SameBits(x.fSpecificationValue, y.fSpecificationValue);
}

// A profile of two teams with scores and slots.
inline tMissionProfile FilledProfile(const std::string& name, int32_t x)
{
    tMissionProfile profile;
    profile.fInfo = FilledMissionInfo(name);
    // The four bytes of this value all differ, so reversing their order would give a different
    // date.
    profile.fDate = tDateAndTime(0x01020304);
    profile.fWord = 7;
    profile.fCharacters = {nDatabase::tID(3), nDatabase::tID(4)};
    // Besides the name, this is the only field that tells one filled profile from another;
    // FilledPreparedMissions passes 1 and 2.
    profile.fX = x;
    profile.fY = 5;
    profile.fValueC = 2;
    profile.fValueD = 9;
    return profile;
}

// Characters are compared as an ordered list, and the teams are reached through SameMissionInfo.
inline bool SameProfile(const tMissionProfile& x, const tMissionProfile& y)
{
    return SameMissionInfo(x.fInfo, y.fInfo) && x.fDate == y.fDate && x.fWord == y.fWord &&
           x.fCharacters == y.fCharacters && x.fX == y.fX && x.fY == y.fY && x.fValueC == y.fValueC &&
           x.fValueD == y.fValueD;
}

// A computer character as the matcher keeps one nearby.
inline tServCharacter NearbyComputer(uint32_t id, const std::string& name)
{
    tServCharacter character(true);
    character.Attach(nDatabase::tID(id));
    character.SetCharacterName(name);
    character.SetRace(4);
    character.SetLocation(tHexPoint(4, 4));
    // The ship id follows from the character id: character 31 gets ship 91 and character 32 gets
    // ship 92, so the two caches differ.
    character.AddShipToCache(CacheShip(60 + id, 300, 6, "CL", "Tor'ak", 0));
    return character;
}

// Characters compare by what they stream: a computer character's own other fields
// stay behind.
inline bool SameStreamedCharacter(const tServCharacter& x, const tServCharacter& y)
{
    // A difference in a field that is not streamed does not count here. A character field added to
    // the stream is covered without a change to this function.
    return BodyBytes(x) == BodyBytes(y);
}

inline std::unique_ptr<nDatabase::tDatabaseObject> FilledPreparedMissions()
{
    auto prepared = std::make_unique<tPreparedMissions>();
    prepared->SetCharacterID(nDatabase::tID(12));
    prepared->SetMissionProfiles({FilledProfile("Patrol", 1), FilledProfile("Esc'ort", 2)});
    prepared->SetHaveTriggeredMission(true);
    prepared->SetNearbyCharacters({NearbyComputer(31, "Kor"), NearbyComputer(32, "Ko'loth")});
    // The id list is filled through the reference the getter returns. The number of human players
    // below is set on its own and is not worked out from this list.
    prepared->GetNearbyHumanIDs() = {nDatabase::tID(21)};
    prepared->SetNumHumanPlayers(2);
    prepared->SetX(4);
    prepared->SetY(-5);
    return prepared;
}

// Takes base references so that it fits the record case. An object of another type makes the cast
// throw std::bad_cast rather than compare as unequal.
inline bool SamePreparedMissions(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    const auto& x = dynamic_cast<const tPreparedMissions&>(a);
    const auto& y = dynamic_cast<const tPreparedMissions&>(b);
    return x.GetCharacterID() == y.GetCharacterID() &&
           SameLists(x.GetMissionProfiles(), y.GetMissionProfiles(), SameProfile) &&
           x.GetHaveTriggeredMission() == y.GetHaveTriggeredMission() &&
           SameLists(x.GetNearbyCharacters(), y.GetNearbyCharacters(), SameStreamedCharacter) &&
           x.GetNearbyHumanIDs() == y.GetNearbyHumanIDs() && x.GetNumHumanPlayers() == y.GetNumHumanPlayers() &&
           x.GetX() == y.GetX() && x.GetY() == y.GetY();
}

// Copies the common filled ship and replaces its id, lock id and name. The lock id is one above
// the id, as in 70 and 71, so SameListedShip can tell if the two were exchanged.
inline tShip ListedShip(uint32_t id, const std::string& name)
{
    std::unique_ptr<nDatabase::tDatabaseObject> filled = FilledShip();
    tShip ship = dynamic_cast<const tShip&>(*filled);
    ship.Attach(nDatabase::tID(id));
    ship.SetLockID(id + 1);
    ship.SetName(name);
    return ship;
}

// A playing team of two ships.
inline tPlayingTeamInfo FilledPlayingTeam(const std::string& name, uint32_t character)
{
    tPlayingTeamInfo team;
    team.fName = name;
    team.fRace = 1;
    team.fRank = 2;
    team.fRating = 1500;
    team.fSlotIndex = 1;
    team.fCharacter = nDatabase::tID(character);
    // Ship ids come from the character id: character 7 gets ships 70 and 71, character 8 gets 80
    // and 81. Teams with different characters thus never share a ship id here.
    team.fShips = {ListedShip(character * 10, "Ke'vos"), ListedShip(character * 10 + 1, "Tor'ak")};
    team.fSlotKind = 3;
    team.fState = 2;
    team.fIsComputer = true;
    return team;
}

// Ships go through SameListedShip, so their ids and lock ids count as well as their fields.
inline bool SamePlayingTeam(const tPlayingTeamInfo& x, const tPlayingTeamInfo& y)
{
    return x.fName == y.fName && x.fRace == y.fRace && x.fRank == y.fRank && x.fRating == y.fRating &&
           x.fSlotIndex == y.fSlotIndex && x.fCharacter == y.fCharacter &&
           SameLists(x.fShips, y.fShips, SameListedShip) && x.fSlotKind == y.fSlotKind && x.fState == y.fState &&
           x.fIsComputer == y.fIsComputer;
}

inline tPoliticalTensionMatrix::tPoliticalTensionVector TensionRow(int32_t race)
{
    tPoliticalTensionMatrix::tPoliticalTensionVector row(race);
    row.GetEntries() = {{0, 100, 0.25f}, {1, -40, -0.5f}};
    return row;
}

// Two playing teams of two ships each and both tension rows.
inline tMatchedMission FilledMatchedMission()
{
    tMatchedMission mission;
    mission.fDate = tDateAndTime(0x01020304);
    mission.fMissionName = "Conv'oy";
    mission.fValueE = 8;
    mission.fCampaignTime = tCurrentTime(12, 50, 1000, 2163, 0, 7, 20);
    mission.fHex = tHexPoint(12, 7);
    mission.fMapName = "nebula02.mod";
    mission.fLocation = tMetaLocationSpec(1, 2, 3);
    // Characters 7 and 8 return in FilledMissionResults, where each team lists the first ship it
    // has here, 70 and 80.
    mission.fPlayingTeams = {FilledPlayingTeam("Kiri", 7), FilledPlayingTeam("Kor", 8)};
    mission.fSideValue1 = 4;
    mission.fSideValue2 = -7;
    // Host and opposing rows get races 1 and 2, as this is the only thing that sets the two apart.
    mission.fHostTensions = TensionRow(1);
    mission.fOpposingTensions = TensionRow(2);
    mission.fValueF = 11;
    mission.fValueG = -12;
    mission.fHostAddress = "10.0.0.7";
    mission.fSessionName = "Kiri's battle";
    mission.fSessionText = "Kiri";
    mission.fValueH = 6;
    mission.fHumanPlayers = 1;
    return mission;
}

// Checks each field that FilledMatchedMission sets. The tension rows, time and location rely on
// their own ==, while the teams go down through SamePlayingTeam to the ships.
inline bool SameMatchedMission(const tMatchedMission& x, const tMatchedMission& y)
{
    return x.fDate == y.fDate && x.fMissionName == y.fMissionName && x.fValueE == y.fValueE &&
           x.fCampaignTime == y.fCampaignTime && x.fHex == y.fHex && x.fMapName == y.fMapName &&
           x.fLocation == y.fLocation && SameLists(x.fPlayingTeams, y.fPlayingTeams, SamePlayingTeam) &&
           x.fSideValue1 == y.fSideValue1 && x.fSideValue2 == y.fSideValue2 && x.fHostTensions == y.fHostTensions &&
           x.fOpposingTensions == y.fOpposingTensions && x.fValueF == y.fValueF && x.fValueG == y.fValueG &&
           x.fHostAddress == y.fHostAddress && x.fSessionName == y.fSessionName && x.fSessionText == y.fSessionText &&
           x.fValueH == y.fValueH && x.fHumanPlayers == y.fHumanPlayers;
}

// One ship per team, with id character * 10. The prestige, bonus and score values are all
// different, so a mix-up among them is seen.
inline tTeamMissionCompleteResults FilledTeamResults(int32_t team, uint32_t character)
{
    tTeamMissionCompleteResults results;
    results.fTeam = team;
    results.fCharacter = nDatabase::tID(character);
    results.fShips = {ListedShip(character * 10, "Ke'vos")};
    results.fVictoryLevel = 3;
    results.fPrestige = 120;
    results.fBonusPrestige = 5;
    results.fNextMissionTitle = "Rai'd";
    results.fNextMissionScore = 400;
    results.fValueJ = -1;
    results.fValueK = 9;
    return results;
}

// Covers the ten fields the builder sets, with the ships compared in order by id, lock id and
// fields.
inline bool SameTeamResults(const tTeamMissionCompleteResults& x, const tTeamMissionCompleteResults& y)
{
    return x.fTeam == y.fTeam && x.fCharacter == y.fCharacter && SameLists(x.fShips, y.fShips, SameListedShip) &&
           x.fVictoryLevel == y.fVictoryLevel && x.fPrestige == y.fPrestige && x.fBonusPrestige == y.fBonusPrestige &&
           x.fNextMissionTitle == y.fNextMissionTitle && x.fNextMissionScore == y.fNextMissionScore &&
           x.fValueJ == y.fValueJ && x.fValueK == y.fValueK;
}

// Two teams' results at (12, 7).
inline tMissionCompleteResults FilledMissionResults()
{
    tMissionCompleteResults results;
    results.fHex = tHexPoint(12, 7);
    results.fTeamMissionCompleteResults = {FilledTeamResults(0, 7), FilledTeamResults(1, 8)};
    return results;
}

// The order of the teams matters: the same two results the other way round are not equal.
inline bool SameMissionResults(const tMissionCompleteResults& x, const tMissionCompleteResults& y)
{
    return x.fHex == y.fHex && SameLists(x.fTeamMissionCompleteResults, y.fTeamMissionCompleteResults, SameTeamResults);
}

inline std::unique_ptr<nDatabase::tDatabaseObject> FilledBattles()
{
    auto battle = std::make_unique<tBattles>();
    battle->SetBeginTime(1078855500);
    // The end lies 1800 above the begin, so exchanged times do not compare as equal.
    battle->SetEndTime(1078857300);
    battle->SetHostID(nDatabase::tID(8));
    battle->SetNumParticipants(3);
    const std::unique_ptr<nDatabase::tDatabaseObject> before = FilledMapHex();
    // The hex before is a complete filled hex, taken through a reference into the local record,
    // which has to outlive this call.
    battle->SetHexBefore(dynamic_cast<const tMetaMapHex&>(*before));
    // The hex after is changed in place, and only in three fields; the rest stay as tBattles
    // constructs them. Its position (12, 7) is also the hex of the results set below.
    battle->GetHexAfter().SetPosition(tHexPoint(12, 7));
    battle->GetHexAfter().SetCurrentVictoryPoints(4);
    battle->GetHexAfter().SetPoliticalControl(3);
    battle->SetResults(FilledMissionResults());
    return battle;
}

// Both hexes go through SameMapHexFields and the results through SameMissionResults. As in
// SamePreparedMissions, a wrong type throws.
inline bool SameBattles(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    const auto& x = dynamic_cast<const tBattles&>(a);
    const auto& y = dynamic_cast<const tBattles&>(b);
    return x.GetBeginTime() == y.GetBeginTime() && x.GetEndTime() == y.GetEndTime() && x.GetHostID() == y.GetHostID() &&
           x.GetNumParticipants() == y.GetNumParticipants() && SameMapHexFields(x.GetHexBefore(), y.GetHexBefore()) &&
           SameMapHexFields(x.GetHexAfter(), y.GetHexAfter()) && SameMissionResults(x.GetResults(), y.GetResults());
}

// The values are matched to the members of tRecordCase by position, so their order must follow
// that type. Being inline, the constant is one object shared by the sources that include this
// header.
inline const tRecordCase kPreparedMissionsCase{"PreparedMissions",           &FilledPreparedMissions,
                                               &Fresh<tPreparedMissions>,    &SamePreparedMissions,
                                               &CreateIn<tPreparedMissions>, ") "};
// The closing text places its space before the bracket, not after it as in the case above, so the
// two strings are not interchangeable.
inline const tRecordCase kBattlesCase{"Battles",    &FilledBattles,      &Fresh<tBattles>,
                                      &SameBattles, &CreateIn<tBattles>, " )"};

}  // namespace nRecordTest
