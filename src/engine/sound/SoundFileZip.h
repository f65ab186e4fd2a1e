#pragma once
// The file through which the engine's audio files read: a name is looked for as a plain
// file (current folder, then the program's folder), then in each search folder of the
// process's sound archive directory, then as an entry of that directory's archive. An
// entry is read in place, every read, seek and size confined to its bytes; only stored
// entries (method 0, packed size = size) open. The file work is done by an inner sound
// file, so queued reads of an entry carry the absolute archive position.
//
// The archive directory (EngineSoundArchive) is one per process; the program never opens
// an archive in it or adds folders, the tests do.
#include "engine/sound/SoundFileIO.h"

#include <cstdint>
#include <memory>

class tSoundZipDirectory;

tSoundZipDirectory& EngineSoundArchive();

class tBasicSoundFileZip : public tSoundFileIOBase {
public:
    tBasicSoundFileZip();
    ~tBasicSoundFileZip() override;

    bool mOpenRead(const char* name) override;
    bool mOpenWrite(const char* name) override;
    bool mIsOpen() override;
    bool mClose() override;
    bool mIsEOF() override;
    uint32_t mRead(void* buffer, uint32_t count) override;
    uint32_t mWrite(const void* buffer, uint32_t count) override;
    uint32_t mTell() override;
    uint32_t mSize() override;
    bool mSeek(int32_t offset) override;
    bool mSeekRelative(int32_t offset) override;
    bool mSeekFromEnd(int32_t offset) override;
    bool mReadAsync(void* buffer, uint32_t count, tReadDone done, void* context) override;
    uint32_t mReadAt(void* buffer, uint32_t count, uint32_t position) override;
    bool mIsAsynchReadInProgress() override;
    bool mAsynchReadAt(void* buffer, uint32_t count, uint32_t position, tReadDone done, void* context) override;

    bool mIsInArchive() const { return fInArchive != 0; }

private:
    bool mSeekEntry(int64_t position);
    bool mQueueEntryRead(void* buffer, uint32_t count, tReadDone done, void* context);

    std::unique_ptr<tSoundFileIO> fFile;
    uint32_t fEntrySize = 0;
    uint32_t fEntryPosition = 0;
    uint32_t fEntryOffset = 0;
    uint8_t fInArchive = 0;
    tSoundZipDirectory* fDirectory;
};

namespace nEngineSound {

// The archive directory closed and its search folders dropped.
void ResetArchive();

}  // namespace nEngineSound
