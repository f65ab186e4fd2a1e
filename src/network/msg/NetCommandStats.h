#pragma once
// Counts of the received battle messages by id, a debugging aid of the dispatch. When
// [Debug] StoreNetCommands is non-zero (read once, through the settings hook, on first
// use), every counted message adds to two tables, the totals since the start and the
// counts since the last rewrite; the first message that arrives more than ten seconds
// after the last rewrite (or the first counted message) rewrites "cmdStats.txt" in the
// current folder with both. A file that cannot be written is skipped and tried again
// with the next message; the counts are kept.
//
// The hooks are bound by the session controller: the setting to the shell's INI
// manager, the clock to the application clock (microseconds), the game seconds to the
// game clock. Until then the setting reads 0, the clock is the process clock and the
// game seconds are 0.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

struct tNetCommandStatsHooks {
    std::function<int32_t()> fStoreNetCommands;
    std::function<int64_t()> fNowMicroseconds;
    std::function<int32_t()> fGameSeconds;
};

class tNetCommandStats {
public:
    using tCounts = std::map<int32_t, int32_t>;

    static constexpr const char* kFileName = "cmdStats.txt";
    static constexpr int64_t kRewriteMicroseconds = 10'000'000;

    // Hooks left empty keep their defaults. The switch is read again at the next message.
    void mSetHooks(tNetCommandStatsHooks hooks);

    // Counts one received message.
    void mStore(int32_t id);

    const tCounts& mTotals() const { return fTotals; }
    const tCounts& mSinceRewrite() const { return fSinceRewrite; }

private:
    bool mEnabled();
    int64_t mNow() const;

    tNetCommandStatsHooks fHooks;
    std::optional<bool> fEnabled;
    std::optional<int64_t> fLastRewrite;
    tCounts fTotals;
    tCounts fSinceRewrite;
};

// The process's statistics, and the call the dispatch makes for every received message.
tNetCommandStats& NetCommandStats();
void StoreNetCommands(int32_t id);

// The name text of id in the tables ("kSelectMap: ", trailing blank included), or
// nullptr for an id without one.
const char* NetCommandName(int32_t id);

// One table: a line "%s %d\n" per id in ascending order, then "\n\n".
std::string WriteNetCommandCounts(const tNetCommandStats::tCounts& counts);
