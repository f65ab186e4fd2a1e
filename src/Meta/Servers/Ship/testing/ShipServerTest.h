#pragma once
// The ship server on the bench: its tables and profile in the test folder (the ship
// names of the common settings beside), launched over the fakes a test adds first.
#include "Meta/MetaDatabase/testing/SpecLoaderFixture.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "Meta/Servers/Ship/ShipWatchdog.h"
#include "Meta/Servers/Ship/testing/ShipTableRows.h"
#include "Meta/Servers/testing/FakeDatabase.h"
#include "Meta/Servers/testing/ServerBenchTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace nServerTest {

using nShipTest::Fighter;
using nShipTest::Row;
using nSpecTableTest::Table;

// Four turns a year from turn 0.
inline tCurrentTime Turn(int32_t turn)
{
    return tCurrentTime(turn, 4, 60000, 2163, 0, 7, 20);
}

class tShipRelayTest : public tServerBenchTest<tShipWatchdog> {
protected:
    void SetUp() override
    {
        tServerBenchTest<tShipWatchdog>::SetUp();
        fFolder.Write("CommonSettings.gf", "ProfilesPath = Common\r\n");
        fFolder.Write("Common/ShipNames.gf", nSpecTableTest::kShipNames);
        tCommonSettings::ResetInstance();
    }
    void TearDown() override
    {
        tServerBenchTest<tShipWatchdog>::TearDown();
        tCommonSettings::ResetInstance();
    }

    // The relay over the tables, the ship table named with backslashes and in other case;
    // fakes runs on the new bench before the launch.
    tShipRelayS& Start(const std::string& ships, const std::string& fighters, const std::string& economy = "",
                       const std::function<void()>& fakes = {})
    {
        fFolder.Write("Data/Specs/Ships.txt", ships);
        fFolder.Write("Data/Specs/Fighters.txt", fighters);
        fFolder.Write("Profiles/Test/Assets.gf",
                      "Name = Assets\r\n[Files]\r\nShipSpecs = \"data\\specs\\SHIPS.txt\"\r\n"
                      "FighterSpecs = \"Data/Specs/Fighters.txt\"\r\n");
        fFolder.Write("Profiles/Test/Economy.gf", "Name = Economy\r\n" + economy);
        NewBench();
        if (fakes)
            fakes();
        LaunchServer();
        return Relay();
    }
    // Starts over the tables: the clock answers the registration with the campaign time
    // at turn, the database the campaign information with the difficulty.
    void StartWithFakes(const std::string& ships, const std::string& fighters, int32_t turn, int32_t difficulty)
    {
        Start(ships, fighters, "", [&] {
            fClock = &fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kClock).GetBytes());
            AnswerRegistration(*fClock, Turn(turn));
            fDatabase = &fBench->Fake(" *~Server~* tDataBaseHandler");
            AnswerCampaignDifficulty(*fDatabase, difficulty);
        });
    }
    tShipRelayS& Relay() { return *static_cast<tShipRelayS*>(fWatchdog->GetRelay()); }
    tRefPtr<nSwitch::tAddress> Server() { return tAddressMgr::Instance()->GetShipRelayAddress(); }

    tFakeRelay* fClock = nullptr;
    tFakeRelay* fDatabase = nullptr;
};

}  // namespace nServerTest
