#pragma once
// Test support: a tiny campaign in code. tCampaignFolder is a test folder that is the
// current folder while it lives, with server settings ("ServerSettings.gf" and a
// profile of .gf files) and a campaign template ("t/a.mct"); AddCampaign fills an open
// campaign database with a 10 x 8 map of chosen speeds, a two-row tension matrix, six
// characters, eight ships, two auction items, five news stories and two subscriptions.
// Not used by the programs.
#include "Meta/MetaDatabase/Single/AsyncDatabase.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Timer/DateAndTime.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace nCampaignTest {

struct tCampaignSettings {
    int32_t fEnglish = 1;
    int32_t fAutoSaveFrequency = 1;
    int32_t fAutoSaveOnExit = 1;
    bool fHasPath = true;      // "Database/FileDB/Path" = "db"
    int32_t fJournal = 0;      // "Database/FileDB/Journal"
    bool fHasTemplate = true;  // "t/a.mct" exists
    int32_t fTurnsPerYear = 12;
    int32_t fEra = 1;  // the template's
};

// The clock's settings that every folder gets.
inline constexpr int32_t kBaseYear = 2100;
inline constexpr int32_t kEraStarts[3] = {0, 5, 10};

class tCampaignFolder {
public:
    explicit tCampaignFolder(const tCampaignSettings& settings = tCampaignSettings())
        : fOldFolder(std::filesystem::current_path())
    {
        std::filesystem::current_path(fFolder.Path());
        // Settings an earlier test of the process left loaded give way to this folder's.
        tServerSettings::ResetInstance();
        fFolder.Write("ServerSettings.gf", "ProfilesPath = Profiles\r\n");
        Write(settings);
    }
    ~tCampaignFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(fOldFolder, ignored);
        tServerSettings::ResetInstance();
    }
    tCampaignFolder(const tCampaignFolder&) = delete;
    tCampaignFolder& operator=(const tCampaignFolder&) = delete;

    // Rewrites the settings and the template and reloads the settings.
    void Write(const tCampaignSettings& s)
    {
        const std::string n = "\r\n";
        fFolder.Write("Profiles/Language.gf",
                      "Name = Language/Settings" + n + "English = " + std::to_string(s.fEnglish) + n);
        fFolder.Write("Profiles/FileDB.gf", "Name = Database/FileDB" + n + (s.fHasPath ? "Path = \"db\"" + n : "") +
                                                "AutoSaveFrequency = " + std::to_string(s.fAutoSaveFrequency) + n +
                                                "AutoSaveOnExit = " + std::to_string(s.fAutoSaveOnExit) + n +
                                                "Journal = " + std::to_string(s.fJournal) + n);
        fFolder.Write("Profiles/Paths.gf", "Name = Assets/Paths" + n + "Campaigns = \"t/\"" + n);
        fFolder.Write("Profiles/Setup.gf", "Name = ServerSetup/Settings" + n + "CampaignFile = \"a.mct\"" + n);
        fFolder.Write("Profiles/Clock.gf", "Name = Time/Clock" + n + "TurnsPerYear = " +
                                               std::to_string(s.fTurnsPerYear) + n + "MilliSecondsPerTurn = 1000" + n);
        fFolder.Write("Profiles/Date.gf",
                      "Name = Time/Clock/StartingDate" + n + "BaseYear = " + std::to_string(kBaseYear) + n +
                          "0 = " + std::to_string(kEraStarts[0]) + n + "1 = " + std::to_string(kEraStarts[1]) + n +
                          "2 = " + std::to_string(kEraStarts[2]) + n);
        std::error_code ignored;
        std::filesystem::remove(fFolder / "t/a.mct", ignored);
        if (s.fHasTemplate)
            fFolder.Write("t/a.mct", "Name = \"Alpha\"" + n + "Description = \"A tiny campaign\"" + n +
                                         "Era = " + std::to_string(s.fEra) + n);
        tServerSettings::Instance()->SelectProfile("");
    }

    const std::string& Path() const { return fFolder.Path(); }
    std::string operator/(const std::string& relative) const { return fFolder / relative; }
    // The saved campaign of that name.
    std::string Save(const std::string& name = "Auto Save") const { return fFolder / ("db/saves/" + name); }

