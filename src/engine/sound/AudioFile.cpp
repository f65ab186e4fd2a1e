/*
 * Opens a sound file, cuts its sample data into segments and loads each into a memory block on
 * demand. mOpen comes first, since it sets up the segment tables and the link counts from which
 * mAddLink builds selection sets; mSetHandle then rebuilds those sets under the registry handle.
 * mLoadSegment reads directly or queues the read, whose completion returns through
 * AudioFileAsynchLoadDone and mAsynchLoadDone. Both paths end in mFinishSegment, which hands the
 * block to the links' selections, while mChangeSegmentUse counts users and frees the blocks of
 * streaming files.
 */
#include "engine/sound/AudioFile.h"

#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/AudioSelections.h"
#include "engine/sound/SoundFileZip.h"
#include "engine/sound/SoundMemoryBlocks.h"
#include "engine/sound/SoundPart.h"
#include "engine/sound/SoundTablesLock.h"
#include "engine/sound/SoundTrace.h"

#include <new>

namespace {

constexpr const char* kAudioFileSource = "tAudioFile";

}  // namespace

tBasicAudioFile::tBasicAudioFile() = default;

// Selection references still held are only traced; they do not stop the deletion. The blocks are
// freed while fSegmentHandles still exists, since mFreeSegmentBlock finds them through it.
tBasicAudioFile::~tBasicAudioFile()
{
    mDeleteSelectionSets();
    if (fSelectionReferences > 0)
        SoundTrace(kAudioFileSource, __LINE__,
                   "We are deleting a basicAudioFile that is still needed by %ld selections\n",
                   static_cast<long>(fSelectionReferences));
    mCloseFile();
    if (fSegmentHandles != nullptr) {
        for (int32_t s = 0; s < fNumberOfSegmentHandles; ++s)
            mFreeSegmentBlock(s);
        delete[] fSegmentHandles;
        fSegmentHandles = nullptr;
    }
    delete[] fSegmentUseCounts;
    fSegmentUseCounts = nullptr;
}

void tBasicAudioFile::mCloseFile()
{
    if (fFile) {
        fFile->mClose();
        fFile.reset();
    }
    fIsOpen = 0;
}

uint32_t tBasicAudioFile::mFileSize() const
{
    return fFile ? fFile->mSize() : 0;
}

// The array's length is fNumberOfLinks times fLinkDepth, so both must still match what mAddLink
// allocated. They keep their values afterwards, which lets mAddLink rebuild the same number of
// sets.
void tBasicAudioFile::mDeleteSelectionSets()
{
    if (fSelectionSets == nullptr)
        return;
    const int32_t sets = fNumberOfLinks * fLinkDepth;
    for (int32_t i = 0; i < sets; ++i)
        delete fSelectionSets[i];
    delete[] fSelectionSets;
    fSelectionSets = nullptr;
}

void tBasicAudioFile::mFreeSegmentBlock(int32_t s)
{
    if (fSegmentHandles == nullptr || s < 0 || s >= fNumberOfSegmentHandles || fSegmentHandles[s] == 0)
        return;
    if (tSoundMemoryBlockManager* blocks = SoundMemoryBlockManager())
        blocks->mFree(fSegmentHandles[s]);
    fSegmentHandles[s] = 0;
}

uint32_t tBasicAudioFile::mGetSegmentHandle(int32_t s) const
{
    if (fSegmentHandles == nullptr || s < 0 || s >= fNumberOfSegmentHandles)
        return kNoSegment;
    return fSegmentHandles[s];
}

int32_t tBasicAudioFile::mGetSegmentUseCount(int32_t s) const
{
    if (fSegmentUseCounts == nullptr || s < 0 || s >= fNumberOfSegmentHandles)
        return 0;
    return fSegmentUseCounts[s];
}

tSelectionSet* tBasicAudioFile::mGetSelectionSet(int32_t link, int32_t depth) const
{
    if (fSelectionSets == nullptr || link < 0 || link >= fNumberOfLinks || depth < 0 || depth >= fLinkDepth)
        return nullptr;
    return fSelectionSets[link * fLinkDepth + depth];
}

int32_t tBasicAudioFile::mGetNumberOfFrames() const
{
    const int32_t frame = mGetBytesPerSample();
    return frame > 0 ? fDataLength / frame : 0;
}

int32_t tBasicAudioFile::mGetSegmentLength(int32_t s) const
{
    if (s < 0 || s >= fNumberOfSegments)
        return 0;
    if (s < fNumberOfSegments - 1)
        return fSegmentSize;
    // The last segment takes what is left: 1000 bytes in segments of 400 give 400, 400 and 1000 -
    // 2 * 400 = 200.
    return fDataLength - s * fSegmentSize;
}

