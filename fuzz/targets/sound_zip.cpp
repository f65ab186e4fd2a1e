// The sound archive's directory: opens the input as the archive, walks and searches
// every entry (the open throws false on a refused archive, leaving a searchable table).
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/SoundZipDirectory.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetCRTFileRootForTesting(nFuzz::Folder());
    nFuzz::WriteFile(data, size, "sounds.zip");
    tSoundZipDirectory directory;
    try {
        directory.mOpen("sounds.zip");
    } catch (bool) {
    }
    nFuzz::Observe(directory.mIsOpen());
    for (uint32_t i = 0; i < directory.mGetCount(); ++i) {
        const tZipEntry* entry = directory.mGetEntry(i);
        nFuzz::Observe(entry->fName);
        nFuzz::Observe(uint64_t{entry->fDataOffset} + entry->fCompressedSize + entry->fUncompressedSize);
        const tZipEntry* found = directory.mFind(entry->fName.c_str());
        nFuzz::Observe(found != nullptr ? found->fName : std::string());
    }
    nFuzz::Observe(directory.mFind("missing.wav") != nullptr);
    return 0;
}
