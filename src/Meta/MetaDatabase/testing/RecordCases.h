/*
 * Supplies filled campaign records and bundles them, one bundle per case, into constants that a
 * test can run through without knowing the record's class. A bundle holds plain functions: one
 * builds the filled record, one an empty record to read into, one compares two records, and one
 * stores a copy in a database and answers its id. They pass records as the base class and cast
 * back inside, so the functions of one bundle must all belong to the same class. The builders and
 * field comparisons are also usable alone; the request cases take their tension matrix from here.
 */
#pragma once
// For the tests of the campaign records: one case per record class, with a filled
// record, a fresh one to read into and the comparison of the record's own fields.
#include "Meta/MetaDatabase/AuctionItem.h"
#include "Meta/MetaDatabase/CampaignInfo.h"
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/NewsStory.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/PoliticalTensionMatrix.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/Ship.h"
#include "Meta/MetaDatabase/Turn.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "common/Database/Database.h"
#include "common/Database/DatabaseObject.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace nRecordTest {

// Made of plain function pointers and texts, so a case is a small constant that can be copied
// freely. The builders hand ownership to the caller. Comparing or creating with a record of
// another class throws std::bad_cast from the casts inside.
struct tRecordCase {
    const char* fName;
    // A record with fields away from their defaults.
    std::unique_ptr<nDatabase::tDatabaseObject> (*fFilled)();
    // A default-built record of the same class, ready to be read into and then compared with the
    // filled one.
    std::unique_ptr<nDatabase::tDatabaseObject> (*fFresh)();
    // The own fields of two records of the class are equal.
    bool (*fSameFields)(const nDatabase::tDatabaseObject&, const nDatabase::tDatabaseObject&);
    // Adds a copy of the record to the database; answers the new id.
    uint32_t (*fCreateIn)(nDatabase::tDatabase&, const nDatabase::tDatabaseObject&);
    // How the values text ends.
    const char* fValuesEnd;
};

// The signature GoogleTest looks for when it prints a parameter. It is found through the namespace
// of tRecordCase and so must stay in nRecordTest; without it a failing test would show the raw
// bytes of the struct.
inline void PrintTo(const tRecordCase& c, std::ostream* os)
{
    *os << c.fName;
}

// Returns a std::string of its own, so the caller doesn't depend on the case.
inline std::string CaseName(const tRecordCase& c)
{
    return c.fName;
}

// Width and height differ, 40 and 30, so a record that exchanged them would not pass SameMapDesc.
inline std::unique_ptr<nDatabase::tDatabaseObject> FilledMapDesc()
{
    return std::make_unique<tMetaMapDesc>(40, 30, true);
}

// Compares the record's own fields and leaves its id out: a copy that got a new id in a database
// still counts as the same.
inline bool SameMapDesc(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    const auto& x = dynamic_cast<const tMetaMapDesc&>(a);
    const auto& y = dynamic_cast<const tMetaMapDesc&>(b);
    return x.GetWidth() == y.GetWidth() && x.GetHeight() == y.GetHeight() &&
           x.GetCorrectedBaseAIs() == y.GetCorrectedBaseAIs();
}

// Every field away from its default.
inline std::unique_ptr<nDatabase::tDatabaseObject> FilledMapHex()
{
    auto hex = std::make_unique<tMetaMapHex>();
    hex->SetPosition(tHexPoint(4, 5));
    hex->SetPoliticalControl(2);
    hex->SetTerrainType(64);
    hex->SetPlanetType(1);
    hex->SetStarbaseType(1);
    // From here on the base and current values of a pair differ: 10 and 9, 5 and 4, 1.5 and 2.25.
    // Reading one into the other's place is therefore noticed.
    hex->SetBaseEconomicPoints(10);
    hex->SetCurrentEconomicPoints(9);
    hex->SetBaseVictoryPoints(5);
    hex->SetCurrentVictoryPoints(4);
    hex->SetBaseSpeedPoints(1.5);
    hex->SetCurrentSpeedPoints(2.25);
    return hex;
}

