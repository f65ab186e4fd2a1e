// The single-player campaign's server stack on the sample tree in this process: the
// sample's single-player profile over "Border Marches" launches every server of its
// launch list, all of which register; the map server holds the early map; a character
// of each of the four empires is created and logs on at its empire's homeworld; a turn
// break asked of the clock is acknowledged; the base computer characters of the map's
// planets have their ships; and the log holds no unknown class type, no failed
// validation and no ship asked of a race without tables.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/CauseTurnBreak.h"
#include "MetaClient/testing/ServersInProcessFixture.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nSinglePlayerStackOnSampleTest {

using nMetaClientTest::ServersInProcessFixture;
using nStoredProcedureArguments::tGetCharactersRequest;

constexpr uint32_t kCauseTurnBreak = 4;
constexpr uint32_t kCausedAnswer = 1;
constexpr uint32_t kGetCharacters = 7;
constexpr uint32_t kListedAnswer = 2;

class SinglePlayerStackOnSample : public ServersInProcessFixture {
protected:
    SinglePlayerStackOnSample() : ServersInProcessFixture({}) {}
    void WriteTree() override { nMetaClientTest::WriteSampleSinglePlayer(fFolder, "BorderMarches.mct"); }

    // From before the launch on.
    const tTestLogFile fLog;
};

TEST_F(SinglePlayerStackOnSample, EveryServerStartsEachEmpireLogsOnAtHomeAndATurnPasses)
{
    // The launch list is the profile's own: the eleven servers of the single player.
    std::vector<int32_t> launch;
    std::vector<std::string> servers;
    tServerSettings::Instance()->GetIntValues("ServerSetup/Launch", &launch, &servers);
    EXPECT_EQ(servers.size(), 11u);

    const auto map = WholeMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->GetWidth(), 16u) << "Marches_Early";
    EXPECT_EQ(map->GetHeight(), 12u) << "Marches_Early";

    const std::pair<const char*, const char*> accounts[] = {
        {"vhl", "Aurel"}, {"drk", "Vask"}, {"svr", "Ilyth"}, {"pdx", "Oskan"}};
    std::set<std::pair<int32_t, int32_t>> starts;
    for (int32_t race = 0; race < 4; ++race) {
        SCOPED_TRACE(race);
        const std::optional<tClientCharacter> character =
            CreateAndLogOn(accounts[race].first, accounts[race].second, race);
        ASSERT_TRUE(character);
        EXPECT_EQ(character->GetRace(), race);
        const tHexPoint at = character->GetLocation();
        ASSERT_GE(at.GetColumn(), 0);
        ASSERT_GE(at.GetRow(), 0);
        const auto& hex = map->GetHex(uint32_t(at.GetColumn()), uint32_t(at.GetRow()));
        EXPECT_EQ(hex.GetPoliticalControl(), race);
        EXPECT_TRUE(hex.HasPlanet() && hex.HasStarbase()) << "the homeworld";
        starts.insert({at.GetColumn(), at.GetRow()});
    }
    EXPECT_EQ(starts.size(), 4u);

    nServerTest::tFakeRelay& asker = fBench->Fake("turn break asker");
    nSwitch::tSwitch::Instance()->Send(*tAddressMgr::Instance()->GetClockRelayAddress(), kCauseTurnBreak,
                                       nStoredProcedureArguments::tCauseTurnBreak(asker.GetAddress(), kCausedAnswer));
    EXPECT_TRUE(PumpWithin(60000, [&] { return asker.Count(kCausedAnswer) == 1; })) << "the acknowledged turn break";

    // The base computer characters of the map's sixteen homeworlds, core worlds and
    // colonies with a base station, each made with its ship.
    nServerTest::tFakeRelay& lister = fBench->Fake("character lister");
    const auto armedBases = [&] {
        const std::optional<tGetCharactersRequest::tGetCharactersResponse> listed =
            Ask<tGetCharactersRequest::tGetCharactersResponse>(
                tAddressMgr::Instance()->GetCharacterRelayAddress(), kGetCharacters,
                tGetCharactersRequest(lister.GetAddress(), kListedAnswer, false), lister, kListedAnswer);
        size_t armed = 0;
        if (listed)
            for (const tServCharacter& character : listed->GetCharacters())
                armed += character.IsBaseAI() && !character.GetShipCache()->empty();
        return armed;
    };
    EXPECT_TRUE(PumpWithin(60000, [&] { return armedBases() == 16; })) << armedBases();

    const std::string messages = fLog.Messages();
    EXPECT_EQ(Count(messages, "Unknown class type"), 0u) << messages;
    EXPECT_EQ(Count(messages, "failed the validate"), 0u) << messages;
    EXPECT_EQ(Count(messages, "has no rows in the ship table"), 0u) << messages;
}

}  // namespace nSinglePlayerStackOnSampleTest
