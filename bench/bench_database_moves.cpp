// Move request and completion cycles (procedures 47 and 48, one hex there and back)
// through the local switch, with a one-thread pool pumped by the caller and with an
// unlimited pool, against the same backend operations in-process.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Ratio.h"

#include <benchmark/benchmark.h>
#include <utility>
#include <vector>

namespace {

using nAsyncDatabaseProcedure::tCharacterList;
using nServerTest::tServerTestBench;
using nStoredProcedureArguments::tMetaMapMoveRequest;

// What the two procedures do to the backend for one move.
void MoveInProcess(nAsyncDatabaseProcedure::tAsyncDatabaseSingle& backend, const nDatabase::tID& id,
                   const tHexPoint& to)
{
    tCharacterList held;
    backend.GetCharacters({id}, held, false);
    // The descriptions and both hexes are read but not used afterwards; they stand for the lookups
    // of the request, so the baseline bears their cost too.
    std::vector<tMetaMapDesc> descriptions;
    backend.GetMetaMapDesc(descriptions, true);
    std::vector<tMetaMapHex> hexes;
    backend.GetMetaMapHex(held.front().GetLocation(), hexes, true);
    backend.GetMetaMapHex(to, hexes, true);
    held.front().SetMoveDestination(to);
    held.front().SetMoveCompletes(1);
    backend.UpdateCharacter(held.front());
    // The second half starts from a fresh read, as a separate procedure would, so the copy changed
    // above is dropped before front() is used again.
    held.clear();
    backend.GetCharacters({id}, held, false);
    held.front().SetLocation(to);
    // Takes back the destination and the completion mark of the first half, so the next cycle
    // starts with no move pending.
    held.front().SetMoveDestination(tHexPoint(-1, -1));
    held.front().SetMoveCompletes(0);
    backend.UpdateCharacter(held.front());
}

void BM_MoveCycleThroughTheLocalSwitch(benchmark::State& state)
{
    // Argument 0 runs the one-thread pool, 1 the unlimited one.
    const auto pool = state.range(0) == 0 ? tServerTestBench::kOneThread : tServerTestBench::kUnlimited;
    nDatabaseServerTest::tDatabaseServerBench server(nCampaignTest::tCampaignSettings(), pool);
    if (!server.Launch()) {
        state.SkipWithError("the database server did not start");
        return;
    }
    server.AddFixture();
    tServCharacter mover = nCampaignTest::MakeCharacter("Mover", false, 0);
    mover.SetLocation(tHexPoint(4, 4));
    server.Backend()->AddCharacter(&mover);
    const nDatabase::tID id = mover.GetID();
    // The mover stands on (4, 4), so the first target is (4, 3). Both sides move this one
    // character and swap the pair after each cycle, so first is the hex it is not on, whichever
    // side runs next.
    std::pair<tHexPoint, tHexPoint> hexes(tHexPoint(4, 3), tHexPoint(4, 4));
    // A running total, not a count per cycle: starting from 3, the request waits for 4 and the
    // completion for 5, so the completion is sent only once the request is answered.
    size_t answers = server.Asker().Count();
    nBench::Ratio(
        state,
        [&] {
            server.Send(47, tMetaMapMoveRequest(server.AskerAddress(), 47, id, hexes.first, 1000));
            server.WaitForAnswers(++answers);
            server.Send(48, tMetaMapMoveRequest(server.AskerAddress(), 48, id, tHexPoint(), 0));
            server.WaitForAnswers(++answers);
            std::swap(hexes.first, hexes.second);
        },
        [&] {
            MoveInProcess(*server.Backend(), id, hexes.first);
            std::swap(hexes.first, hexes.second);
        },
        "switch_over_direct");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveCycleThroughTheLocalSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