private:
    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
};

// The records AddCampaign made.
struct tCampaignRecords {
    nDatabase::tID fOnLine;       // human, logged on, one ship
    nDatabase::tID fAway;         // human, logged off 31 days ago, no ships
    nDatabase::tID fComputer;     // computer, logged on, the planet
    nDatabase::tID fBase;         // base computer, logged on, the base
    nDatabase::tID fDead;         // dead, logged off, one ship
    nDatabase::tID fNoShips;      // human, logged on, no ships
    nDatabase::tID fOwnedShip;    // fOnLine's
    nDatabase::tID fEmpire0Ship;  // unowned, race 0, class type 1, made in turn 20
    nDatabase::tID fEmpire1Ship;  // unowned, race 1
    nDatabase::tID fAuctionShip;  // unowned, race 0, in the auction, class type 7
    nDatabase::tID fBaseShip;
    nDatabase::tID fPlanetShip;
    nDatabase::tID fOldShip;  // unowned, race 0, made in turn 2, class type 9
    nDatabase::tID fDeadShip;
    nDatabase::tID fClosingItem;  // for fAuctionShip: bidding begun, closes in turn kClosingTurn
    nDatabase::tID fOpenItem;     // for fEmpire1Ship: no bid
    nDatabase::tID fNews[5];      // at seconds 100, 100 (counter 1), 200, 300, 400
    nDatabase::tID fNotifies[2];
};

inline constexpr int32_t kMapWidth = 10;
inline constexpr int32_t kMapHeight = 8;
inline constexpr uint32_t kClosingTurn = 70;

// The speed of the hex at column x and row y.
inline double HexSpeed(int32_t x, int32_t y)
{
    return 1.0 + double((x + 2 * y) % 4);
}

inline tServCharacter MakeCharacter(const std::string& name, bool ai, int32_t race)
{
    tServCharacter character(ai);
    character.SetCharacterName(name);
    character.SetWONLogon(name);
    character.SetRace(race);
    character.SetPoliticalControl(race);
    character.SetLocation(tHexPoint(race + 1, 2));
    return character;
}

inline tShip MakeShip(const std::string& name, int32_t race, int32_t turn, int32_t classType)
{
    tShip ship;
    ship.SetName(name);
    ship.SetShipClassName("Class " + name);
    ship.SetRace(race);
    ship.SetTurnCreated(turn);
    ship.SetClassType(classType);
    ship.SetBPV(100 + classType);
    return ship;
}

