// The database server on the local switch, each against a baseline in the same run:
// - the character lookup (procedure 18, one id) with a one-thread pool pumped by the
//   caller and with an unlimited pool, against tAsyncDatabaseSingle::GetCharacters
//   in-process;
// - one turn cycle (lock with its automatic save, unlock, the inactivity pass) over
//   10^2, 10^3 and 10^4 characters, against writing and flushing the saved bytes once
//   (goal: growth at most linear, t(10^4) / t(10^3) <= 12);
// - one pool pass of eight added news stories with the database's journal, answered
//   after one commit, against the same pass with the answers sent at once (the commit
//   gate out of the way, the changes still journaled).
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/CommitGate.h"
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/testing/DatabaseServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/TimeProcedures/TurnRequest.h"
#include "Ratio.h"
#include "common/DataStore/SettingsInstances.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "common/Timer/DateAndTime.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

// Lock (answered with the campaign information), unlock with it, then the inactivity pass.
void TurnCycle(nDatabaseServerTest::tDatabaseServerBench& server, size_t& answers)
{
    using nStoredProcedureArguments::tTurnRequest;
    server.Send(3, tTurnRequest(server.AskerAddress(), 5));
    server.WaitForAnswers(++answers);
    tTurnRequest::tTurnResponse locked;
    nServerTest::ReadRecord(server.Asker().Received().back().fBytes, locked);
    server.Send(4, tTurnRequest(server.AskerAddress(), 6, locked.GetCampaignInfo()));
    server.WaitForAnswers(++answers);
    server.Bench().Inject(*server.Handler()->GetAddress(), 17, "", nSwitch::tOrigin::Local());
    server.Pump();
}

void BM_TurnCycle(benchmark::State& state)
{
    nDatabaseServerTest::tDatabaseServerBench server;
    if (!server.Launch()) {
        state.SkipWithError("the database server did not start");
        return;
    }
    std::ofstream(server.Folder() / "Profiles/Character.gf")
        << "Name = Character/General\r\nPlayerMaximumInactivity = 30\r\n";
    tServerSettings::Instance()->SelectProfile("");
    const uint32_t now = uint32_t(tDateAndTime().GetTime());
    for (int64_t i = 0; i < state.range(0); ++i) {
        tServCharacter character;
        character.SetCharacterName("crowd " + std::to_string(i));
        character.SetLastLoggedOn(now);
        server.Backend()->AddCharacter(&character);
    }
    size_t answers = server.Asker().Count();
    while (nAsyncDatabaseProcedure::tAsyncDatabaseSingle::GetTurnBreakCount() <
           nAsyncDatabaseProcedure::tAsyncDatabaseSingle::kTurnBreaksWithoutSave)
        TurnCycle(server, answers);  // the first turn breaks of a process never save
    TurnCycle(server, answers);
    const std::string working =
        tVQXFileDatabaseMgr::Instance()->GetWorkingFolder() + "/" + nDatabase::tStreamDatabaseStorage::kDefaultFileName;
    const std::string bytes(std::filesystem::file_size(working), 'x');
    const std::string plain = server.Folder() / "plain.bin";
    nBench::Ratio(
        state, [&] { TurnCycle(server, answers); }, [&] { nDatabase::WriteFileAtomically(plain, bytes); },
        "cycle_over_write");
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_TurnCycle)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CommittedPoolPass(benchmark::State& state)
{
    nCampaignTest::tCampaignSettings settings;
    settings.fJournal = 1;
    nDatabaseServerTest::tDatabaseServerBench server(settings);
    const bool launched = server.Launch();
    const std::shared_ptr<nAsyncDatabaseProcedure::tCommitGate> gate =
        nAsyncDatabaseProcedure::tCommitGate::Installed();
    if (!launched || !gate) {
        state.SkipWithError("the database server did not start with its commit gate");
        return;
    }
    using nStoredProcedureArguments::tReportNewsRequest;
    size_t answers = server.Asker().Count();
    const auto pass = [&] {
        for (int32_t i = 0; i < 8; ++i)
            server.Send(61, tReportNewsRequest(tNewsStory("Story", 0, 1, 1, 0), server.AskerAddress(), 61));
        answers += 8;
        server.WaitForAnswers(answers);
    };
    nBench::Ratio(
        state, pass,
        [&] {
            nAsyncDatabaseProcedure::tCommitGate::Uninstall(gate.get());
            pass();
            nAsyncDatabaseProcedure::tCommitGate::Install(gate);
        },
        "committed_over_uncommitted");
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_CommittedPoolPass)->Unit(benchmark::kMicrosecond);

}  // namespace
