// The economy round on the database server in this process, on a one-thread and on an
// unlimited pool: two moves, a repair, stores, a trade-in and an auction won, the
// prestige exact after each step; no record is left held.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBCharacterProc/testing/CharacterServerBench.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/EconomyCampaign.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/EconomyPlay.h"

#include <gtest/gtest.h>
#include <string>

namespace nDatabaseServerTest {
namespace {

using ePool = nServerTest::tServerTestBench::ePool;

class tEconomyRoundTest : public testing::TestWithParam<ePool> {};

TEST_P(tEconomyRoundTest, PrestigeFollowsTheHandTableAtEveryStep)
{
    tCharacterServerBench server(GetParam());
    ASSERT_TRUE(server.Launched());
    for (const auto& [file, text] : EconomySettings())
        server.WriteProfile(file, text);
    server.Bench().Fake(" *~Server~* tNotifyRelayS");
    const tEconomyIDs ids = AddEconomyRecords(*server.Backend(), server.Ids());
    {
        tEconomyPlay play(
            server.Address(), server.Bench().Clock(),
            [&](const std::function<bool()>& done, const char* what) { server.Bench().WaitFor(done, what); });
        play.Run(ids);
        server.Bench().WaitFor([&] { return server.Handler()->ProcedureCount() == 0; }, "the procedures' end");
    }
    EXPECT_TRUE(server.NothingHeld());
}

INSTANTIATE_TEST_SUITE_P(Pools, tEconomyRoundTest,
                         testing::Values(nServerTest::tServerTestBench::kOneThread,
                                         nServerTest::tServerTestBench::kUnlimited),
                         [](const testing::TestParamInfo<ePool>& info) {
                             return std::string(info.param == nServerTest::tServerTestBench::kOneThread ? "OneThread"
                                                                                                        : "Unlimited");
                         });

}  // namespace
}  // namespace nDatabaseServerTest
