/*
 * Turns voice events into sound ids and plays them one at a time. BuildTable expands per-event
 * formulas into rows of event, race, id range and priority; Start copies these rows, and without
 * them Say finds nothing to queue. Say and SayRaw filter requests on their way into the queue.
 * Update takes the front request, starts it and sets the current event and the damage and hit
 * flags that Say tests; they hold while the line plays and through the pause after it.
 */
#include "sound/VoiceManager.h"

#include "lockstep/RandomSequence.h"
#include "sound/SndMgr.h"

#include <algorithm>
#include <array>

namespace {

// The races of a block's rows in order.
constexpr std::array<int32_t, 8> kBlockRaces = {0, 1, 2, 5, 4, 3, 7, 6};

bool IsDamage(int32_t event)
{
    return event >= 27 && event <= 30;
}
bool IsHit(int32_t event)
{
    return event >= 34 && event <= 37;
}
bool IsHazard(int32_t event)
{
    return event >= 40 && event <= 45;
}

// A lower number ranks higher: it is heard at lower voice levels and is still accepted when the
// queue is fuller.
int32_t PriorityOf(int32_t event)
{
    if ((event >= 0 && event <= 5) || event == 7)
        return 1;
    return event >= 40 ? 3 : 2;
}

// The first and last ids of row k of the event's block.
std::pair<int32_t, int32_t> LinesOf(int32_t event, int32_t k)
{
    // Both helpers step two ids per row, so a block of eight rows spans 16 ids. With one, the
    // range is a single id: event 8, row 1 gives 1830 to 1830.
    const auto two = [k](int32_t base) { return std::make_pair(base + 2 * k, base + 2 * k + 1); };
    const auto one = [k](int32_t base) { return std::make_pair(base + 2 * k, base + 2 * k); };
    // The order of the tests matters, as each upper bound relies on the smaller events having
    // returned already. Event 11 has no block, and BuildTable does not pass it.
    if (event <= 5)
        return two(1700 + 16 * event);
    if (event == 7)
        return two(1796);
    if (event == 6)
        return two(1812);
    if (event <= 10)
        return one(1828 + 16 * (event - 8));
    if (event <= 15)
        return one(1876 + 16 * (event - 12));
    if (event == 16)
        return two(1940);
    if (event == 17)
        return two(1956);
    // Here the race decides and not the row number, so several races share a pair of lines.
    if (event == 24) {
        const int32_t race = kBlockRaces[static_cast<size_t>(k)];
        if (race == 0 || race == 5)
            return {2068, 2069};
        if (race == 1 || race == 4)
            return {2070, 2071};
        return {2080, 2081};
    }
    if (event <= 32)
        return two(1972 + 16 * (event - 18));
    if (event <= 45)
        return two(2212 + 16 * (event - 33));
    // Eight consecutive ids per event: event 56, row 7 gives 2420 + 80 + 7 = 2507, the last id
    // SayRaw accepts.
    const int32_t id = 2420 + 8 * (event - 46) + k;
    return {id, id};
}

std::vector<tVoiceRow> BuildTable()
{
    // The order of the blocks, with 7 before 6 and 17 after 32. These are 56 events, which times
    // eight races makes 448 rows.
    std::vector<int32_t> order;
    for (int32_t e = 0; e <= 5; ++e)
        order.push_back(e);
    order.push_back(7);
    order.push_back(6);
    for (int32_t e = 8; e <= 10; ++e)
        order.push_back(e);
    for (int32_t e = 12; e <= 16; ++e)
        order.push_back(e);
    for (int32_t e = 18; e <= 32; ++e)
        order.push_back(e);
    order.push_back(17);
    for (int32_t e = 33; e <= 56; ++e)
        order.push_back(e);
    std::vector<tVoiceRow> rows;
    rows.reserve(order.size() * kBlockRaces.size() + 1);
    for (int32_t event : order)
        for (int32_t k = 0; k < 8; ++k) {
            const auto [first, last] = LinesOf(event, k);
            rows.push_back(tVoiceRow{event, kBlockRaces[static_cast<size_t>(k)], first, last, PriorityOf(event)});
        }
    rows.push_back(tVoiceRow{-1, -1, -1, -1, 0});
    return rows;
}

}  // namespace

std::span<const tVoiceRow> tVoiceManager::LineTable()
{
    // Built on the first call and kept until the process ends, so the span handed out stays valid.
    static const std::vector<tVoiceRow> table = BuildTable();
    return table;
}

void tVoiceManager::Start(int32_t level)
{
    const std::span<const tVoiceRow> table = LineTable();
    fTable.assign(table.begin(), table.end());
    fLevel = level;
}