// A zero noMoreUse adds a user, any other value removes one. When the last user leaves, the block
// is freed only if the file is streaming and not retained; otherwise the data stays loaded.
void tBasicAudioFile::mChangeSegmentUse(uint8_t noMoreUse, int32_t s, int32_t)
{
    if (fSegmentUseCounts == nullptr || s < 0 || s >= fNumberOfSegments)
        return;
    if (noMoreUse == 0) {
        ++fSegmentUseCounts[s];
        return;
    }
    --fSegmentUseCounts[s];
    if (fSegmentUseCounts[s] < 1) {
        if (mIsStreaming() && !mIsRetained()) {
            for (int32_t j = 0; j < fLinkDepth; ++j)
                mFreeSegmentBlock(s * fLinkDepth + j);
        }
        // Held at 0, so a surplus release cannot leave a negative count that would swallow the
        // next use.
        fSegmentUseCounts[s] = 0;
    }
}

// The first call builds sets for all fNumberOfLinks links and leaves that number alone; a later
// call adds one link. With 2 links of depth 1, the first call makes entries 0 and 1; the next
// copies those pointers, raises the count to 3 and fills entry 2.
bool tBasicAudioFile::mAddLink()
{
    int32_t firstNew;
    if (fSelectionSets == nullptr) {
        if (fNumberOfLinks < 1 || fLinkDepth < 1) {
            SoundTrace(kAudioFileSource, __LINE__, "Memory Trouble!");
            return false;
        }
        fSelectionSets = new (std::nothrow) tSelectionSet*[static_cast<size_t>(fNumberOfLinks * fLinkDepth)]();
        if (fSelectionSets == nullptr) {
            SoundTrace(kAudioFileSource, __LINE__, "Memory Trouble!");
            return false;
        }
        firstNew = 0;
    } else {
        const int32_t before = fNumberOfLinks * fLinkDepth;
        auto* grown = new (std::nothrow) tSelectionSet*[static_cast<size_t>(before + fLinkDepth)]();
        if (grown == nullptr) {
            SoundTrace(kAudioFileSource, __LINE__, "Memory Trouble!");
            return false;
        }
        for (int32_t i = 0; i < before; ++i)
            grown[i] = fSelectionSets[i];
        delete[] fSelectionSets;
        fSelectionSets = grown;
        firstNew = fNumberOfLinks;
        ++fNumberOfLinks;
    }
    for (int32_t link = firstNew; link < fNumberOfLinks; ++link) {
        for (int32_t j = 0; j < fLinkDepth; ++j) {
            auto* set = new (std::nothrow) tSelectionSet();
            if (set == nullptr) {
                SoundTrace(kAudioFileSource, __LINE__, "Memory Trouble!");
                return false;
            }
            fSelectionSets[link * fLinkDepth + j] = set;
            set->mInit(fAudioFileHandle, link, j);
        }
    }
    return true;
}

// Takes the first link whose set at this depth is free, and adds a link when there is none. If no
// sets exist yet, the lookups give null, mAddLink creates them all and the last link is used.
bool tBasicAudioFile::mAttachToChannel(int32_t channel, int32_t depth)
{
    if (depth < 0 || depth >= fLinkDepth)
        return false;
    for (int32_t link = 0; link < fNumberOfLinks; ++link) {
        tSelectionSet* set = mGetSelectionSet(link, depth);
        if (set != nullptr && !set->mIsInUse())
            return set->mAttachToChannel(channel);
    }
    if (!mAddLink())
        return false;
    tSelectionSet* set = mGetSelectionSet(fNumberOfLinks - 1, depth);
    return set != nullptr && set->mAttachToChannel(channel);
}

// Deletes the existing sets, attached or not, so it belongs before the first mAttachToChannel.
// With the array gone, mAddLink builds the full number of links instead of one more.
void tBasicAudioFile::mSetHandle(uint32_t handle)
{
    fAudioFileHandle = handle;
    // Rebuilt so that every set names the file by its handle.
    const int32_t links = fNumberOfLinks;
    mDeleteSelectionSets();
    fNumberOfLinks = links;
    mAddLink();
}

