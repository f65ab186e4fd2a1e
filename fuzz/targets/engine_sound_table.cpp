// The input as an engine sound table, read by the sound-file manager with the thirteen
// format names registered to a stub creator and select function (no file is opened), so
// that every column path runs. The set and variant filters come from the input's first
// byte. Whatever the bytes, every defined number holds a handle the creator gave and at
// most 4 classes, and stopping the manager leaves its table empty.
#include "FuzzSupport.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundManagerParts.h"

#include <cstdint>

namespace {

uint32_t gNextFile = 0;

// A handle per call; names starting with "x" cannot be opened.
uint32_t StubCreate(const char* name, int32_t soundType, int32_t links, int32_t, const tSoundChannelFormat*, int32_t,
                    int32_t)
{
    nFuzz::Observe(static_cast<uint64_t>(static_cast<uint32_t>(soundType)));
    nFuzz::Observe(static_cast<uint64_t>(static_cast<uint32_t>(links)));
    if (name == nullptr || name[0] == 'x')
        return 0;
    return ++gNextFile;
}

// Every seventh file gets no group.
uint32_t StubSelect(uint32_t file, int32_t)
{
    return file % 7 == 0 ? kNoChannelGroup : 0x00010000u + file;
}

// Started without a sound part: nothing here plays.
class tFuzzPriorities : public tAudioPriorityManagerPart {
public:
    bool mReadyToStart() override { return true; }
};

class tFuzzGroups : public tChannelGroupManagerPart {
public:
    bool mReadyToStart() override { return true; }
};

tBasicSoundFileManager& Manager()
{
    static tBasicSoundFileManager* const kManager = [] {
        new twMemoryPart;
        new tAudioFileInfoPart;
        new tFuzzPriorities;
        auto* manager = new tBasicSoundFileManager;
        new tFuzzGroups;
        // Selects and starts every part made so far.
        nFuzz::StartDebugPart();
        for (int32_t code = 0; StandardAudioFileFormatName(code) != nullptr; ++code)
            manager->mAddFormat(StandardAudioFileFormatName(code), StubCreate, StubSelect, 0, 0, 0, 0);
        return manager;
    }();
    return *kManager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tBasicSoundFileManager& manager = Manager();
    const uint8_t filters = size > 0 ? data[0] : 0;
    const std::string path = nFuzz::WriteFile(data, size);
    const uint32_t firstFile = gNextFile;
    manager.mLoadSoundTable(path.c_str(), filters & 0x7, (filters >> 3 & 0x7) == 7 ? -1 : filters >> 3 & 0x7);
    for (int32_t n = 0; n < manager.mGetPlayInfoCapacity(); ++n) {
        const tAFPlayInfo* info = manager.mGetPlayInfo(n);
        if (info->mGetAudioFileHandle() == tAFPlayInfo::kNoHandle)
            continue;
        if (info->mGetAudioFileHandle() <= firstFile || info->mGetAudioFileHandle() > gNextFile ||
            info->mGetClassCount() > tAFPlayInfo::kMaxClasses)
            __builtin_trap();
        nFuzz::Observe(info->mGetText());
        nFuzz::Observe(static_cast<uint64_t>(static_cast<uint32_t>(info->mGetChainOffset())));
    }
    manager.mStop();
    tAudioPriorityManagerPart::Instance()->mRemoveAllClasses();
    if (manager.mGetPlayInfoCapacity() != 0 || tAudioPriorityManagerPart::Instance()->mGetClassCount() != 0)
        __builtin_trap();
    return 0;
}
