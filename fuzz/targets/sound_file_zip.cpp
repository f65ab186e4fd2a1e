// The archive-backed sound file: the input's first two bytes give the length of a small
// zip that follows (written to a temporary file and opened in the sound archive
// directory); the rest is a sequence of calls on one file (open one of three names,
// read, seek in three ways, positioned and queued reads). Reads never give more than
// asked, an entry's position never passes its size, and the queued reads complete.
#include "FuzzSupport.h"
#include "Vantor/Base/File/SoundZipDirectory.h"
#include "engine/sound/AsynchReadQueue.h"
#include "engine/sound/SoundFileZip.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void CountDone(void* context, uint32_t bytes)
{
    *static_cast<uint32_t*>(context) += bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::StartDebugPart();
    nFuzz::tReader input(data, size);
    const std::vector<uint8_t> zip = input.Bytes(input.U16() % 4096);
    const std::string path = nFuzz::WriteFile(zip.data(), zip.size(), "sounds.zip");
    try {
        EngineSoundArchive().mOpen(path.c_str());
    } catch (bool) {
        // A damaged archive keeps what it read; its entries are still looked up.
    }
    static const char* const kNames[] = {"a.raw", "B.RAW", "dir\\c.raw"};
    uint32_t completed = 0;
    {
        tBasicSoundFileZip file;
        // The reader thread is not wanted here: the queue is worked off in this thread.
        StopAsynchReader();
        std::vector<uint8_t> buffer(512);
        while (!input.Empty()) {
            const uint8_t call = input.U8();
            const uint16_t value = input.U16();
            const uint32_t count = value % 300;
            switch (call % 8) {
            case 0:
                nFuzz::Observe(file.mOpenRead(kNames[value % 3]));
                break;
            case 1:
                if (file.mRead(buffer.data(), count) > count)
                    __builtin_trap();
                break;
            case 2:
                nFuzz::Observe(file.mSeek(value % 400));
                break;
            case 3:
                nFuzz::Observe(file.mSeekRelative(static_cast<int16_t>(value) % 300));
                break;
            case 4:
                nFuzz::Observe(file.mSeekFromEnd(-(value % 300)));
                break;
            case 5:
                if (file.mReadAt(buffer.data(), count, value % 400) > count)
                    __builtin_trap();
                break;
            case 6:
                nFuzz::Observe(file.mAsynchReadAt(buffer.data(), count, value % 400, &CountDone, &completed));
                break;
            default:
                while (gAsynchReadQueue->mDoOne()) {}
                break;
            }
            if (file.mIsInArchive() && file.mTell() > file.mSize())
                __builtin_trap();
        }
        while (gAsynchReadQueue->mDoOne()) {}
        file.mClose();
    }
    if (gAsynchReadQueue->mPending() != 0)
        __builtin_trap();
    nFuzz::Observe(static_cast<uint64_t>(completed));
    return 0;
}