inline tCampaignRecords AddCampaign(nAsyncDatabaseProcedure::tAsyncDatabase& database)
{
    tCampaignRecords ids;
    tMetaMapDesc description(kMapWidth, kMapHeight, true);
    database.AddMetaMapDesc(&description);
    for (int32_t y = 0; y < kMapHeight; ++y)
        for (int32_t x = 0; x < kMapWidth; ++x) {
            tMetaMapHex hex;
            hex.SetPosition(tHexPoint(x, y));
            hex.SetBaseSpeedPoints(HexSpeed(x, y));
            hex.SetCurrentSpeedPoints(HexSpeed(x, y));
            database.AddMetaMapHex(&hex);
        }
    tPoliticalTensionMatrix matrix;
    for (int32_t race = 0; race < 2; ++race) {
        tPoliticalTensionMatrix::tPoliticalTensionVector row(race);
        row.GetEntries().emplace_back(1 - race, 10 * (race + 1), 0.5f);
        matrix.GetRows().push_back(row);
    }
    database.AddPoliticalTensionMatrix(&matrix);

    const uint32_t now = uint32_t(tDateAndTime().GetTime());
    tServCharacter onLine = MakeCharacter("Ann", false, 0);
    onLine.SetLoggedOn(true);
    tServCharacter away = MakeCharacter("Bob", false, 1);
    away.SetLoggedOn(false);
    away.SetLastLoggedOn(now - 31u * 24u * 3600u);
    tServCharacter computer = MakeCharacter("Cyd", true, 0);
    computer.SetLoggedOn(true);
    tServCharacter base = MakeCharacter("Dov", true, 1);
    base.SetBaseAI(true);
    base.SetLoggedOn(true);
    tServCharacter dead = MakeCharacter("Eve", false, 0);
    dead.SetDead(true);
    tServCharacter noShips = MakeCharacter("Fay", false, 1);
    noShips.SetLoggedOn(true);
    for (tServCharacter* character : {&onLine, &away, &computer, &base, &dead, &noShips})
        database.AddCharacter(character);
    ids.fOnLine = onLine.GetID();
    ids.fAway = away.GetID();
    ids.fComputer = computer.GetID();
    ids.fBase = base.GetID();
    ids.fDead = dead.GetID();
    ids.fNoShips = noShips.GetID();

    const auto addShip = [&](tShip ship, tServCharacter* owner, int32_t flags, bool inAuction) {
        ship.SetFlags(flags);
        ship.SetInAuction(inAuction);
        if (owner != nullptr)
            ship.SetOwner(owner->GetID());
        database.AddShip(&ship);
        if (owner != nullptr)
            owner->AddShipToCache(ship);
        return ship.GetID();
    };
    ids.fOwnedShip = addShip(MakeShip("Owned", 0, 20, 1), &onLine, 0, false);
    ids.fEmpire0Ship = addShip(MakeShip("Free Zero", 0, 20, 1), nullptr, 0, false);
    ids.fEmpire1Ship = addShip(MakeShip("Free One", 1, 20, 2), nullptr, 0, false);
    ids.fAuctionShip = addShip(MakeShip("Offered", 0, 20, 7), nullptr, 0, true);
    ids.fBaseShip = addShip(MakeShip("Base", 1, 20, 3), &base, tShip::kBaseFlag, false);
    ids.fPlanetShip = addShip(MakeShip("Planet", 0, 20, 4), &computer, tShip::kPlanetFlag, false);
    ids.fOldShip = addShip(MakeShip("Old", 0, 2, 9), nullptr, 0, false);
    ids.fDeadShip = addShip(MakeShip("Wreck", 0, 20, 1), &dead, 0, false);
    for (tServCharacter* character : {&onLine, &computer, &base, &dead}) {
        tServCharacter held;
        database.GetCharacter(character->GetID(), &held, false);
        for (const tServCharacter::tShipCache& entry : *character->GetShipCache())
            held.GetShipCache()->push_back(entry);
        database.UpdateCharacter(held);
    }

    tShip offered;
    database.GetShipByID(ids.fAuctionShip, &offered);
    tAuctionItem closing(1.0, offered);
    closing.SetBiddingHasBegun(true);
    closing.SetTurnToClose(kClosingTurn);
    closing.SetCurrentBid(150);
    closing.SetBidOwnerID(ids.fOnLine);
    database.AddAuctionItem(&closing);
    ids.fClosingItem = closing.GetID();
    tShip free1;
    database.GetShipByID(ids.fEmpire1Ship, &free1);
    tAuctionItem open(1.0, free1);
    open.SetTurnToClose(kClosingTurn);
    database.AddAuctionItem(&open);
    ids.fOpenItem = open.GetID();

    const int32_t seconds[5] = {100, 100, 200, 300, 400};
    for (int i = 0; i < 5; ++i) {
        tNewsStory story("Story " + std::to_string(i), 0, 1, 1, 0);
        story.SetTime(seconds[i], i == 1 ? 1u : 0u);
        database.AddNewsStory(&story);
        ids.fNews[i] = story.GetID();
    }
    tNotify ships(kNotifyShips, 3, 7, nSwitch::tUniqueName("Ship", "Server"), 11);
    tNotify news(kNotifyNews, 1, kNotifyAnyExtraID, nSwitch::tUniqueName("News", "Server"), 0);
    database.AddNotify(&ships);
    database.AddNotify(&news);
    ids.fNotifies[0] = ships.GetID();
    ids.fNotifies[1] = news.GetID();
    return ids;
}

}  // namespace nCampaignTest