// Takes the class itself and not the base, so code that already holds two hexes can compare them
// without a cast. The speed points are compared exactly, which works for 1.5 and 2.25 because both
// are exact in binary.
inline bool SameMapHexFields(const tMetaMapHex& x, const tMetaMapHex& y)
{
    return x.GetPosition() == y.GetPosition() && x.GetPoliticalControl() == y.GetPoliticalControl() &&
           x.GetTerrainType() == y.GetTerrainType() && x.GetPlanetType() == y.GetPlanetType() &&
           x.GetStarbaseType() == y.GetStarbaseType() && x.GetBaseEconomicPoints() == y.GetBaseEconomicPoints() &&
           x.GetCurrentEconomicPoints() == y.GetCurrentEconomicPoints() &&
           x.GetBaseVictoryPoints() == y.GetBaseVictoryPoints() &&
           x.GetCurrentVictoryPoints() == y.GetCurrentVictoryPoints() &&
           x.GetBaseSpeedPoints() == y.GetBaseSpeedPoints() && x.GetCurrentSpeedPoints() == y.GetCurrentSpeedPoints();
}

// Fits the field comparison to the signature that fSameFields asks for.
inline bool SameMapHex(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    return SameMapHexFields(dynamic_cast<const tMetaMapHex&>(a), dynamic_cast<const tMetaMapHex&>(b));
}

inline std::unique_ptr<nDatabase::tDatabaseObject> FilledTurn()
{
    auto turn = std::make_unique<tTurn>();
    // 123456 is above 65535, so a turn kept in 16 bits would come back as 57920.
    turn->SetTurn(123456);
    return turn;
}

inline bool SameTurn(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    return dynamic_cast<const tTurn&>(a).GetTurn() == dynamic_cast<const tTurn&>(b).GetTurn();
}

inline std::unique_ptr<nDatabase::tDatabaseObject> FilledNotify()
{
    // The values sit at edges: 255 is the largest a byte holds, and 0x80000001 has its highest and
    // lowest bit set, so it turns negative if taken as a signed 32-bit number. The name holds an
    // apostrophe, which tests the quoting of texts.
    return std::make_unique<tNotify>(kNotifyNews, 255, 77, nSwitch::tUniqueName("", "it's a name"), 0x80000001u);
}

// Relies on the class's own operator==, so a field added to tNotify is compared here once that
// operator knows it.
inline bool SameNotify(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    return dynamic_cast<const tNotify&>(a) == dynamic_cast<const tNotify&>(b);
}

// Values and ratios the compact form keeps exactly.
inline std::unique_ptr<nDatabase::tDatabaseObject> FilledTension()
{
    using tTension = tPoliticalTensionMatrix::tPoliticalTension;
    auto matrix = std::make_unique<tPoliticalTensionMatrix>();
    // The row is made with its own number, 0, and its entries carry the numbers 0 and 1. With two
    // rows of two entries the matrix is square.
    tPoliticalTensionMatrix::tPoliticalTensionVector zero(0);
    zero.GetEntries() = {tTension(0, 0, 0.0f), tTension(1, 100, 0.25f)};
    tPoliticalTensionMatrix::tPoliticalTensionVector one(1);
    // -32768 and 32767 are the ends of the signed 16-bit range, so a value widened without its
    // sign or stored in fewer bits would change. The ratio of -0.5 covers the negative side.
    one.GetEntries() = {tTension(0, -32768, 1.0f), tTension(1, 32767, -0.5f)};
    matrix->GetRows() = {zero, one};
    matrix->SetAllyRatio(0.3f);
    matrix->SetNeutralRatio(0.75f);
    return matrix;
}

// The ratios are compared with == and no tolerance: a ratio that comes back one step of a float
// away makes the records differ.
inline bool SameTension(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    const auto& x = dynamic_cast<const tPoliticalTensionMatrix&>(a);
    const auto& y = dynamic_cast<const tPoliticalTensionMatrix&>(b);
    return x.GetRows() == y.GetRows() && x.GetAllyRatio() == y.GetAllyRatio() &&
           x.GetNeutralRatio() == y.GetNeutralRatio();
}