void tStandardAudioFile::mOpen(const char* name, int32_t segmentSize, int32_t numberOfLinks, int32_t code,
                               int32_t soundType, const tSoundChannelFormat* format)
{
    fFile = std::make_unique<tBasicSoundFileZip>();
    if (!fFile->mOpenRead(name)) {
        fFile.reset();
        fIsOpen = 0;
        SoundTrace(kAudioFileSource, __LINE__, "Trouble opening a file %s", name != nullptr ? name : "");
        return;
    }
    fIsOpen = 1;
    fNumberOfLinks = numberOfLinks;
    fLinkDepth = 1;
    if (!mSetFormat(code, soundType, format)) {
        mCloseFile();
        SoundTrace(kAudioFileSource, __LINE__, "trouble reading format!");
        return;
    }
    const int32_t frame = mGetBytesPerSample();
    if (frame <= 0) {
        mCloseFile();
        SoundTrace(kAudioFileSource, __LINE__, "trouble reading format!");
        return;
    }
    // A trailing partial frame is dropped: 1003 bytes in 4-byte frames become 1000.
    fDataLength = fBufferLength / frame * frame;
    fSoundLength = fDataLength;
    if (!mIsStatic()) {
        // Rounded down to whole frames so that no frame is split across two segments.
        fSegmentSize = segmentSize / frame * frame;
        if (fSegmentSize < frame) {
            // A segment must hold at least one frame.
            mCloseFile();
            SoundTrace(kAudioFileSource, __LINE__, "Trouble with a file %s", name);
            return;
        }
        // Rounds up so that a shorter last segment is counted: (1000 + 400 - 1) / 400 = 3. The sum
        // is made in 64 bits because it could overflow 32.
        fNumberOfSegments = static_cast<int32_t>((static_cast<int64_t>(fDataLength) + fSegmentSize - 1) / fSegmentSize);
        fIsSegmented = 1;
    } else {
        fSegmentSize = fDataLength;
        fNumberOfSegments = fDataLength > 0 ? 1 : 0;
        fIsSegmented = 0;
    }
    if (fNumberOfSegments < 1) {
        SoundTrace(kAudioFileSource, __LINE__, "Trouble with a file %s", name);
        return;
    }
    fNumberOfSegmentHandles = fNumberOfSegments * fLinkDepth;
    fSegmentHandles = new (std::nothrow) uint32_t[static_cast<size_t>(fNumberOfSegmentHandles)]();
    fSegmentUseCounts = new (std::nothrow) int32_t[static_cast<size_t>(fNumberOfSegmentHandles)]();
    if (fSegmentHandles == nullptr || fSegmentUseCounts == nullptr) {
        delete[] fSegmentHandles;
        delete[] fSegmentUseCounts;
        fSegmentHandles = nullptr;
        fSegmentUseCounts = nullptr;
        fNumberOfSegmentHandles = 0;
        mCloseFile();
        SoundTrace(kAudioFileSource, __LINE__, "Memory Trouble!");
    }
}

// Replaces the block of segment s with a fresh one and fills it. The block stays locked while data
// is written into it: a direct read unlocks it here, a completed queued read in mAsynchLoadDone.
void tStandardAudioFile::mLoadSegment(int32_t s)
{
    if (s < 0 || s >= fNumberOfSegments || fSegmentHandles == nullptr)
        return;
    for (int32_t link = 0; link < fNumberOfLinks; ++link) {
        tSelectionSet* set = mGetSelectionSet(link, 0);
        tBasicFileMultiSoundSelection* selection = set != nullptr ? set->mGetSelection(s) : nullptr;
        // A read already under way is writing into the current block, which therefore must not be
        // freed below.
        if (selection != nullptr && selection->mAreWeReading())
            return;
    }
    mFreeSegmentBlock(s);
    if (!mIsOpen()) {
        SoundTrace(kAudioFileSource, __LINE__, "Attempting to restore a closed file!");
        return;
    }
    tSoundMemoryBlockManager* blocks = SoundMemoryBlockManager();
    const uint32_t handle = blocks != nullptr ? blocks->mAllocate(fSegmentSize, nullptr, 0) : 0;
    if (handle == 0) {
        SoundTrace(kAudioFileSource, __LINE__, "Couldn't get a new block of size %ld!",
                   static_cast<long>(fSegmentSize));
        return;
    }
    auto* address = static_cast<uint8_t*>(blocks->mLock(handle));
    if (address == nullptr) {
        blocks->mFree(handle);
        SoundTrace(kAudioFileSource, __LINE__, "Trouble locking a valid block!");
        return;
    }
    // Stored before the read starts, because mFinishSegment and mAsynchLoadDone take the handle
    // from this table.
    fSegmentHandles[s] = handle;
    // Segment 2 of 400-byte segments, with data starting at 44, is read from 2 * 400 + 44 = 844.
    const uint32_t position = static_cast<uint32_t>(s) * static_cast<uint32_t>(fSegmentSize) + fDataOffset;
    const int32_t length = mGetSegmentLength(s);
    tgSoundPart* part = tgSoundPart::Current();
    const bool interrupt = part != nullptr && part->mIsInInterruptMode();
    // The read is queued in interrupt mode, or when the file already has a queued read in
    // progress. An unsegmented file is read directly in either case.
    if (fIsSegmented != 0 && (interrupt || fFile->mIsAsynchReadInProgress())) {
        for (int32_t link = 0; link < fNumberOfLinks; ++link) {
            tSelectionSet* set = mGetSelectionSet(link, 0);
            // The links share one block, so each link's selection for s is marked. This comes
            // before the read is queued, since its completion ends the reading state with
            // mReadDone.
            if (tBasicFileMultiSoundSelection* selection = set != nullptr ? set->mGetSelection(s) : nullptr) {
                selection->mReadStarted();
                selection->mSetLockedData(address);
            }
        }
        int32_t readIndex = -1;
        if (tAudioFileInfoPart::IsAvailable())
            readIndex = tAudioFileInfoPart::Instance()->mStartAsynchRead(fAudioFileHandle, s);
        SoundTrace(kAudioFileSource, __LINE__, "Start aread %ld", static_cast<long>(length));
        // Nothing is queued without a read record: the completion receives only the record's index
        // and looks up the file and segment from it.
        if (readIndex < 0 ||
            !fFile->mAsynchReadAt(address, static_cast<uint32_t>(length), position, AudioFileAsynchLoadDone,
                                  reinterpret_cast<void*>(static_cast<intptr_t>(readIndex)))) {
            if (readIndex >= 0)
                tAudioFileInfoPart::Instance()->mEndAsynchRead(readIndex);
            for (int32_t link = 0; link < fNumberOfLinks; ++link) {
                tSelectionSet* set = mGetSelectionSet(link, 0);
                if (tBasicFileMultiSoundSelection* selection = set != nullptr ? set->mGetSelection(s) : nullptr)
                    selection->mEndReading();
            }
        }
        return;
    }
    const uint32_t read = fFile->mReadAt(address, static_cast<uint32_t>(length), position);
    if (read < static_cast<uint32_t>(length))
        SoundTrace(kAudioFileSource, __LINE__, "Only %ld of %ld read!", static_cast<long>(read),
                   static_cast<long>(length));
    blocks->mUnlock(handle);
    mFinishSegment(s, static_cast<int32_t>(read), true);
}

