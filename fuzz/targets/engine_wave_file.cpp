// The input as an engine audio file: opened as a WAV (code 0), as a file with the
// compressed-sound header (code 13) and as raw PCM (the code chosen by the first byte),
// each as static and as streaming, then every segment loaded through the first link's
// selections (at most 64) and dropped again. Whatever the bytes, an open ends with a
// registered file or none, and removing the file leaves the registry empty.
#include "FuzzSupport.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/AudioFile.h"
#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/AudioSelections.h"
#include "engine/sound/SoundMemoryBlocks.h"

#include <cstdint>

namespace {

tAudioFileInfoPart& Registry()
{
    static tAudioFileInfoPart* const kRegistry = [] {
        new twMemoryPart;
        auto* registry = new tAudioFileInfoPart;
        nFuzz::StartDebugPart();
        registry->mStart();
        new tSoundMemoryBlockManager(64, 1024);
        return registry;
    }();
    return *kRegistry;
}

void Play(tAudioFileInfoPart& registry, uint32_t handle)
{
    tBasicAudioFile* file = registry.mGetAudioFile(handle);
    if (file == nullptr)
        __builtin_trap();
    tSelectionSet* set = file->mGetSelectionSet(0, 0);
    const int32_t segments = file->mGetNumberOfSegments();
    for (int32_t s = 0; set != nullptr && s < segments && s < 64; ++s) {
        tBasicFileMultiSoundSelection* selection = set->mGetSelection(s);
        if (selection == nullptr)
            __builtin_trap();
        selection->mSetFlag(0);
        if (const uint8_t* bytes = selection->mLock()) {
            const int32_t length = selection->mGetSoundLengthInBytes();
            if (length > 0)
                nFuzz::Observe(bytes[length - 1]);
            selection->mUnlock();
        }
        selection->mSetFlag(1);
    }
    nFuzz::Observe(static_cast<uint64_t>(file->mGetNumberOfFrames()));
    registry.mRemoveAudioFile(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tAudioFileInfoPart& registry = Registry();
    const std::string path = nFuzz::WriteFile(data, size);
    const int32_t raw = size > 0 ? 1 + data[0] % 12 : 1;
    for (const int32_t code : {0, 13, raw}) {
        for (const int32_t soundType : {0x1, 0x2}) {
            const uint32_t handle = CreateStandardAudioFile(code, path.c_str(), soundType, 1);
            if (handle != 0)
                Play(registry, handle);
            if (registry.mGetAudioFileCount() != 0)
                __builtin_trap();
        }
    }
    return 0;
}