// Ratios at the values their bytes read back as, most of them just below the hundredth
// they stand for (0.45 is kept as 0.449999988): each save must keep them.
inline std::unique_ptr<nDatabase::tDatabaseObject> TensionInHundredths()
{
    using tTension = tPoliticalTensionMatrix::tPoliticalTension;
    // Why the hundredths matter: 0.449999988 times 100 is 44.9999988, and cutting that to a whole
    // number gives 44. The next save would start from 0.44, which a float also keeps slightly too
    // low, and end at 43. Rounding to the nearest gives 45 and stays there.
    auto matrix = std::make_unique<tPoliticalTensionMatrix>();
    tPoliticalTensionMatrix::tPoliticalTensionVector zero(0);
    // The values run from 1 to 9 across the three rows, so an entry that lands in the wrong row or
    // column can be recognised by its number.
    zero.GetEntries() = {tTension(0, 1, 0.45f), tTension(1, 2, 0.29f), tTension(2, 3, 0.01f)};
    tPoliticalTensionMatrix::tPoliticalTensionVector one(1);
    // 1.27 and -1.28 are 127 and -128 hundredths, the two ends of a signed byte. A step further on
    // either side would no longer fit.
    one.GetEntries() = {tTension(0, 4, -0.45f), tTension(1, 5, 1.27f), tTension(2, 6, -1.28f)};
    tPoliticalTensionMatrix::tPoliticalTensionVector two(2);
    two.GetEntries() = {tTension(0, 7, 0.57f), tTension(1, 8, -0.01f), tTension(2, 9, 0.99f)};
    matrix->GetRows() = {zero, one, two};
    matrix->SetAllyRatio(0.29f);
    matrix->SetNeutralRatio(0.7f);
    return matrix;
}

inline std::unique_ptr<nDatabase::tDatabaseObject> FilledNews()
{
    auto story = std::make_unique<tNewsStory>("it's news", 2, 5, 7, 0x00123456u);
    // A negative first part and a second part of 4294967280, close to the top of the unsigned
    // 32-bit range: reading either with the wrong sign changes the time.
    story->SetTime(-3, 0xFFFFFFF0u);
    return story;
}

// The text of each language: a story keeps its first language's text for both.
inline bool SameNews(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    const auto& x = dynamic_cast<const tNewsStory&>(a);
    const auto& y = dynamic_cast<const tNewsStory&>(b);
    // Both text slots, 0 and 1, are compared, so a story that came back with one of them empty
    // would differ from the filled one.
    return x.GetPersistence() == y.GetPersistence() && x.GetUrgency() == y.GetUrgency() &&
           x.GetCategory() == y.GetCategory() && x.GetText(0) == y.GetText(0) && x.GetText(1) == y.GetText(1) &&
           x.GetDetailTime() == y.GetDetailTime() && x.GetColor() == y.GetColor();
}

// A story as an old record's empty idiom or a reader's default leaves it: no text.
inline std::unique_ptr<nDatabase::tDatabaseObject> NewsWithoutText()
{
    // Uses the default constructor because the one in FilledNews takes a text. The text is simply
    // left unset, while the other fields get values, so a comparison still has something to tell
    // apart.
    auto story = std::make_unique<tNewsStory>();
    story->SetPersistence(1).SetUrgency(4).SetCategory(2);
    story->SetTime(77, 5);
    story->SetColor(0x00FF00FFu);
    return story;
}

inline std::unique_ptr<nDatabase::tDatabaseObject> FilledCampaignInfo()
{
    auto info = std::make_unique<tCampaignInfo>();
    info->SetTemplateName("Frontier");
    info->SetDescription("O'Neil's war");
    // The map names go in as one text with blanks between them, unlike the mission and race lists
    // below, which are assigned as lists.
    info->SetMapNamesFromText("Early Mid Late");
    info->GetMissionList() = {"Patrol", "Escort"};
    info->GetRaceList() = {0, 2, 5};
    info->SetCampaignEra(1);
    // A negative difficulty, to see that the sign is kept.
    info->SetCampaignDifficulty(-2);
    info->SetTriggerPrestige(5000);
    info->SetTriggerMission("Finale");
    info->SetCampaignName("Frontier II");
    info->SetCharacterName("Kiri");
    info->SetCharacterRace(3);
    info->SetServerPassword("s'cret");
    info->SetCurrentTime(tCurrentTime(12, 50, 1000, 2163, 0, 7, 20));
    // The four player counts are all different, 4, 40, 2 and 20, so a count stored under a
    // neighbour's name is noticed.
    info->SetPlayersCurrent(4);
    info->SetPlayersMax(40);
    info->SetPlayersLoggedOnCurrent(2);
    info->SetPlayersLoggedOnMax(20);
    info->SetServerVersion("2.6.7.0");
    info->SetValidClientVersion("2.6.6.1");
    return info;
}

