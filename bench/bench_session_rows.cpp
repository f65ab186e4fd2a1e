// The session list's rows of 50 sessions (name, mission title centred, players centred,
// speed centred, the closing space) built by the screen's column padding, against the
// same rows built from space counts computed once per column. The width is a
// proportional font's: each character its own width, summed over the text. Also the
// time of one refresh's rows (goal: below 2 ms).
#include "Ratio.h"
#include "states/IPandIPX.h"
#include "states/ScreenControls.h"
#include "states/testing/QuietScreenServices.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using tState_Namespace_IPandIPX::tState_IPandIPX;

// Widths of 3 to 9 pixels by character, a space 3.
int32_t CharWidth(char c)
{
    return c == ' ' ? 3 : 3 + static_cast<unsigned char>(c) % 7;
}

int32_t Width(const std::string& text)
{
    int32_t width = 0;
    for (const char c : text)
        width += CharWidth(c);
    return width;
}

class tFontControls : public nScreenTest::tQuietControls {
public:
    int32_t mGetListTextWidth(int32_t, const std::string& text) override { return Width(text); }
};

struct tRowColumns {
    std::string fName, fTitle, fPlayers, fSpeed;
};

std::vector<tRowColumns> Sessions()
{
    std::vector<tRowColumns> sessions;
    for (int32_t n = 0; n < 50; ++n)
        sessions.push_back({"Game of player " + std::to_string(n * 37), n % 2 ? "Intercept" : "Patrol Drill",
                            std::to_string(1 + n % 6) + "/6", std::to_string(n % 10)});
    return sessions;
}

// The padding with a count of spaces per column: one measure of the row and the column.
void AppendCounted(std::string& row, const std::string& column, int32_t left, int32_t right, bool centre)
{
    const int32_t start = centre ? left + ((right - left) - Width(column)) / 2 : left;
    const int32_t gap = start - Width(row);
    if (gap > 0)
        row.append(static_cast<std::size_t>((gap + 2) / 3), ' ');
    row += column;
}

template <class tAppend>
std::vector<std::string> Rows(const std::vector<tRowColumns>& sessions, tAppend append)
{
    std::vector<std::string> rows;
    rows.reserve(sessions.size());
    for (const tRowColumns& session : sessions) {
        std::string row;
        append(row, session.fName, 0, 175, false);
        append(row, session.fTitle, 185, 395, true);
        append(row, session.fPlayers, 415, 515, true);
        append(row, session.fSpeed, 535, 580, true);
        append(row, " ", 630, 630, false);
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_SessionRows(benchmark::State& state)
{
    tFontControls controls;
    SetScreenControls(&controls);
    const std::vector<tRowColumns> sessions = Sessions();
    if (Rows(sessions, tState_IPandIPX::AppendColumn) != Rows(sessions, AppendCounted))
        state.SkipWithError("the padded rows differ from the counted ones");
    double longest = 0;
    nBench::Ratio(
        state,
        [&] {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(Rows(sessions, tState_IPandIPX::AppendColumn));
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            longest = std::max(longest, took.count());
        },
        [&] { benchmark::DoNotOptimize(Rows(sessions, AppendCounted)); }, "padded_over_counted");
    state.counters["max_refresh_ms"] = longest;
    SetScreenControls(nullptr);
}
BENCHMARK(BM_SessionRows)->Unit(benchmark::kMicrosecond);

}  // namespace
