#pragma once
// How the sound manager ranks the sounds in its memory cache: a list of (sound id,
// score) kept roughly ascending by score, one neighbour-swap pass at a time. A touched
// sound gains the base (100 with 5 or more cached entries, else 25) and every other loses
// base / entries; with no entries counted nothing is divided. Each entry keeps the bytes
// its sound added to the cache, so that they leave the total exactly. Not synchronised.
#include <cstdint>
#include <vector>

class tSoundCacheScores {
public:
    static constexpr int32_t kFirstScore = 50;

    struct tEntry {
        int32_t fId = 0;
        int32_t fScore = 0;
        uint32_t fBytes = 0;
    };

    // At the front, with the first score.
    void mAdd(int32_t id, uint32_t bytes) { fScores.insert(fScores.begin(), tEntry{id, kFirstScore, bytes}); }
    void mTouch(int32_t id, uint32_t entries);
    // Removes the id's entry, giving its bytes; false when it has none.
    bool mForget(int32_t id, uint32_t* bytes = nullptr);
    // One pass of neighbour swaps toward ascending scores.
    void mSortPass();
    bool mNeedsSorting() const { return fNeedsSorting; }
    const std::vector<tEntry>& mScores() const { return fScores; }
    int32_t mScore(int32_t id) const;
    void mClear()
    {
        fScores.clear();
        fNeedsSorting = false;
    }

private:
    std::vector<tEntry> fScores;
    bool fNeedsSorting = false;
};
