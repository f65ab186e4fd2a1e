#pragma once
// Test support: a silent sound manager that records the voice lines and music calls it
// is given. A voice line plays until the test stops it (handles from 1; a sound id the
// test names as missing answers 0); music plays from a play until a fade.
#include "sound/SndMgr.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace nSoundTest {

class tRecordingSndMgr : public tSndMgr_None {
public:
    uint32_t mPlayVoice(int32_t soundId, int32_t) override
    {
        fVoices.push_back(soundId);
        if (fMissing.count(soundId) != 0)
            return 0;
        fPlaying.insert(++fLastHandle);
        return fLastHandle;
    }
    bool mIsPlaying(uint32_t handle) override { return fPlaying.count(handle) != 0; }
    void mPlayMusic(uint16_t category) override
    {
        fMusic.push_back("play " + std::to_string(category));
        fMusicPlaying = true;
    }
    void mFadeMusic(double milliseconds, bool immediate) override
    {
        fMusic.push_back("fade " + std::to_string(static_cast<int64_t>(milliseconds)) + (immediate ? " now" : ""));
        fMusicPlaying = false;
    }
    bool mIsMusicPlaying() override { return fMusicPlaying; }
    // Every voice line stops.
    void mStopVoices() { fPlaying.clear(); }

    std::vector<int32_t> fVoices;
    std::set<int32_t> fMissing;
    std::set<uint32_t> fPlaying;
    uint32_t fLastHandle = 0;
    std::vector<std::string> fMusic;
    bool fMusicPlaying = false;
};

}  // namespace nSoundTest
