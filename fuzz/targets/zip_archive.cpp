// The zip archive's directory reader and the stored-entry file over it: opens the input
// as an archive, looks up and reads every entry it lists.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/ZipArchive.h"

#include <cstdint>
#include <string>
#include <vector>

// Every listed entry is opened and read twice, and what comes back goes to Observe.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Set before the write and the open, which both use the bare name input.zip.
    SetCRTFileRootForTesting(nFuzz::Folder());
    nFuzz::WriteFile(data, size, "input.zip");
    tZipArchive archive;
    const bool opened = archive.mOpen("input.zip");
    // State and error are recorded before the early return, so refused archives count too.
    nFuzz::Observe(static_cast<uint64_t>(archive.mGetState()));
    nFuzz::Observe(nZipDirectory::ErrorText(archive.mGetLastError()));
    if (!opened)
        return 0;
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < archive.mGetCount(); ++i) {
        const tZipEntry* entry = archive.mGetEntry(i);
        nFuzz::Observe(entry->fName);
        // Widening the first operand makes the whole sum 64-bit.
        nFuzz::Observe(uint64_t{entry->fDataOffset} + entry->fCompressedSize + entry->fUncompressedSize +
                       entry->fMethod);
        nFuzz::Observe(archive.mFind(entry->fName.c_str()) != nullptr);
        tBasicFileZipNamespace::tBasicFileZip file(&archive);
        if (!file.mOpenRead(entry->fName.c_str()))
            continue;
        // The listed size comes from the input, so the buffer is capped at 65536 bytes.
        const uint32_t length = file.mSize() < 65536 ? file.mSize() : 65536;
        bytes.resize(length);
        const uint32_t read = file.mRead(bytes.data(), length);
        for (uint32_t b = 0; b < read && b < length; ++b)
            nFuzz::Observe(bytes[b]);
        file.mSeekFromEnd(0);
        nFuzz::Observe(file.mTell() + file.mIsEOF());
        // From halfway, a full-length read can run past the end: with 10 bytes, it asks for 10
        // where 5 remain.
        file.mSeek(static_cast<int32_t>(length / 2));
        nFuzz::Observe(file.mRead(bytes.data(), length));
        file.mClose();
    }
    return 0;
}
