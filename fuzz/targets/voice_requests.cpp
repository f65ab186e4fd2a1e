// Arbitrary sequences of voice events, lines other players send, frames and level and
// race changes through the voice-over manager over a silent sound manager whose lines
// play for a few frames. The queue never holds more than four requests, every queued id
// is a line of the table or of the player-sent block, and no event outside the table
// finds a row.
#include "FuzzSupport.h"
#include "sound/SndMgr.h"
#include "sound/VoiceManager.h"

#include <cstdint>
#include <set>

namespace {

// Lines play until the next frame that the input ends them.
class tBriefSndMgr : public tSndMgr_None {
public:
    uint32_t mPlayVoice(int32_t soundId, int32_t) override
    {
        nFuzz::Observe(static_cast<uint64_t>(static_cast<uint32_t>(soundId)));
        fPlaying.insert(++fHandle);
        return fHandle;
    }
    bool mIsPlaying(uint32_t handle) override { return fPlaying.count(handle) != 0; }
    std::set<uint32_t> fPlaying;
    uint32_t fHandle = 0;
};

bool KnownId(int32_t id)
{
    if (id >= tVoiceManager::kFirstSentId && id <= tVoiceManager::kLastSentId)
        return true;
    for (const tVoiceRow& row : tVoiceManager::LineTable())
        if (row.fEvent >= 0 && id >= row.fFirst && id <= row.fLast)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    tBriefSndMgr sound;
    SetSndMgr(&sound);
    tVoiceManager voice;
    int32_t race = static_cast<int8_t>(reader.U8());
    voice.mSetRaceSource([&race] { return race; });
    voice.Start(static_cast<int8_t>(reader.U8()));
    for (int step = 0; step < 256 && !reader.Empty(); ++step) {
        const uint8_t op = reader.U8();
        switch (op % 8) {
        case 0:
        case 1:
            voice.Say(static_cast<int8_t>(reader.U8()));
            break;
        case 2:
            voice.SayRaw(static_cast<int32_t>(reader.U32()));
            break;
        case 3:
        case 4:
            voice.Update();
            break;
        case 5:
            sound.fPlaying.clear();
            break;
        case 6:
            race = static_cast<int8_t>(reader.U8());
            voice.SetSilenced((op & 0x80) != 0);
            break;
        default:
            voice.mSetLevel(static_cast<int8_t>(reader.U8()));
            nFuzz::Observe(static_cast<uint64_t>(voice.GetFirstSoundId(static_cast<int8_t>(reader.U8()), race) + 1));
            break;
        }
        if (voice.mGetQueue().size() > tVoiceManager::kMaxQueued)
            nFuzz::Fail("more than four requests queued");
        for (const tVoiceManager::tRequest& request : voice.mGetQueue())
            if (!KnownId(request.fSoundId))
                nFuzz::Fail("a queued id of no line");
    }
    if (voice.GetFirstSoundId(11, race) != -1 || voice.GetFirstSoundId(57, race) != -1 ||
        voice.GetFirstSoundId(-1, -1) != -1)
        nFuzz::Fail("an event outside the table found a row");
    voice.Shutdown();
    ResetSndMgr();
    return 0;
}
