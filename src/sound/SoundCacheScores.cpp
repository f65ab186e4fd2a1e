/*
 * A touch changes all scores at once but moves no entry; it only raises a flag. Later mSortPass
 * calls restore the order bit by bit, and the first pass without a swap lowers the flag.
 */
#include "sound/SoundCacheScores.h"

#include <algorithm>

void tSoundCacheScores::mTouch(int32_t id, uint32_t entries)
{
    int32_t base = entries >= 5 ? 100 : 25;
    // Integer division drops the remainder: 3 entries give 25 / 3 = 8, and 7 give 100 / 7 = 14.
    int32_t step = entries == 0 ? 0 : base / static_cast<int32_t>(entries);
    for (tEntry& entry : fScores)
        entry.fScore += entry.fId == id ? base : -step;
    fNeedsSorting = true;
}

bool tSoundCacheScores::mForget(int32_t id, uint32_t* bytes)
{
    auto found = std::find_if(fScores.begin(), fScores.end(), [id](const tEntry& entry) { return entry.fId == id; });
    if (found == fScores.end())
        return false;
    if (bytes)
        *bytes = found->fBytes;
    fScores.erase(found);
    return true;
}

void tSoundCacheScores::mSortPass()
{
    if (!fNeedsSorting)
        return;
    bool swapped = false;
    for (size_t i = 1; i < fScores.size(); ++i) {
        if (fScores[i - 1].fScore > fScores[i].fScore) {
            std::swap(fScores[i - 1], fScores[i]);
            swapped = true;
        }
    }
    fNeedsSorting = swapped;
}

int32_t tSoundCacheScores::mScore(int32_t id) const
{
    for (const tEntry& entry : fScores)
        if (entry.fId == id)
            return entry.fScore;
    // Also a possible real score, so 0 does not prove the id is absent.
    return 0;
}
