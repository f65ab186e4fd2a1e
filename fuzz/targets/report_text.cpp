// The text form of a mission-complete report that the test client node reads: the
// input is the text. A text that reads must give a report that streams and reads back
// to the same bytes, with no more teams or ships than the form allows and, unless it
// claims the host, only the reporter's own teams; a refused text must say why.
#include "FuzzSupport.h"
#include "Meta/Servers/Score/testing/ReportText.h"
#include "Meta/Servers/testing/ServerTestBench.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const nReportText::tParsed parsed = nReportText::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.fReport) {
        if (parsed.fError.empty())
            nFuzz::Fail("a refused report text without its reason");
        nFuzz::Observe(parsed.fError);
        return 0;
    }
    const auto& report = *parsed.fReport;
    const auto& teams = report.GetMissionCompleteResults().fTeamMissionCompleteResults;
    if (teams.size() > nReportText::kMaxTeams)
        nFuzz::Fail("more teams than the form allows");
    for (const tTeamMissionCompleteResults& team : teams) {
        if (team.fShips.size() > nReportText::kMaxShipsPerTeam)
            nFuzz::Fail("more ships than the form allows");
        if (!report.GetWasHost() && team.fCharacter != report.GetCharacterID())
            nFuzz::Fail("a non-host report kept another character's team");
        nFuzz::Observe(static_cast<uint64_t>(static_cast<uint32_t>(team.fPrestige)));
    }
    const std::string bytes = nServerTest::BytesOfRecord(report);
    nStoredProcedureArguments::tReadyToPlayRequest::tResponse again;
    if (!nServerTest::ReadRecord(bytes, again))
        nFuzz::Fail("a read report does not read back");
    if (nServerTest::BytesOfRecord(again) != bytes)
        nFuzz::Fail("a read report writes other bytes the second time");
    return 0;
}