// Two records are the same if the class's operator== and the getters named here all agree. For
// values not named here, such as the race list, the map names or the server version, the outcome
// rests on operator== alone.
inline bool SameCampaignInfo(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    const auto& x = dynamic_cast<const tCampaignInfo&>(a);
    const auto& y = dynamic_cast<const tCampaignInfo&>(b);
    return x == y && x.GetDescription() == y.GetDescription() && x.GetMissionList() == y.GetMissionList() &&
           x.GetCampaignEra() == y.GetCampaignEra() && x.GetCampaignDifficulty() == y.GetCampaignDifficulty() &&
           x.GetTriggerPrestige() == y.GetTriggerPrestige() && x.GetTriggerMission() == y.GetTriggerMission() &&
           x.GetCampaignName() == y.GetCampaignName() && x.GetCharacterName() == y.GetCharacterName() &&
           x.GetCharacterRace() == y.GetCharacterRace() && x.GetCurrentTime() == y.GetCurrentTime() &&
           x.GetPlayersMax() == y.GetPlayersMax() && x.GetPlayersLoggedOnCurrent() == y.GetPlayersLoggedOnCurrent();
}

// Bytes from hexadecimal pairs; blanks and bars between them are for the reader.
inline std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    // Holds the first digit of a pair until the second arrives; -1 means that no digit is waiting.
    int high = -1;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        // A character that is no digit is skipped without clearing the waiting one, so "4 1" still
        // gives the single byte 0x41.
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            // The first digit counts sixteen times: F and F give 15 * 16 + 15 = 255, the most
            // there can be, so the cast to a byte loses nothing.
            bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    // With an odd number of digits the last one is still waiting here and is dropped: "0A3" gives
    // the single byte 10. An empty text gives an empty list.
    return bytes;
}

