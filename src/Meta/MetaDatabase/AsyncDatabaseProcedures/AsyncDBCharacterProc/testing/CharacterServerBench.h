#pragma once
// Test support: the database server started over the fixture campaign, with the
// characters' own helpers: change the campaign information, add and read characters,
// ask a procedure and read its one answer, write character settings.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "common/DataStore/SettingsInstances.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace nDatabaseServerTest {

class tCharacterServerBench : public tDatabaseServerBench {
public:
    using ePool = nServerTest::tServerTestBench::ePool;

    explicit tCharacterServerBench(ePool pool = nServerTest::tServerTestBench::kOneThread)
        : tDatabaseServerBench(nCampaignTest::tCampaignSettings(), pool)
    {
        fLaunched = Launch();
        if (fLaunched)
            fIds = AddFixture();
    }

    bool Launched() const { return fLaunched; }
    const nCampaignTest::tCampaignRecords& Ids() const { return fIds; }

    tCampaignInfo Campaign()
    {
        std::vector<tCampaignInfo> campaigns;
        Backend()->GetCampaignInfo(campaigns, true);
        return campaigns.empty() ? tCampaignInfo() : campaigns.front();
    }
    void ChangeCampaign(const std::function<void(tCampaignInfo&)>& change)
    {
        std::vector<tCampaignInfo> campaigns;
        Backend()->GetCampaignInfo(campaigns, false);
        ASSERT_FALSE(campaigns.empty());
        change(campaigns.front());
        for (tCampaignInfo& campaign : campaigns)
            Backend()->UpdateCampaignInfo(&campaign);
    }

    // A character as the fixture makes them, changed before it is added.
    nDatabase::tID Add(const std::string& name, bool ai, int32_t race,
                       const std::function<void(tServCharacter&)>& change = nullptr)
    {
        tServCharacter character = nCampaignTest::MakeCharacter(name, ai, race);
        if (change)
            change(character);
        Backend()->AddCharacter(&character);
        return character.GetID();
    }
    tServCharacter Character(const nDatabase::tID& id)
    {
        tServCharacter character;
        Backend()->GetCharacter(id, &character, true);
        return character;
    }
    bool Exists(const nDatabase::tID& id) { return Character(id).GetID().IsValid(); }

    // A new ship owned by the character and in its ship cache.
    nDatabase::tID GiveShip(const nDatabase::tID& owner, uint32_t classType)
    {
        tShip ship = nCampaignTest::MakeShip("Ship" + std::to_string(classType), 0, 1, int32_t(classType));
        ship.SetOwner(owner);
        Backend()->AddShip(&ship);
        tServCharacter held;
        Backend()->GetCharacter(owner, &held, false);
        held.AddShipToCache(ship);
        Backend()->UpdateCharacter(held);
        return ship.GetID();
    }
    tShip Ship(const nDatabase::tID& id)
    {
        tShip ship;
        Backend()->GetShipByID(id, &ship);
        return ship;
    }

    // Sends the request (its return address the asker's) and reads the one answer.
    template <class tAnswer>
    tAnswer Answer(uint32_t id, const nDataStore::tStreamable& request)
    {
        tAnswer answer;
        EXPECT_TRUE(Ask(id, request, answer)) << "the answer to " << id << " does not read";
        return answer;
    }

    // Rewrites the "Character/General" section of the settings.
    void WriteCharacterSettings(const std::string& lines)
    {
        std::ofstream(Folder() / "Profiles/Character.gf") << "Name = Character/General\r\n" << lines;
        tServerSettings::Instance()->SelectProfile("");
    }

private:
    bool fLaunched = false;
    nCampaignTest::tCampaignRecords fIds;
};

}  // namespace nDatabaseServerTest
