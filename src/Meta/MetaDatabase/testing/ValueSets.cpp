/*
 * Gathers the streamable cases into named sets, where each case can make a filled value, make a
 * fresh one and compare two. Database records are adapted by templates over a tRecordCase
 * constant, plain values by PlainCase, and both end as the bare function pointers of tValueCase.
 * ValueSets builds the table on its first call and FindValueSet returns pointers into it, so a
 * found set stays valid while the program runs. The comparisons cast down from the stream base, so
 * both arguments must be of the case's own class.
 */
#include "Meta/MetaDatabase/testing/ValueSets.h"

#include "Meta/MetaDatabase/testing/RequestCases.h"

namespace nRecordTest {

namespace {

// A record case as a value case: the record carries an id and a lock id, which
// compare too.
template <const tRecordCase* kCase>
std::unique_ptr<nDataStore::tStreamable> FilledRecord()
{
    // The case is a template argument, so each instantiation is a function of its own without
    // captured state, and its address fits the fFilled pointer.
    std::unique_ptr<nDatabase::tDatabaseObject> record = kCase->fFilled();
    // Both ids are set after the filler has run, so they hold whatever the case itself left there.
    // 77 and 5 differ, so the two ids cannot be swapped unnoticed.
    record->Attach(nDatabase::tID(77));
    record->SetLockID(5);
    return record;
}

// No id is attached here, unlike in FilledRecord: 77 and 5 have to arrive through the stream for
// SameRecord to hold.
template <const tRecordCase* kCase>
std::unique_ptr<nDataStore::tStreamable> FreshRecord()
{
    return kCase->fFresh();
}

template <const tRecordCase* kCase>
bool SameRecord(const nDataStore::tStreamable& a, const nDataStore::tStreamable& b)
{
    // Constness is dropped only to make the calls below; nothing is assigned through x or y. A
    // value that is no database record throws std::bad_cast.
    auto& x = const_cast<nDatabase::tDatabaseObject&>(dynamic_cast<const nDatabase::tDatabaseObject&>(a));
    auto& y = const_cast<nDatabase::tDatabaseObject&>(dynamic_cast<const nDatabase::tDatabaseObject&>(b));
    // The ids are compared first, so the case's own field comparison runs only on records that
    // already agree in both.
    return x.GetID() == y.GetID() && x.GetLockID() == y.GetLockID() && kCase->fSameFields(x, y);
}

std::unique_ptr<nDataStore::tStreamable> FilledShipCacheValue()
{
    // The cache entry is no database record, so it goes without the record templates and without
    // the two ids.
    return std::make_unique<tServCharacter::tShipCache>(FilledShipCache());
}

bool SameShipCache(const nDataStore::tStreamable& a, const nDataStore::tStreamable& b)
{
    return dynamic_cast<const tServCharacter::tShipCache&>(a) == dynamic_cast<const tServCharacter::tShipCache&>(b);
}

}  // namespace

// Fills each field that the two comparisons below read, with some awkward values among them: an
// apostrophe in the log-on name, a negative prestige, and medals 0x80000002, whose top bit a field
// narrower than 32 bits would lose.
std::unique_ptr<tClientCharacter> FilledClientCharacter()
{
    auto character = std::make_unique<tClientCharacter>();
    character->SetIPAddress("10.0.0.7");
    character->SetLogonName("pilot'1");
    character->SetID(nDatabase::tID(44));
    character->SetCharacterName("Kiri");
    character->SetRace(3);
    character->SetPoliticalControl(5);
    character->SetRank(2);
    character->SetRating(1720);
    character->SetCurrentPrestige(-12);
    character->SetLifetimePrestige(900);
    character->SetTeam(1);
    character->SetLocation(tHexPoint(4, 5));
    character->SetHomeWorldLocation(tHexPoint(2, 3));
    character->SetMoveDestination(tHexPoint(5, 5));
    // The entry is added to the character's own list through the pointer, so the cache holds one
    // entry and an empty list read back compares unequal.
    character->GetShipCache()->push_back(FilledShipCache());
    const std::unique_ptr<nDatabase::tDatabaseObject> hex = FilledMapHex();
    character->SetCurrentHex(dynamic_cast<const tMetaMapHex&>(*hex));
    character->SetMedals(0x80000002u);
    character->SetAI(true);
    return character;
}

bool SameClientCharacterButSlot(const tClientCharacter& x, const tClientCharacter& y)
{
    // The ship cache and the current hex are dereferenced and compared by content, since two
    // characters never share them. Both must be set on both sides. The team is the field left out
    // here.
    return x.GetIPAddress() == y.GetIPAddress() && x.GetLogonName() == y.GetLogonName() && x.GetID() == y.GetID() &&
           x.GetCharacterName() == y.GetCharacterName() && x.GetRace() == y.GetRace() &&
           x.GetPoliticalControl() == y.GetPoliticalControl() && x.GetRank() == y.GetRank() &&
           x.GetRating() == y.GetRating() && x.GetCurrentPrestige() == y.GetCurrentPrestige() &&
           x.GetLifetimePrestige() == y.GetLifetimePrestige() && x.GetLocation() == y.GetLocation() &&
           x.GetHomeWorldLocation() == y.GetHomeWorldLocation() && x.GetMoveDestination() == y.GetMoveDestination() &&
           *x.GetShipCache() == *y.GetShipCache() && SameMapHexFields(*x.GetCurrentHex(), *y.GetCurrentHex()) &&
           x.GetMedals() == y.GetMedals() && x.IsAI() == y.IsAI();
}

bool SameClientCharacter(const nDataStore::tStreamable& a, const nDataStore::tStreamable& b)
{
    const auto& x = dynamic_cast<const tClientCharacter&>(a);
    const auto& y = dynamic_cast<const tClientCharacter&>(b);
    // Adds the team, so this is the full comparison that the "records" set uses for a character
    // read from a stream.
    return SameClientCharacterButSlot(x, y) && x.GetTeam() == y.GetTeam();
}

namespace {

// A value case of a plain value: its filler and its field comparison.
template <class T, T (*kFilled)(), bool (*kSame)(const T&, const T&)>
tValueCase PlainCase(const char* name)
{
    // kFilled and kSame are template arguments, so the lambdas capture nothing and convert to the
    // plain pointers of tValueCase. The first one names the base unique_ptr outright because a
    // function pointer's return type must match exactly.
    return {name, [] { return std::unique_ptr<nDataStore::tStreamable>(std::make_unique<T>(kFilled())); },
            &FreshValue<T>,
            [](const nDataStore::tStreamable& a, const nDataStore::tStreamable& b) {
                return kSame(dynamic_cast<const T&>(a), dynamic_cast<const T&>(b));
            }};
}

// PlainCase accepts only fillers without parameters. This function and the five after it fix the
// arguments of a constructor or of a shared filler that takes some.
tCharacterScore FilledScore()
{
    return tCharacterScore(10, nDatabase::tID(3));
}

tTeamInfo FilledTeam()
{
    return FilledTeamInfo("Kli'ngon", 10);
}

tMissionProfile::tMissionInfo FilledInfo()
{
    return FilledMissionInfo("Patrol");
}

tMissionProfile FilledMissionProfile()
{
    return FilledProfile("Patrol", 1);
}

tPlayingTeamInfo FilledTeamOfTwoShips()
{
    return FilledPlayingTeam("Kiri", 7);
}

tTeamMissionCompleteResults FilledResultsOfATeam()
{
    return FilledTeamResults(1, 8);
}

}  // namespace

const std::vector<tValueSet>& ValueSets()
{
    // The table holds function pointers, so the fillers listed here run only when a case is used.
    // The set names are what FindValueSet compares, and both ends of a link must use the same
    // ones.
    static const std::vector<tValueSet> sets = {
        {"records",
         {{"Ship", &FilledRecord<&kShipCase>, &FreshRecord<&kShipCase>, &SameRecord<&kShipCase>},
          {"AuctionItem", &FilledRecord<&kAuctionItemCase>, &FreshRecord<&kAuctionItemCase>,
           &SameRecord<&kAuctionItemCase>},
          {"ServCharacter", &FilledRecord<&kServCharacterCase>, &FreshRecord<&kServCharacterCase>,
           &SameRecord<&kServCharacterCase>},
          {"ShipCache", &FilledShipCacheValue, &FreshValue<tServCharacter::tShipCache>, &SameShipCache},
          {"ClientCharacter", [] { return std::unique_ptr<nDataStore::tStreamable>(FilledClientCharacter()); },
           &FreshValue<tClientCharacter>, &SameClientCharacter}}},
        {"missions",
         {PlainCase<tCharacterScore, &FilledScore, &SameScore>("CharacterScore"),
          PlainCase<tTeamSlot, &FilledTeamSlot, &SameSlot>("TeamSlot"),
          PlainCase<tTeamInfo, &FilledTeam, &SameTeam>("TeamInfo"),
          PlainCase<tMissionProfile::tMissionInfo, &FilledInfo, &SameMissionInfo>("MissionInfo"),
          PlainCase<tMissionProfile, &FilledMissionProfile, &SameProfile>("MissionProfile"),
          {"PreparedMissions", &FilledRecord<&kPreparedMissionsCase>, &FreshRecord<&kPreparedMissionsCase>,
           &SameRecord<&kPreparedMissionsCase>},
          PlainCase<tPlayingTeamInfo, &FilledTeamOfTwoShips, &SamePlayingTeam>("PlayingTeamInfo"),
          PlainCase<tMatchedMission, &FilledMatchedMission, &SameMatchedMission>("MatchedMission"),
          PlainCase<tTeamMissionCompleteResults, &FilledResultsOfATeam, &SameTeamResults>("TeamMissionCompleteResults"),
          PlainCase<tMissionCompleteResults, &FilledMissionResults, &SameMissionResults>("MissionCompleteResults"),
          {"Battles", &FilledRecord<&kBattlesCase>, &FreshRecord<&kBattlesCase>, &SameRecord<&kBattlesCase>}}},
        {"requests", RequestCases()},
    };
    return sets;
}

const tValueSet* FindValueSet(const std::string& name)
{
    // A linear search that returns the first set of that name. The loop variable is a reference
    // into the static table, so its address outlives the call.
    for (const tValueSet& set : ValueSets())
        if (name == set.fName)
            return &set;
    return nullptr;
}

}  // namespace nRecordTest