// The bytes a value writes under the campaign's output flags: for the ship-state
// bodies, which compare by their bytes.
inline std::vector<uint8_t> BodyBytes(const nDataStore::tStreamable& value)
{
    // Declared before the output, which works through a pointer to it, so the buffer is also
    // destroyed after it.
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    // The flags must be set before the value is written, since they apply to the writing that
    // follows.
    output.SetFlags(0, true);
    nDataStore::WriteStreamable(output, value);
    // Copies the bytes out, as the buffer is gone once the function returns.
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// Damage, stores and officers away from their defaults.
inline void FillShipState(tShip& ship)
{
    tDamageState& damage = ship.GetDamageState();
    damage.fSystemMaximum[tDamageState::kBridge] = 4;
    // Boxes stay below their maximum, 3 of 4 here and 1 of 2 for the weapon: a damaged state, in
    // which the two numbers can't be confused.
    damage.fSystemBoxes[tDamageState::kBridge] = 3;
    damage.fWeaponMaximum[0] = 2;
    damage.fWeaponBoxes[0] = 1;
    tStoresState& stores = ship.GetStoresState();
    stores.fShuttles[tStoresState::kPlainShuttles] = {3, 4, 2};
    // Maximum, base and count agree with one another slot by slot: the counts 5, 0 and 2 stay
    // within 6, 2 and 3, and so do the base values 4, 1 and 3. The middle count is zero on purpose
    // of range, a stock that is used up.
    stores.fStockMaximum = {6, 2, 3};
    stores.fStockBase = {4, 1, 3};
    stores.fStockCount = {5, 0, 2};
    // Index 1 is filled and index 0 left alone in these arrays, so a reader that is off by one
    // place puts the values where the comparison finds them wrong.
    stores.fCountC[1] = 6;
    stores.fCountB[1] = 4;
    stores.fFighters[1] = 5;
    stores.fGrade[1] = 2;
    stores.fFighterType[1] = "F-1";
    stores.fSecondText[1] = "F-0";
    // 500 is more than a byte can hold; cut to one it would read 244.
    stores.fWeaponHealth[2] = 500;
    ship.GetOfficers().fOfficers[tOfficerList::kCaptain].fName = "Ru'ul";
    // The helm gets a rank and the captain a name, so the two officers differ in different fields
    // and can't stand in for each other.
    ship.GetOfficers().fOfficers[tOfficerList::kHelm].fRank = 3;
}

inline std::unique_ptr<nDatabase::tDatabaseObject> FilledShip()
{
    auto ship = std::make_unique<tShip>();
    ship->SetOwner(nDatabase::tID(12));
    ship->SetInAuction(true);
    ship->SetRace(3);
    ship->SetClassType(14);
    ship->SetBPV(125);
    // EPV here and the turn created below are negative, to see that signed fields keep their sign.
    ship->SetEPV(-7);
    ship->SetShipClassName("CA'r");
    ship->SetSpecialRole(5);
    ship->SetTurnCreated(-2);
    ship->SetName("Ke'vos");
    ship->SetFlags(1);
    FillShipState(*ship);
    return ship;
}

// Mixes two ways of comparing: plain fields and the damage state by ==, the stores and officers by
// the bytes BodyBytes gives for them. For those two, a difference that is not written out is
// therefore not seen.
inline bool SameShip(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    const auto& x = dynamic_cast<const tShip&>(a);
    const auto& y = dynamic_cast<const tShip&>(b);
    return x.GetOwner() == y.GetOwner() && x.IsInAuction() == y.IsInAuction() && x.GetRace() == y.GetRace() &&
           x.GetClassType() == y.GetClassType() && x.GetBPV() == y.GetBPV() && x.GetEPV() == y.GetEPV() &&
           x.GetShipClassName() == y.GetShipClassName() && x.GetSpecialRole() == y.GetSpecialRole() &&
           x.GetTurnCreated() == y.GetTurnCreated() && x.GetName() == y.GetName() && x.GetFlags() == y.GetFlags() &&
           x.GetDamageStateConst() == y.GetDamageStateConst() &&
           BodyBytes(x.GetStoresStateConst()) == BodyBytes(y.GetStoresStateConst()) &&
           BodyBytes(x.GetOfficersConst()) == BodyBytes(y.GetOfficersConst());
}

inline std::unique_ptr<nDatabase::tDatabaseObject> FilledAuctionItem()
{
    // 0xFFFFFFFF is the largest unsigned 32-bit number and would read as -1 if taken as signed;
    // 1.5 is exact in binary, so the rate can be compared with ==.
    auto item = std::make_unique<tAuctionItem>(nDatabase::tID(9), "Ash'vale", 0xFFFFFFFFu, 100, 1.5);
    item->SetTurnOpened(3);
    item->SetTurnToClose(8);
    // MakeBid needs these two as places to answer into. Their contents are not used here, but the
    // variables must exist for both calls.
    nDatabase::tID previous;
    uint32_t previousMaximum = 0;
    item->MakeBid(nDatabase::tID(21), 4, 400, previous, previousMaximum);
    // The second bid comes from another bidder and with a lower number, 300 against 400, on an
    // item that already has a bid. The calls must stay in this order to leave the same bid state.
    item->MakeBid(nDatabase::tID(22), 5, 300, previous, previousMaximum);
    return item;
}

// Besides the item's own data it compares what the bids left behind: whether bidding has begun,
// the current bid, its owner, its turn and its maximum.
inline bool SameAuctionItem(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    const auto& x = dynamic_cast<const tAuctionItem&>(a);
    const auto& y = dynamic_cast<const tAuctionItem&>(b);
    return x.HasBiddingBegun() == y.HasBiddingBegun() && x.GetItemName() == y.GetItemName() &&
           x.GetItemID() == y.GetItemID() && x.GetItemInfo() == y.GetItemInfo() &&
           x.GetAuctionValue() == y.GetAuctionValue() && x.GetAuctionRate() == y.GetAuctionRate() &&
           x.GetTurnOpened() == y.GetTurnOpened() && x.GetTurnToClose() == y.GetTurnToClose() &&
           x.GetCurrentBid() == y.GetCurrentBid() && x.GetBidOwnerID() == y.GetBidOwnerID() &&
           x.GetTurnBidMade() == y.GetTurnBidMade() && x.GetBidMaximum() == y.GetBidMaximum();
}

// A ship for the caches: its id, BPV, class, names and flags.
inline tShip CacheShip(uint32_t id, int32_t bpv, int32_t classType, const std::string& className,
                       const std::string& name, int32_t flags)
{
    tShip ship;
    ship.Attach(nDatabase::tID(id));
    ship.SetBPV(bpv);
    ship.SetClassType(classType);
    ship.SetShipClassName(className);
    ship.SetName(name);
    ship.SetFlags(flags);
    return ship;
}

inline tServCharacter::tShipCache FilledShipCache()
{
    tShip ship = CacheShip(9, 120, 6, "CL", "Ke'vos", 0);
    // The damage goes in before the cache entry is made, because the entry is built from the ship
    // as it stands at that moment and the ship itself is local.
    ship.GetDamageState().fSystemMaximum[tDamageState::kBridge] = 4;
    ship.GetDamageState().fSystemBoxes[tDamageState::kBridge] = 3;
    return tServCharacter::tShipCache(ship);
}

// A human character with every field away from its default.
inline std::unique_ptr<nDatabase::tDatabaseObject> FilledServCharacter()
{
    auto character = std::make_unique<tServCharacter>();
    character->SetWONLogon("pilot'1");
    // Four different bytes, so a number read in the wrong byte order comes out as 0x04030201 and
    // not the same.
    character->SetLastLoggedOn(0x01020304u);
    character->GetMissionsPlayed()->assign({"Patrol", "It's over"});
    character->SetIPAddress("10.0.0.7");
    character->SetNextMissionTitle("Escort");
    character->SetNextMissionScore(0xFFFFFFF0u);
    character->SetHomeWorldLocation(tHexPoint(2, 3));
    character->SetPreparedMissionsID(nDatabase::tID(31));
    // Two open bids, 40 and 41, so the length and order of the list take part in the comparison.
    character->AddOpenShipBid(nDatabase::tID(40));
    character->AddOpenShipBid(nDatabase::tID(41));
    character->SetCharacterName("Kiri");
    // The two cached ships arrive by different ways: a ready-made entry with damage is pushed
    // straight into the list, then a plain ship is added through the character's own method.
    character->GetShipCache()->push_back(FilledShipCache());
    character->AddShipToCache(CacheShip(10, 400, 14, "BS", "Outpost", 1));
    character->SetRace(3);
    character->SetRank(2);
    character->SetPoliticalControl(5);
    // 0x112 is 274, with bits set on both sides of the byte border: kept in one byte it would
    // shrink to 0x12.
    character->SetFlags(0x112);
    character->SetLastBattleResult(0.75f);
    character->SetLocation(tHexPoint(4, 5));
    // After the location, which resets it.
    character->SetLastMustPlayLocation(tHexPoint(4, 4));
    character->SetRating(1720);
    character->SetMedals(0x80000001u);
    character->SetCurrentPrestige(-12);
    character->SetLifetimePrestige(900);
    character->SetBattlesPlayed(17);
    character->SetMissionSlotIdx(2);
    // The largest signed 32-bit number, 2147483647; adding one to it would no longer fit a signed
    // field.
    character->SetMoveCompletes(0x7FFFFFFFu);
    // With this one the character's four hexes are all different: (2, 3), (4, 5), (4, 4) and (5,
    // 5). A hex stored in another's place is noticed.
    character->SetMoveDestination(tHexPoint(5, 5));
    return character;
}

// The played missions and the ship cache come as pointers, so they are followed first: the
// contents are compared, not the addresses, which would differ between two characters. The
// pointers must not be null.
inline bool SameServCharacterFields(const tServCharacter& x, const tServCharacter& y)
{
    return x.GetWONLogon() == y.GetWONLogon() && x.GetLastLoggedOn() == y.GetLastLoggedOn() &&
           *x.GetMissionsPlayed() == *y.GetMissionsPlayed() && x.GetIPAddress() == y.GetIPAddress() &&
           x.GetNextMissionTitle() == y.GetNextMissionTitle() && x.GetNextMissionScore() == y.GetNextMissionScore() &&
           x.GetHomeWorldLocation() == y.GetHomeWorldLocation() &&
           x.GetLastMustPlayLocation() == y.GetLastMustPlayLocation() &&
           x.GetPreparedMissionsID() == y.GetPreparedMissionsID() && x.GetOpenShipBids() == y.GetOpenShipBids() &&
           x.GetCharacterName() == y.GetCharacterName() && *x.GetShipCache() == *y.GetShipCache() &&
           x.GetRace() == y.GetRace() && x.GetRank() == y.GetRank() &&
           x.GetPoliticalControl() == y.GetPoliticalControl() && x.GetFlags() == y.GetFlags() &&
           x.GetLastBattleResult() == y.GetLastBattleResult() && x.GetLocation() == y.GetLocation() &&
           x.GetRating() == y.GetRating() && x.GetMedals() == y.GetMedals() &&
           x.GetCurrentPrestige() == y.GetCurrentPrestige() && x.GetLifetimePrestige() == y.GetLifetimePrestige() &&
           x.GetBattlesPlayed() == y.GetBattlesPlayed() && x.GetMissionSlotIdx() == y.GetMissionSlotIdx() &&
           x.GetMoveCompletes() == y.GetMoveCompletes() && x.GetMoveDestination() == y.GetMoveDestination();
}

// Fits the comparison above to fSameFields; callers that hold two characters can use
// SameServCharacterFields directly.
inline bool SameServCharacter(const nDatabase::tDatabaseObject& a, const nDatabase::tDatabaseObject& b)
{
    return SameServCharacterFields(dynamic_cast<const tServCharacter&>(a), dynamic_cast<const tServCharacter&>(b));
}

// One instance per record class fills the fFresh slot. T must have a default constructor and
// derive from the database object, as the pointer is converted to the base on return.
template <class T>
std::unique_ptr<nDatabase::tDatabaseObject> Fresh()
{
    return std::make_unique<T>();
}

template <class T>
uint32_t CreateIn(nDatabase::tDatabase& database, const nDatabase::tDatabaseObject& record)
{
    // Works on a copy, because the record comes in as const and Create needs an object it may
    // change. The caller's record keeps the id it had.
    T prototype = dynamic_cast<const T&>(record);
    database.Create(prototype);
    // The id is read from the copy after Create, which is when it holds the new number; reading it
    // earlier would give the old one.
    return prototype.GetID().Get();
}

// The values go by position, in the order of the struct: name, filled, fresh, comparison, create,
// end of text. Being inline, the constant is one object for the whole program, however many files
// include this header.
inline const tRecordCase kMapDescCase{"MetaMapDesc", &FilledMapDesc,          &Fresh<tMetaMapDesc>,
                                      &SameMapDesc,  &CreateIn<tMetaMapDesc>, " )"};
inline const tRecordCase kMapHexCase{"MetaMapHex", &FilledMapHex,          &Fresh<tMetaMapHex>,
                                     &SameMapHex,  &CreateIn<tMetaMapHex>, " )"};
inline const tRecordCase kNotifyCase{"Notify", &FilledNotify, &Fresh<tNotify>, &SameNotify, &CreateIn<tNotify>, " )"};
inline const tRecordCase kTurnCase{"Turn", &FilledTurn, &Fresh<tTurn>, &SameTurn, &CreateIn<tTurn>, " )"};
// The text of the tension matrix ends in a bare bracket, without the blank in front that most of
// the other cases have.
inline const tRecordCase kTensionCase{"PoliticalTensionMatrix",           &FilledTension,
                                      &Fresh<tPoliticalTensionMatrix>,    &SameTension,
                                      &CreateIn<tPoliticalTensionMatrix>, ")"};
inline const tRecordCase kNewsCase{"NewsStory", &FilledNews,           &Fresh<tNewsStory>,
                                   &SameNews,   &CreateIn<tNewsStory>, " )"};
// Same class and functions as kTensionCase apart from the builder, so the name has to differ for
// the two to be told apart in a test run.
inline const tRecordCase kTensionInHundredthsCase{"PoliticalTensionMatrixInHundredths", &TensionInHundredths,
                                                  &Fresh<tPoliticalTensionMatrix>,      &SameTension,
                                                  &CreateIn<tPoliticalTensionMatrix>,   ")"};
// Only for comparing records read back, which hold a text.
inline const tRecordCase kNewsWithoutTextCase{
    "NewsStoryWithoutText", &NewsWithoutText, &Fresh<tNewsStory>, &SameNews, &CreateIn<tNewsStory>, " )"};
// The ship is the one case here whose text ends with a blank after the bracket; the blank belongs
// to the expected text and must not be trimmed.
inline const tRecordCase kShipCase{"Ship", &FilledShip, &Fresh<tShip>, &SameShip, &CreateIn<tShip>, ") "};
inline const tRecordCase kAuctionItemCase{"AuctionItem",    &FilledAuctionItem,      &Fresh<tAuctionItem>,
                                          &SameAuctionItem, &CreateIn<tAuctionItem>, " )"};
inline const tRecordCase kServCharacterCase{"ServCharacter",    &FilledServCharacter,      &Fresh<tServCharacter>,
                                            &SameServCharacter, &CreateIn<tServCharacter>, " )"};
inline const tRecordCase kCampaignInfoCase{"CampaignInfo",    &FilledCampaignInfo,      &Fresh<tCampaignInfo>,
                                           &SameCampaignInfo, &CreateIn<tCampaignInfo>, " )"};

}  // namespace nRecordTest