void tStandardAudioFile::mFinishSegment(int32_t s, int32_t bytesRead, bool synchronous)
{
    for (int32_t link = 0; link < fNumberOfLinks; ++link) {
        tSelectionSet* set = mGetSelectionSet(link, 0);
        tBasicFileMultiSoundSelection* selection = set != nullptr ? set->mGetSelection(s) : nullptr;
        if (selection == nullptr)
            continue;
        selection->mSetMemoryHandle(fSegmentHandles[s]);
        selection->mReadDone();
        const int32_t length = selection->mGetSoundLengthInBytes();
        // A short read shortens the selection: 400 bytes expected and 250 arrived leave a length
        // of 250, and a result of 0 leaves it empty.
        if (bytesRead < length) {
            if (synchronous) {
                SoundTrace(kAudioFileSource, __LINE__, "Reading Error! -- numRead = %ld, selectionLength = %ld",
                           static_cast<long>(bytesRead), static_cast<long>(length));
                selection->mDump();
            } else {
                SoundTraceDeferred(kAudioFileSource, __LINE__, "Reading Error! %ld out of %ld",
                                   static_cast<long>(bytesRead), static_cast<long>(length));
            }
            selection->mSetSoundLengthInBytes(bytesRead);
            selection->mSetAmountRead(bytesRead);
        }
    }
}

void tStandardAudioFile::mAsynchLoadDone(int32_t, int32_t s, int32_t bytesRead)
{
    if (s < 0 || s >= fNumberOfSegments || fSegmentHandles == nullptr)
        return;
    mFinishSegment(s, bytesRead, false);
    if (tSoundMemoryBlockManager* blocks = SoundMemoryBlockManager())
        blocks->mUnlock(fSegmentHandles[s]);
}

// The context is a record index cast to a pointer, not an address. The file is looked up by its
// handle, so one that has left the registry meanwhile is skipped rather than reached through a
// stale pointer.
void AudioFileAsynchLoadDone(void* readIndex, uint32_t bytesRead)
{
    if (!tAudioFileInfoPart::IsAvailable())
        return;
    // The whole completion under the control lock: the block manager and the selections
    // are the main thread's too.
    tSoundTablesLock lock(kAudioFileSource, __LINE__);
    tAudioFileInfoPart* registry = tAudioFileInfoPart::Instance();
    const auto index = static_cast<int32_t>(reinterpret_cast<intptr_t>(readIndex));
    if (const tAsynchReadInfo* info = registry->mGetAsynchReadInfo(index)) {
        if (tBasicAudioFile* file = registry->mGetAudioFile(info->fFileHandle))
            file->mAsynchLoadDone(index, info->fSegment, static_cast<int32_t>(bytesRead));
    }
    // Runs whether or not the file was found, so the read record is given back either way.
    registry->mEndAsynchRead(index);
}
