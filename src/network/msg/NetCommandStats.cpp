/*
 * Counts net commands by id and, while storing is enabled, rewrites a text report of the counts
 * from time to time. StoreNetCommands passes each id to the one shared tNetCommandStats, whose
 * mStore adds it to the running totals and to the counts since the last report. There is no timer:
 * a report is written only when a command arrives after the interval has passed.
 */
#include "network/msg/NetCommandStats.h"

#include "platform/Clock.h"
#include "platform/ReplaceFile.h"

#include <array>

namespace {

constexpr const char* kStars = "****************************************\n";

// The position is the command id, so entries must keep their places and nullptr holds the place of
// an id without a name.
constexpr std::array<const char*, 82> kNames = {
    "kAddPlayer: ",
    "kAdjustSpeedAbs: ",
    "kAdjustSpeedRel: ",
    "kBreakDown: ",
    "kCorrectPos: ",
    "kCaptureShip: ",
    "kCreateDirect: ",
    nullptr,
    "kCreateQRB: ",
    "kCreatePhysicalEntity: ",
    "kCreateSeeker: ",
    "kCreateSeekerAtPoint: ",
    "kCreateShipFromSpec: ",
    "kCreateTractor: ",
    "kDamage: ",
    "kEnableShipModeChange: ",
    "kTractorChangeMessage: ",
    "kEndGame: ",
    "kEscortCommands: ",
    "kFireWeapons: ",
    "kKillEntity: ",
    "kHoldPosition: ",
    "kLayMine: ",
    "kMoveInDirection: ",
    "kMoveTo: ",
    "kOrbit: ",
    "kPlayerNumber: ",
    nullptr,
    "kSelectTarget: ",
    "kSetEnityRange: ",
    "kSetGameSpeed: ",
    "kSetTurnAndFireSpeed: ",
    "kSlam: ",
    "kStop: ",
    "kTransportBomb: ",
    "kTransportMen: ",
    "kTimeAdjust: ",
    "kUpdateInternals: ",
    "kDeepScan: ",
    "kSelectMap: ",
    "kSetPlayerReady: ",
    "kAICalculation: ",
    "kSetPlayerTeam: ",
    "kSetPlayerTag:",
    "kSetPlayerColor: ",
    "kSetPlayerFleetInfo: ",
    "kPlayerInfo: ",
    "kSessionChat: ",
    "kReadyToStart: ",
    "kRejectPlayer: ",
    "kAIChangeTeamRelationshipToWar: ",
    "kSetPlayerRace: ",
    nullptr,
    "kSetPlayerBPVLimit: ",
    "KChangeHost: ",
    nullptr,
    "kReadyPolling:",
    nullptr,
    "kScriptEvent:",
    "kCreateMissionMap: ",
    "kSetPlayerShipID: ",
    "kShipTargetable: ",
    "kShipCanTarget:",
    nullptr,
    "kTeamScriptDescription:",
    "kShipScriptDescription:",
    "kTeamReady:",
    nullptr,
    nullptr,
    "kSetCommButton:",
    "kResetDebriefing:",
    "kDebriefingMessage:",
    "kPlayerStatusChange:",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "kMissionEnd:",
    "kSendMapInfo:",
    "kSetShipPlayerControlled:",
};

}  // namespace

const char* NetCommandName(int32_t id)
{
    // Tested while still signed; a negative id cast to size_t would become a huge index.
    if (id < 0 || id >= static_cast<int32_t>(kNames.size()))
        return nullptr;
    return kNames[static_cast<std::size_t>(id)];
}

std::string WriteNetCommandCounts(const tNetCommandStats::tCounts& counts)
{
    std::string text;
    for (const auto& [id, count] : counts) {
        const char* name = NetCommandName(id);
        // Id 7 has no name, so three of them give "Undefined NetMsg-- id: 7 3".
        text += name != nullptr ? std::string(name) : "Undefined NetMsg-- id: " + std::to_string(id);
        text += ' ';
        text += std::to_string(count);
        text += '\n';
    }
    text += "\n\n";
    return text;
}

void tNetCommandStats::mSetHooks(tNetCommandStatsHooks hooks)
{
    fHooks = std::move(hooks);
    // Forgets the cached answer, so the new hooks are asked at the next command.
    fEnabled.reset();
}

bool tNetCommandStats::mEnabled()
{
    // The hook is asked once and its answer kept; with no hook, storing is off.
    if (!fEnabled)
        fEnabled = fHooks.fStoreNetCommands && fHooks.fStoreNetCommands() != 0;
    return *fEnabled;
}

int64_t tNetCommandStats::mNow() const
{
    return fHooks.fNowMicroseconds ? fHooks.fNowMicroseconds() : nPlatform::MonotonicMicros();
}

void tNetCommandStats::mStore(int32_t id)
{
    if (!mEnabled())
        return;
    const int64_t now = mNow();
    // The first command starts the interval, so it cannot trigger a report itself.
    if (!fLastRewrite)
        fLastRewrite = now;
    ++fTotals[id];
    ++fSinceRewrite[id];
    // A command exactly at the end of the interval still waits; the next later one writes.
    if (now <= *fLastRewrite + kRewriteMicroseconds)
        return;

    const int32_t gameSeconds = fHooks.fGameSeconds ? fHooks.fGameSeconds() : 0;
    std::string text;
    text += kStars;
    text += "packets statistics since last update\n";
    text += kStars;
    text += WriteNetCommandCounts(fSinceRewrite);
    text += kStars;
    text += "packets statistics at game time: " + std::to_string(gameSeconds) + "\n";
    text += kStars;
    text += WriteNetCommandCounts(fTotals);
    // Written whole or not at all; on failure the counts stay for the next try.
    if (!nPlatform::WriteFileReplacing(kFileName, text).Replaced())
        return;
    // Reached only after a successful write. After a failure fLastRewrite is unchanged too, so the
    // next command tries again. The totals are kept throughout.
    fSinceRewrite.clear();
    // The clock is read again so that time spent writing does not count towards the next interval.
    fLastRewrite = mNow();
}

tNetCommandStats& NetCommandStats()
{
    // Created at the first call and shared by all callers.
    static tNetCommandStats stats;
    return stats;
}

void StoreNetCommands(int32_t id)
{
    NetCommandStats().mStore(id);
}