void tVoiceManager::Shutdown()
{
    fQueue.clear();
    fTable.clear();
}

// This also drops the race source, so it has to be set again afterwards.
void tVoiceManager::mReset()
{
    *this = tVoiceManager{};
}

// The pointer leads into fTable and holds until Start or Shutdown changes it. An empty table gives
// null.
const tVoiceRow* tVoiceManager::mFindRow(int32_t event, int32_t race) const
{
    for (const tVoiceRow& row : fTable) {
        if (row.fEvent == -1)
            break;
        if (row.fEvent == event && row.fRace == race)
            return &row;
    }
    return nullptr;
}

int32_t tVoiceManager::GetFirstSoundId(int32_t event, int32_t race) const
{
    const tVoiceRow* row = mFindRow(event, race);
    return row != nullptr ? row->fFirst : -1;
}

int32_t tVoiceManager::FindPriority(int32_t event, int32_t race) const
{
    const tVoiceRow* row = mFindRow(event, race);
    return row != nullptr ? row->fPriority : 0;
}

// The random pick comes after all refusals, so a refused event draws nothing from the generator.
int32_t tVoiceManager::Say(int32_t event)
{
    if (fQueue.size() >= kMaxQueued || fLevel == 0)
        return 0;
    if (fSilenced != 0 || event == fCurrentEvent)
        return 0;
    // While a line plays, each family blocks only itself. In the queue, below, a request of either
    // family blocks both.
    if ((IsDamage(event) && fDamageLine != 0) || (IsHit(event) && fHitLine != 0))
        return 0;
    const auto queued = [this](bool (*family)(int32_t)) {
        return std::any_of(fQueue.begin(), fQueue.end(), [family](const tRequest& r) { return family(r.fEvent); });
    };
    if ((IsDamage(event) || IsHit(event)) && (queued(IsDamage) || queued(IsHit)))
        return 0;
    if (IsHazard(event) && queued(IsHazard))
        return 0;
    const tVoiceRow* row = mFindRow(event, fRace ? fRace() : 0);
    if (row == nullptr || row->fPriority > fLevel)
        return 0;
    // Keeps places free for more important lines: priority 3 may fill two places, priority 2 three
    // and priority 1 all four.
    if ((row->fPriority == 3 && fQueue.size() >= 2) || (row->fPriority == 2 && fQueue.size() >= 3))
        return 0;
    int32_t id = row->fFirst;
    if (row->fLast != row->fFirst)
        id += LocalRandom().mRandomBelow(row->fLast - row->fFirst + 1);
    fQueue.push_back(tRequest{event, id, row->fPriority});
    // Removes a request equal to its neighbour in event, id and priority. An event with two lines
    // can therefore stand twice in a row when the picks differ.
    fQueue.erase(std::unique(fQueue.begin(), fQueue.end()), fQueue.end());
    return 1;
}

int32_t tVoiceManager::SayRaw(int32_t soundId)
{
    if (fQueue.size() >= kMaxQueued)
        return 1;
    if (fLevel < 3)
        return 0;
    // Event -1 belongs to no family, so a sent line does not hold back later events. The places
    // kept by priority in Say do not apply here.
    if (fSilenced == 0 && soundId >= kFirstSentId && soundId <= kLastSentId)
        fQueue.push_back(tRequest{-1, soundId, 3});
    return 0;
}

void tVoiceManager::Update()
{
    tSndMgr_Base* sound = SndMgr();
    // A negative handle means that no line was started, so the pause begins to run at once.
    if (fCurrentHandle >= 0 && sound != nullptr && sound->mIsPlaying(static_cast<uint32_t>(fCurrentHandle)))
        return;
    // The pause counts only updates after the line has stopped: 20 of them count down, and the
    // next one may start a line.
    if (fPause > 0) {
        --fPause;
        return;
    }
    fPause = 0;
    fCurrentHandle = -1;
    fCurrentEvent = -1;
    fDamageLine = fHitLine = 0;
    // Without a sound manager the requests stay queued for a later update.
    if (fQueue.empty() || sound == nullptr)
        return;
    const tRequest request = fQueue.front();
    fQueue.pop_front();
    fCurrentHandle = sound->mPlayVoice(request.fSoundId, -1);
    fCurrentEvent = request.fEvent;
    fPause = kPauseFrames;
    fDamageLine = IsDamage(request.fEvent) ? 1 : 0;
    fHitLine = IsHit(request.fEvent) ? 1 : 0;
}

tVoiceManager* VoiceMgr()
{
    static tVoiceManager manager;
    return &manager;
}

void ResetVoiceManager()
{
    VoiceMgr()->mReset();
}
