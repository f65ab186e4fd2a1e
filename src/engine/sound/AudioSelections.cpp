/*
 * Ties the playable selections of an audio file to its segments. A set builds one selection per
 * segment, rewinds them and attaches them in order to a channel; a selection then asks its file to
 * load the segment or to note a change of use. The file is looked up by handle in the registry at
 * each use, so no pointer to it is kept. Selections hold counted references on the file, which
 * have to balance over setting, cloning and destruction.
 */
#include "engine/sound/AudioSelections.h"

#include "engine/sound/AudioFile.h"
#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/SoundPartInterface.h"
#include "engine/sound/SoundTrace.h"

#include <new>

namespace {

constexpr const char* kAudioSelectionsSource = "tAudioFile";

// Null for handle 0 or when there is no registry; callers also check the registry's own answer, so
// a file that has gone is skipped.
tBasicAudioFile* FileOf(uint32_t handle)
{
    if (handle == 0 || !tAudioFileInfoPart::IsAvailable())
        return nullptr;
    return tAudioFileInfoPart::Instance()->mGetAudioFile(handle);
}

}  // namespace

// Gives back the reference taken in mSetAudioFileSegment or mClone.
tBasicFileMultiSoundSelection::~tBasicFileMultiSoundSelection()
{
    if (tBasicAudioFile* file = mFile())
        file->mRemoveSelectionReference();
}

tBasicAudioFile* tBasicFileMultiSoundSelection::mFile() const
{
    return FileOf(fBasicAudioFileIndex);
}

void tBasicFileMultiSoundSelection::mSetAudioFileSegment(uint32_t fileHandle, int32_t segment, int32_t linkDepth,
                                                         tSoundDonePlaying donePlaying, int32_t userData)
{
    // The old file's reference is dropped first, while fBasicAudioFileIndex still names that file.
    if (tBasicAudioFile* file = mFile())
        file->mRemoveSelectionReference();
    mRelease();
    fAmountPlayed = 0;
    fAmountRead = 0;
    // Starts as not in use. The field is written directly, so the file gets no mChangeSegmentUse
    // for it.
    fSoundPartHasNoMoreUseForThis = 1;
    fAreWeReading.store(0);
    fUserData = userData;
    fDonePlaying = donePlaying;
    fBasicAudioFileIndex = fileHandle;
    tBasicAudioFile* file = mFile();
    if (file != nullptr) {
        fSoundLengthInBytes = file->mGetSegmentLength(segment);
        file->mAddSelectionReference();
    } else {
        fSoundLengthInBytes = 0;
    }
    fWeAreThisIndex = segment;
    fWeAreThisLinkDepth = linkDepth;
    fLockedData = nullptr;
    const uint32_t handle = file != nullptr ? file->mGetSegmentHandle(segment) : tBasicAudioFile::kNoSegment;
    // A segment without a handle is stored as handle 0 with the valid mark cleared, so kNoSegment
    // does not get into fMemoryHandle.
    fMemoryHandle = handle == tBasicAudioFile::kNoSegment ? 0 : handle;
    fMemoryHandleValid = handle != tBasicAudioFile::kNoSegment ? 1 : 0;
}

void tBasicFileMultiSoundSelection::mRestoreData()
{
    if (tBasicAudioFile* file = mFile())
        file->mLoadSegment(fWeAreThisIndex);
}

// Flag 0 means in use, as mIsInUse reads it. The file is told first, with the segment and link
// depth, and then the flag is stored.
void tBasicFileMultiSoundSelection::mSetFlag(uint8_t flag)
{
    if (tBasicAudioFile* file = mFile())
        file->mChangeSegmentUse(flag, fWeAreThisIndex, fWeAreThisLinkDepth);
    fSoundPartHasNoMoreUseForThis = flag;
}

tSoundSelection* tBasicFileMultiSoundSelection::mClone() const
{
    auto* clone = new (std::nothrow) tBasicFileMultiSoundSelection();
    if (clone == nullptr)
        return nullptr;
    mCopyInto(*clone);
    clone->fBasicAudioFileIndex = fBasicAudioFileIndex;
    clone->fWeAreThisIndex = fWeAreThisIndex;
    clone->fWeAreThisLinkDepth = fWeAreThisLinkDepth;
    // The clone's destructor will drop a reference, so it needs one of its own. The caller owns
    // the clone.
    if (tBasicAudioFile* file = mFile())
        file->mAddSelectionReference();
    return clone;
}

void tBasicFileMultiSoundSelection::mDump() const
{
    tSoundSelection::mDump();
    SoundTrace(kAudioSelectionsSource, __LINE__,
               "fBasicAudioFileIndex=%ld, fWeAreThisIndex=%ld, fWeAreThisLinkDepth=%ld",
               static_cast<long>(fBasicAudioFileIndex), static_cast<long>(fWeAreThisIndex),
               static_cast<long>(fWeAreThisLinkDepth));
}

tSelectionSet::~tSelectionSet()
{
    // Runs the destructor of each selection, and with it the release of one file reference per
    // segment.
    delete[] fSelections;
}

void tSelectionSet::mInit(uint32_t fileHandle, int32_t linkIndex, int32_t linkDepth)
{
    // A set is built once; a second call on a built set is traced and changes nothing.
    if (fSelections != nullptr) {
        SoundTrace(kAudioSelectionsSource, __LINE__, "Hey what's the big idea!");
        return;
    }
    fFileHandle = fileHandle;
    fLinkIndex = linkIndex;
    fLinkDepth = linkDepth;
    tBasicAudioFile* file = FileOf(fileHandle);
    if (file == nullptr || file->mGetNumberOfSegments() < 1)
        return;
    const int32_t count = file->mGetNumberOfSegments();
    fSelections = new (std::nothrow) tBasicFileMultiSoundSelection[static_cast<size_t>(count)];
    if (fSelections == nullptr)
        return;
    fCount = count;
    // Segment i gets selection i, so the array order is the playing order.
    for (int32_t i = 0; i < count; ++i)
        fSelections[i].mSetAudioFileSegment(fileHandle, i, linkDepth, nullptr, 0);
}

tBasicFileMultiSoundSelection* tSelectionSet::mGetSelection(int32_t i) const
{
    return fSelections != nullptr && i >= 0 && i < fCount ? &fSelections[i] : nullptr;
}

// One selection with flag 0 is enough. A set whose file has left the registry counts as free.
bool tSelectionSet::mIsInUse() const
{
    if (fSelections == nullptr || fFileHandle == 0 || FileOf(fFileHandle) == nullptr)
        return false;
    for (int32_t i = 0; i < fCount; ++i) {
        if (fSelections[i].mGetFlag() == 0)
            return true;
    }
    return false;
}

bool tSelectionSet::mAttachToChannel(int32_t channel)
{
    if (mIsInUse()) {
        SoundTrace(kAudioSelectionsSource, __LINE__, "Attach failed -- we were already in use...");
        return false;
    }
    if (fSelections == nullptr || fFileHandle == 0)
        return false;
    // With the file gone there is nothing to attach, and this counts as success.
    if (FileOf(fFileHandle) == nullptr)
        return true;
    if (!tSoundPart::IsAvailable())
        return false;
    tSoundPart* part = tSoundPart::Instance();
    for (int32_t i = 0; i < fCount; ++i) {
        // A set can be attached again after it has played, so each selection goes back to its
        // start first.
        fSelections[i].mRewind();
        if (!part->mAttachSoundToChannel(channel, &fSelections[i]))
            return false;
    }
    return true;
}
