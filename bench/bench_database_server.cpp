// The database server's character lookup (procedure 18, one id) through the local
// switch, with a one-thread pool pumped by the caller and with an unlimited pool,
// against tAsyncDatabaseSingle::GetCharacters in-process in the same run.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"

#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using nAsyncDatabaseProcedure::tCharacterList;
using nServerTest::tServerTestBench;

void BM_GetCharactersThroughTheLocalSwitch(benchmark::State& state)
{
    const auto pool = state.range(0) == 0 ? tServerTestBench::kOneThread : tServerTestBench::kUnlimited;
    nDatabaseServerTest::tDatabaseServerBench server(nCampaignTest::tCampaignSettings(), pool);
    if (!server.Launch()) {
        state.SkipWithError("the database server did not start");
        return;
    }
    const nDatabase::tID id = server.AddFixture().fOnLine;
    const nStoredProcedureArguments::tGetCharactersRequest request(server.AskerAddress(), 5, id, false);
    size_t answers = server.Asker().Count();
    nBench::Ratio(
        state,
        [&] {
            server.Send(18, request);
            server.WaitForAnswers(++answers);
        },
        [&] {
            tCharacterList found;
            server.Backend()->GetCharacters({id}, found, true);
            benchmark::DoNotOptimize(found);
        },
        "switch_over_direct");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetCharactersThroughTheLocalSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
