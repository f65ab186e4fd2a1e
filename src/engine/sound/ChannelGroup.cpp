/*
 * Manages the sound channels on which one audio file plays, as a table of rows and links: a row is
 * one concurrent use, a link one of the parts that sound together. mLoad sizes the table from the
 * file, channels are created when a row is first wanted, and mReserveRow binds an idle row to a
 * tracking number. Later calls find the row by that number and pass the command to the sound part
 * for one link or, with a negative link, for the whole row. Public methods hold the sound tables
 * lock and call each other, so it must be re-enterable on one thread.
 */
#include "engine/sound/ChannelGroup.h"

#include "engine/sound/AudioFile.h"
#include "engine/sound/AudioFileInfoPart.h"
#include "engine/sound/SoundPartInterface.h"
#include "engine/sound/SoundTablesLock.h"
#include "engine/sound/SoundTrace.h"

#include <algorithm>

namespace {

constexpr const char* kChannelGroupSource = "taudiochannel";

// Asked anew on each use and null when there is no sound part, so callers have to check.
tSoundPart* ChannelGroupBoundSoundPart()
{
    return tSoundPart::IsAvailable() ? tSoundPart::Instance() : nullptr;
}

tAudioFileInfoPart* ChannelGroupBoundRegistry()
{
    return tAudioFileInfoPart::IsAvailable() ? tAudioFileInfoPart::Instance() : nullptr;
}

}  // namespace

void tOneChannelInfo::mDump() const
{
    SoundTrace(kChannelGroupSource, __LINE__,
               "Dumping tOneChannelInfo -- fChannelNumber=%ld, fPriority=%ld, fStartTime = %f, fTrackingNumber=%ld",
               static_cast<long>(fChannelNumber), static_cast<long>(fPriority), fStartTime,
               static_cast<long>(fTrackingNumber));
}

// Binds the entry afresh and clears both marks; the cached attributes such as volume and pan are
// left as they were.
void tOneChannelInfo::mSetAll(int32_t channel, int32_t priority, double startTime, int32_t trackingNumber)
{
    fChannelNumber = channel;
    fPriority = priority;
    fStartTime = startTime;
    fTrackingNumber = trackingNumber;
    fReserved = 0;
    fSecondFlag = 0;
}

// Takes over frequency, pan, volume and 3D profile, which the group's getters answer from later.
void tOneChannelInfo::mSetAttributes(const tChannelAttributes* attributes)
{
    fFrequency = attributes->mGetFrequency();
    fPan = attributes->mGetPan();
    fVolume = attributes->mGetVolume();
    // The parameter is const, so the profile is read through a local copy and the caller's object
    // is not touched.
    tChannelAttributes copy = *attributes;
    f3DSoundProfile = *copy.mGet3DSoundProfile();
}

// Creates no channels yet. If the file is unknown the group stays empty, and calls on it fail or
// return their default.
tChannelGroup::tChannelGroup(uint32_t audioFileHandle, int32_t creationFlags)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    mLoad(audioFileHandle, creationFlags);
}

tChannelGroup::~tChannelGroup()
{
    // Held over mClose, which takes no lock itself.
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    mClose();
}

// Sizes the table. A file with 2 links and link depth 3 gives 2 + 4 = 6 rows of 3 entries, 18 in
// all. The caller must hold the lock.
void tChannelGroup::mLoad(uint32_t audioFileHandle, int32_t creationFlags)
{
    tAudioFileInfoPart* registry = ChannelGroupBoundRegistry();
    tBasicAudioFile* file = registry != nullptr ? registry->mGetAudioFile(audioFileHandle) : nullptr;
    if (file == nullptr)
        return;
    // The file's links are its concurrent uses (rows); its link depth the parts side by side.
    fDepth = file->mGetNumberOfLinks() + 4;
    fLinkDepth = std::max(file->mGetLinkDepth(), 0);
    // The creator counts as the first owner. A failed load returns before this and leaves the
    // count at 0.
    ++fNumberOfOwners;
    fFormats.resize(static_cast<size_t>(fLinkDepth));
    for (int32_t link = 0; link < fLinkDepth; ++link) {
        tSoundChannelFormat& format = fFormats[static_cast<size_t>(link)];
        // A copy, so trimming the buffer below does not change the file's own format. The file
        // must have a link file for each link below its depth.
        format = *file->mGetLinkFile(link);
        if (format.mIsStreaming()) {
            // A streaming channel's buffer holds at most one second.
            const int32_t second = format.mGetBytesPerSec() / 4 * 4;
            if (second < format.mGetBufferLength())
                format.mSetBufferLength(second);
        }
    }
    // Bit 0 alone is used: flags 3 give 1, flags 2 give 0.
    fStopIfChannelIsNeeded = static_cast<uint8_t>(creationFlags & 1);
    fChannelInfos.assign(static_cast<size_t>(fDepth) * static_cast<size_t>(fLinkDepth), tOneChannelInfo());
}

// Releases the created channels and empties the table. Remaining owners cause a warning but do not
// prevent it.
void tChannelGroup::mClose()
{
    if (fNumberOfOwners > 0)
        SoundTrace(kChannelGroupSource, __LINE__, "Warning: Closing while we still are owned!");
    tSoundPart* part = ChannelGroupBoundSoundPart();
    for (tOneChannelInfo& entry : fChannelInfos) {
        if (entry.mGetChannelNumber() != -1) {
            // Without a sound part there is nobody to give the channel back to; the entry is still
            // marked as having none.
            if (part != nullptr)
                part->mReleaseSoundChannel(entry.mGetChannelNumber());
            entry.mSetChannelNumber(-1);
        }
    }
    // Empty formats and a link depth of 0 make later calls treat the group as not loaded.
    fFormats.clear();
    fChannelInfos.clear();
    fDepth = 0;
    fLinkDepth = 0;
}

// The pointer leads into the table and is good until mClose. An index out of range, -1 included,
// gives null.
const tOneChannelInfo* tChannelGroup::mGetChannelInfo(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < fChannelInfos.size() ? &fChannelInfos[static_cast<size_t>(index)]
                                                                           : nullptr;
}

const tSoundChannelFormat* tChannelGroup::mGetLinkFormat(int32_t link) const
{
    return link >= 0 && static_cast<size_t>(link) < fFormats.size() ? &fFormats[static_cast<size_t>(link)] : nullptr;
}

// Fills the gaps of a row: entries that already have a channel keep it, so repeated calls are
// harmless. The row must be in range; mAllocateChannels checks that.
void tChannelGroup::mAllocateRow(tSoundPart& part, int32_t row)
{
    for (int32_t link = 0; link < fLinkDepth; ++link) {
        tOneChannelInfo& entry = fChannelInfos[static_cast<size_t>(row * fLinkDepth + link)];
        // -1 means no channel yet, so an entry still at -1 is tried again on the next call.
        if (entry.mGetChannelNumber() == -1)
            entry.mSetChannelNumber(part.mCreateSoundChannel(fFormats[static_cast<size_t>(link)]));
    }
}

// Row -1 creates the channels of the whole table; another row creates its own and those of row 0.
void tChannelGroup::mAllocateChannels(int32_t row)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    if (fFormats.empty()) {
        // Row 0 of a group without formats is passed over silently; other rows leave a trace.
        if (row != 0)
            SoundTrace(kChannelGroupSource, __LINE__, "trying to load a channel group before we have formats!");
        return;
    }
    if (row < -1 || row >= fDepth)
        return;
    tSoundPart* part = ChannelGroupBoundSoundPart();
    if (part == nullptr)
        return;
    if (row == -1) {
        for (int32_t r = 0; r < fDepth; ++r)
            mAllocateRow(*part, r);
        return;
    }
    // Row 0 is filled whichever row was asked for, so asking for row 3 makes sure of rows 0 and 3.
    mAllocateRow(*part, 0);
    if (row > 0)
        mAllocateRow(*part, row);
}

// Binds the first idle row to the tracking number and returns the table index of its first entry,
// not the row: with link depth 2, row 0 busy and row 1 idle, the result is 2. Returns -1 when the
// table is empty or no row is idle.
int32_t tChannelGroup::mReserveRow(int32_t trackingNumber)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    if (fChannelInfos.empty())
        return -1;
    tSoundPart* part = ChannelGroupBoundSoundPart();
    for (int32_t row = 0; row < fDepth; ++row) {
        bool busy = false;
        // One busy link makes the whole row busy, so the search of a row ends there.
        for (int32_t link = 0; link < fLinkDepth && !busy; ++link) {
            const tOneChannelInfo& entry = fChannelInfos[static_cast<size_t>(row * fLinkDepth + link)];
            // Creates the whole row at once. The table is not resized by this, so the reference
            // stays good and shows the new channel number on the next line.
            if (entry.mGetChannelNumber() == -1)
                mAllocateChannels(row);
            // Idle is judged by the channel and not by the reserved mark. An entry without a
            // channel, or a group without a sound part, does not count as busy.
            busy = part != nullptr && entry.mGetChannelNumber() != -1 && part->mNeedsService(entry.mGetChannelNumber());
        }
        if (busy)
            continue;
        for (int32_t link = 0; link < fLinkDepth; ++link) {
            tOneChannelInfo& entry = fChannelInfos[static_cast<size_t>(row * fLinkDepth + link)];
            // Overwriting the number also ends the previous holder's claim: mFindChannelInfo no
            // longer finds the row under the old number.
            entry.mSetTrackingNumber(trackingNumber);
            entry.mSetReserved(true);
        }
        return row * fLinkDepth;
    }
    return -1;
}

// Returns the table index, row * link depth + link: row 2, link 1 at link depth 2 gives 5. A
// negative link means link 0 here, a link beyond the depth gives -1.
int32_t tChannelGroup::mFindChannelInfo(int32_t trackingNumber, int32_t link)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    if (link < 0)
        link = 0;
    if (link >= fLinkDepth)
        return -1;
    for (int32_t row = 0; row < fDepth; ++row) {
        const int32_t index = row * fLinkDepth + link;
        const tOneChannelInfo& entry = fChannelInfos[static_cast<size_t>(index)];
        // The number stays in the entry after a stop, so the reserved mark must be checked as
        // well.
        if (entry.mIsReserved() && entry.mGetTrackingNumber() == trackingNumber)
            return index;
    }
    return -1;
}

int32_t tChannelGroup::mGetChannelNumberAt(int32_t index)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    const tOneChannelInfo* entry = mGetChannelInfo(index);
    // An index of -1 from a failed search ends here as channel -1, so mGetChannelNumberFor needs
    // no check of its own.
    return entry != nullptr ? entry->mGetChannelNumber() : -1;
}

int32_t tChannelGroup::mGetChannelNumberFor(int32_t trackingNumber, int32_t link)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    return mGetChannelNumberAt(mFindChannelInfo(trackingNumber, link));
}

int32_t tChannelGroup::mGetRowOfIndex(int32_t index) const
{
    // Index 5 at link depth 2 is row 2. An index of -1 gives 0, or -1 at link depth 1;
    // mAttachAudioFile passes it in before checking it.
    return fLinkDepth > 0 ? index / fLinkDepth : 0;
}

// Returns the group itself, so the call can stand where the pointer is handed on.
tChannelGroup* tChannelGroup::mAddOwner()
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    ++fNumberOfOwners;
    return this;
}

// Just counts down. Reaching 0 destroys nothing here; that is left to whoever holds the returned
// pointer.
tChannelGroup* tChannelGroup::mRemoveOwner()
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    --fNumberOfOwners;
    return this;
}

// Turns a link into the half-open range [first, last). At link depth 3, link -1 gives 0 to 3 and
// link 1 gives 1 to 2, while link 3 is out of range and returns false.
bool tChannelGroup::mLinkRange(int32_t link, int32_t& first, int32_t& last) const
{
    first = link < 0 ? 0 : link;
    last = link < 0 ? fLinkDepth : link + 1;
    return first < fLinkDepth;
}

// Runs fn on the entries of the sound's row. The row is looked up once through link 0, so that
// entry must still be reserved whichever link is asked for. Without a row, a valid link or a sound
// part it returns false and fn is not called.
template <typename tCall>
bool tChannelGroup::mForRow(int32_t trackingNumber, int32_t link, tCall fn)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    int32_t first = 0;
    int32_t last = 0;
    const int32_t base = mFindChannelInfo(trackingNumber, 0);
    tSoundPart* part = ChannelGroupBoundSoundPart();
    if (base < 0 || !mLinkRange(link, first, last) || part == nullptr)
        return false;
    bool all = true;
    // fn stands before && all so that it also runs for the links after a failure; the result is
    // true when each call succeeded.
    for (int32_t l = first; l < last; ++l)
        all = fn(*part, fChannelInfos[static_cast<size_t>(base + l)]) && all;
    return all;
}

// Looks each link up on its own, unlike mForRow, so link 1 can still be stopped after an earlier
// call released link 0. A missing part or entry reaches fn as null, and fn must check both.
template <typename tCall>
bool tChannelGroup::mForEachLink(int32_t trackingNumber, int32_t link, tCall fn)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    int32_t first = 0;
    int32_t last = 0;
    // A link out of range becomes an empty range, and with it the result is false.
    if (!mLinkRange(link, first, last))
        first = last = 0;
    tSoundPart* part = ChannelGroupBoundSoundPart();
    bool all = last > first;
    for (int32_t l = first; l < last; ++l) {
        const int32_t index = mFindChannelInfo(trackingNumber, l);
        tOneChannelInfo* entry = index >= 0 ? &fChannelInfos[static_cast<size_t>(index)] : nullptr;
        all = fn(part, entry) && all;
    }
    return all;
}

// The largest answer over the chosen links, or none when no link could be asked.
template <typename tValue, typename tCall>
tValue tChannelGroup::mHighest(int32_t trackingNumber, int32_t link, tValue none, tCall fn)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    tValue highest = none;
    bool answered = false;
    mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        const tValue value = fn(part, entry.mGetChannelNumber());
        // The first answer replaces none instead of being compared with it, so an answer below
        // none is not lost: -5 against a none of 0 gives -5.
        highest = answered ? std::max(highest, value) : value;
        answered = true;
        return true;
    });
    return highest;
}

// Asks the sound part about a single link. There is no combining over the row: a negative link
// means link 0.
template <typename tValue, typename tCall>
tValue tChannelGroup::mAskLink(int32_t trackingNumber, int32_t link, tValue none, tCall fn)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    const int32_t index = mFindChannelInfo(trackingNumber, link);
    tSoundPart* part = ChannelGroupBoundSoundPart();
    if (index < 0 || part == nullptr)
        return none;
    return fn(*part, fChannelInfos[static_cast<size_t>(index)].mGetChannelNumber());
}

// Answers from the values stored in the entry, without asking the sound part, so it also works
// when there is none. A negative link means link 0.
template <typename tValue, typename tCall>
tValue tChannelGroup::mCached(int32_t trackingNumber, int32_t link, tValue none, tCall fn)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    const int32_t index = mFindChannelInfo(trackingNumber, link);
    return index >= 0 ? fn(fChannelInfos[static_cast<size_t>(index)]) : none;
}

// With a negative link the same selection goes to the channel of each link in turn. An entry that
// is not found is passed to the sound part as channel -1.
bool tChannelGroup::mAttachSoundToChannel(int32_t trackingNumber, tSoundSelection* selection, int32_t link)
{
    return mForEachLink(trackingNumber, link, [&](tSoundPart* part, tOneChannelInfo* entry) {
        return part != nullptr &&
               part->mAttachSoundToChannel(entry != nullptr ? entry->mGetChannelNumber() : -1, selection);
    });
}

bool tChannelGroup::mAttachAudioFileToAllRows(uint32_t audioFileHandle)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    tAudioFileInfoPart* registry = ChannelGroupBoundRegistry();
    bool all = true;
    for (size_t index = 0; index < fChannelInfos.size(); ++index) {
        const int32_t channel = fChannelInfos[index].mGetChannelNumber();
        if (channel == -1)
            continue;
        // The table is stored row by row, so the remainder is the link: index 5 at link depth 2 is
        // link 1. A table with entries has a link depth above 0.
        const auto link = static_cast<int32_t>(index % static_cast<size_t>(fLinkDepth));
        // The attach call stands before && all, so one failure does not keep later channels from
        // getting the file.
        all = registry != nullptr && registry->mAttachToChannel(audioFileHandle, channel, link) && all;
    }
    return all;
}

// Attaches the file link by link to the sound's row, or to the whole table when the first link's
// format is both retained and static.
bool tChannelGroup::mAttachAudioFile(int32_t trackingNumber, uint32_t audioFileHandle)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    const int32_t index = mFindChannelInfo(trackingNumber, 0);
    const int32_t row = mGetRowOfIndex(index);
    // Comes before the check of index, so the whole-table case also works for a tracking number
    // that holds no row.
    if (!fFormats.empty() && fFormats[0].mIsRetained() && fFormats[0].mIsStatic() && row < fDepth)
        return mAttachAudioFileToAllRows(audioFileHandle);
    if (index < 0)
        return false;
    tAudioFileInfoPart* registry = ChannelGroupBoundRegistry();
    bool all = true;
    for (int32_t link = 0; link < fLinkDepth; ++link) {
        const int32_t channel = fChannelInfos[static_cast<size_t>(index + link)].mGetChannelNumber();
        // Entries without a channel are passed over and do not count as failures.
        if (channel != -1)
            all = registry != nullptr && registry->mAttachToChannel(audioFileHandle, channel, link) && all;
    }
    return all;
}

bool tChannelGroup::mClearRetained()
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    if (fFormats.empty())
        return false;
    // The formats are changed first: channels created from them later are then not retained
    // either, and mAttachAudioFile goes back to single rows.
    for (tSoundChannelFormat& format : fFormats) {
        if (format.mIsRetained())
            format.mSetSoundType(format.mGetSoundType() & ~tSoundChannelFormat::kRetained);
    }
    tSoundPart* part = ChannelGroupBoundSoundPart();
    bool all = true;
    for (const tOneChannelInfo& entry : fChannelInfos) {
        // Existing channels carry the setting themselves and have to be told one by one.
        if (entry.mGetChannelNumber() != -1)
            all = part != nullptr && part->mClearRetained(entry.mGetChannelNumber()) && all;
    }
    return all;
}

// Stops the created channels of the table whatever sound holds them. The reserved marks stay,
// unlike in mStopAndFinish.
bool tChannelGroup::mStopAndFinishAll()
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    tSoundPart* part = ChannelGroupBoundSoundPart();
    bool all = true;
    for (const tOneChannelInfo& entry : fChannelInfos) {
        if (entry.mGetChannelNumber() != -1)
            all = part != nullptr && part->mStopChannel(entry.mGetChannelNumber()) && all;
    }
    return all;
}

bool tChannelGroup::mPlay(int32_t trackingNumber, int32_t link)
{
    return mForEachLink(trackingNumber, link, [&](tSoundPart* part, tOneChannelInfo* entry) {
        // An unknown tracking number is traced once per link asked for and makes the result false.
        if (entry == nullptr) {
            SoundTrace(kChannelGroupSource, __LINE__, "Bad tracking Number! %ld", static_cast<long>(trackingNumber));
            return false;
        }
        return part != nullptr && part->mPlayChannel(entry->mGetChannelNumber());
    });
}

// The reservation stays, so the paused sound can still be found by its tracking number.
bool tChannelGroup::mPause(int32_t trackingNumber, int32_t link)
{
    return mForEachLink(trackingNumber, link, [&](tSoundPart* part, tOneChannelInfo* entry) {
        return entry != nullptr && part != nullptr && part->mPauseChannel(entry->mGetChannelNumber());
    });
}

bool tChannelGroup::mStop(int32_t trackingNumber, int32_t link)
{
    return mForEachLink(trackingNumber, link, [&](tSoundPart* part, tOneChannelInfo* entry) {
        if (entry == nullptr)
            return false;
        const bool done = part != nullptr && part->mStopAndRewindChannel(entry->mGetChannelNumber());
        // Released even when the sound part reports a failure. From here on the tracking number no
        // longer finds this entry.
        entry->mSetReserved(false);
        return done;
    });
}

// Differs from mStop in the call made: mStopChannel in place of mStopAndRewindChannel. The entry
// is released in the same way.
bool tChannelGroup::mStopAndFinish(int32_t trackingNumber, int32_t link)
{
    return mForEachLink(trackingNumber, link, [&](tSoundPart* part, tOneChannelInfo* entry) {
        if (entry == nullptr)
            return false;
        const bool done = part != nullptr && part->mStopChannel(entry->mGetChannelNumber());
        entry->mSetReserved(false);
        return done;
    });
}

// Pattern of the setters that follow: the value is stored in the entry for the getter, then sent
// to the channel. It stays stored if the sound part refuses it, but without a row or a sound part
// nothing is stored.
bool tChannelGroup::mSetFrequency(int32_t trackingNumber, int32_t frequency, int32_t link, bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        entry.mSetFrequency(frequency);
        return part.mSetFrequency(entry.mGetChannelNumber(), frequency, immediate);
    });
}

bool tChannelGroup::mSetPan(int32_t trackingNumber, int32_t pan, int32_t link, bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        entry.mSetPan(pan);
        return part.mSetPan(entry.mGetChannelNumber(), pan, immediate);
    });
}

bool tChannelGroup::mSetVolume(int32_t trackingNumber, int32_t volume, int32_t link, bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        entry.mSetVolume(volume);
        return part.mSetVolume(entry.mGetChannelNumber(), volume, immediate);
    });
}

// The stored priority is what mGetPriority returns later.
bool tChannelGroup::mSetPriority(int32_t trackingNumber, int32_t priority, int32_t link, bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        entry.mSetPriority(priority);
        return part.mSetSoundPriority(entry.mGetChannelNumber(), priority, immediate);
    });
}

// Passed on without being stored in the entry, so the group has no getter for it.
bool tChannelGroup::mSetFinishSoundCallback(int32_t trackingNumber, tSoundFinishCallback callback, intptr_t userData,
                                            int32_t link, bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        return part.mSetFinishSoundCallback(entry.mGetChannelNumber(), callback, userData, immediate);
    });
}

bool tChannelGroup::mSetAttributes(int32_t trackingNumber, const tChannelAttributes* attributes, int32_t link,
                                   bool immediate)
{
    // Checked before the row is searched, because both the entry and the sound part are given the
    // pointer.
    if (attributes == nullptr)
        return false;
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        entry.mSetAttributes(attributes);
        return part.mSetChannelAttributes(entry.mGetChannelNumber(), attributes, immediate);
    });
}

bool tChannelGroup::mSet3DSoundProfile(int32_t trackingNumber, const t3DSoundProfile& profile, int32_t link,
                                       bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        // The qualified name picks the base class's setter, whatever tOneChannelInfo declares
        // under the same name.
        entry.tChannelAttributes::mSet3DSoundProfile(&profile);
        return part.mSet3DSoundProfile(entry.mGetChannelNumber(), profile, immediate);
    });
}

bool tChannelGroup::mSet3DSoundPosition(int32_t trackingNumber, const tVector3& position, int32_t link, bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        entry.mSet3DSoundPosition(&position);
        return part.mSet3DSoundPosition(entry.mGetChannelNumber(), position, immediate);
    });
}

bool tChannelGroup::mSet3DSoundOrientation(int32_t trackingNumber, const tVector3& orientation, int32_t link,
                                           bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        entry.mSet3DSoundOrientation(&orientation);
        return part.mSet3DSoundOrientation(entry.mGetChannelNumber(), orientation, immediate);
    });
}

bool tChannelGroup::mSet3DSoundVelocity(int32_t trackingNumber, const tVector3& velocity, int32_t link, bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        entry.mSet3DSoundVelocity(&velocity);
        return part.mSet3DSoundVelocity(entry.mGetChannelNumber(), velocity, immediate);
    });
}

// Angle and attenuation level are set together but read back through two getters.
bool tChannelGroup::mSet3DSoundCone(int32_t trackingNumber, float angle, int32_t attenuationLevel, int32_t link,
                                    bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        entry.mSet3DSoundCone(angle, attenuationLevel);
        return part.mSet3DSoundCone(entry.mGetChannelNumber(), angle, attenuationLevel, immediate);
    });
}

bool tChannelGroup::mSet3DSoundReferenceDistance(int32_t trackingNumber, double distance, int32_t link, bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        entry.mSet3DSoundReferenceDistance(distance);
        return part.mSet3DSoundReferenceDistance(entry.mGetChannelNumber(), distance, immediate);
    });
}

// Returns the value last stored for the link, which may differ from what the channel plays, or 0
// for an unknown tracking number.
int32_t tChannelGroup::mGetFrequency(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, 0, [](tOneChannelInfo& entry) { return entry.mGetFrequency(); });
}

int32_t tChannelGroup::mGetPan(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, 0, [](tOneChannelInfo& entry) { return entry.mGetPan(); });
}

int32_t tChannelGroup::mGetVolume(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, 0, [](tOneChannelInfo& entry) { return entry.mGetVolume(); });
}

// Points into the table entry itself: writing through it changes the cached values without telling
// the channel, and it must not be used after mClose.
tChannelAttributes* tChannelGroup::mGetAttributes(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, static_cast<tChannelAttributes*>(nullptr),
                   [](tOneChannelInfo& entry) { return entry.mGetAttributes(); });
}

t3DSoundProfile* tChannelGroup::mGet3DSoundProfile(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, static_cast<t3DSoundProfile*>(nullptr),
                   [](tOneChannelInfo& entry) { return entry.mGet3DSoundProfile(); });
}

// Like the other 3D getters that return pointers, it gives null for an unknown sound and otherwise
// a pointer to the cached value.
tVector3* tChannelGroup::mGet3DSoundPosition(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, static_cast<tVector3*>(nullptr),
                   [](tOneChannelInfo& entry) { return entry.mGet3DSoundPosition(); });
}

tVector3* tChannelGroup::mGet3DSoundOrientation(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, static_cast<tVector3*>(nullptr),
                   [](tOneChannelInfo& entry) { return entry.mGet3DSoundOrientation(); });
}

tVector3* tChannelGroup::mGet3DSoundVelocity(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, static_cast<tVector3*>(nullptr),
                   [](tOneChannelInfo& entry) { return entry.mGet3DSoundVelocity(); });
}

// Returns 0.0 for an unknown sound, which a caller cannot tell from a stored distance of 0.0.
double tChannelGroup::mGet3DSoundReferenceDistance(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, 0.0,
                   [](tOneChannelInfo& entry) { return entry.mGet3DSoundReferenceDistance(); });
}

float tChannelGroup::mGet3DSoundConeAngleForNoAttenuation(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, 0.0f,
                   [](tOneChannelInfo& entry) { return entry.mGet3DSoundConeAngleForNoAttenuation(); });
}

int32_t tChannelGroup::mGet3DSoundConeAttenuationLevel(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, 0,
                   [](tOneChannelInfo& entry) { return entry.mGet3DSoundConeAttenuationLevel(); });
}

int32_t tChannelGroup::mGetPriority(int32_t trackingNumber, int32_t link)
{
    return mCached(trackingNumber, link, 0, [](tOneChannelInfo& entry) { return entry.mGetPriority(); });
}

// With a negative link the highest status in the row counts: links answering 16 and 32 give 32. -1
// means that no channel could be asked.
int32_t tChannelGroup::mGetStatus(int32_t trackingNumber, int32_t link)
{
    return mHighest(trackingNumber, link, -1,
                    [](tSoundPart& part, int32_t channel) { return part.mGetStatus(channel); });
}

// For a whole row this is the link with the most left to play, not the sum over the links.
int32_t tChannelGroup::mGetTotalBytesLeftToPlay(int32_t trackingNumber, int32_t link)
{
    return mHighest(trackingNumber, link, 0,
                    [](tSoundPart& part, int32_t channel) { return part.mGetTotalBytesLeftToPlay(channel); });
}

// The longest remaining link decides, so the result tells when the whole row will have played out.
double tChannelGroup::mGetSecondsLeftToPlay(int32_t trackingNumber, int32_t link)
{
    return mHighest(trackingNumber, link, 0.0,
                    [](tSoundPart& part, int32_t channel) { return part.mGetSecondsLeftToPlay(channel); });
}

// The longest queue among the chosen links, 0 when the sound is not found.
int32_t tChannelGroup::mNumberOfAttachmentsQueuedUp(int32_t trackingNumber, int32_t link)
{
    return mHighest(trackingNumber, link, 0,
                    [](tSoundPart& part, int32_t channel) { return part.mNumberOfAttachmentsQueuedUp(channel); });
}

// The sound part's format for the existing channel; mGetLinkFormat returns the group's own format
// for creating channels.
tSoundChannelFormat* tChannelGroup::mGetFormat(int32_t trackingNumber, int32_t link)
{
    return mAskLink(trackingNumber, link, static_cast<tSoundChannelFormat*>(nullptr),
                    [](tSoundPart& part, int32_t channel) { return part.mGetFormat(channel); });
}

// The sound-type queries: the sound part's answer on the link's channel.
#define QV_CHANNEL_GROUP_QUERY(groupName, partName)                                                                    \
    bool tChannelGroup::groupName(int32_t trackingNumber, int32_t link)                                                \
    {                                                                                                                  \
        return mAskLink(trackingNumber, link, false,                                                                   \
                        [](tSoundPart& part, int32_t channel) { return part.partName(channel); });                     \
    }

// Each query asks one link, a negative one meaning link 0. False also stands for an unknown sound
// or no sound part. The hardware and software queries go to sound part methods of other names.
QV_CHANNEL_GROUP_QUERY(mIsLooping, mIsLooping)
QV_CHANNEL_GROUP_QUERY(mIsStreaming, mIsStreaming)
QV_CHANNEL_GROUP_QUERY(mIs3D, mIs3D)
QV_CHANNEL_GROUP_QUERY(mIsStatic, mIsStatic)
QV_CHANNEL_GROUP_QUERY(mIsFixedFrequency, mIsFixedFrequency)
QV_CHANNEL_GROUP_QUERY(mIsRecordChannel, mIsRecordChannel)
QV_CHANNEL_GROUP_QUERY(mIsHardwareBuffer, mIsHardware)
QV_CHANNEL_GROUP_QUERY(mIsSoftwareBuffer, mIsSoftware)
QV_CHANNEL_GROUP_QUERY(mIsFixedPan, mIsFixedPan)
QV_CHANNEL_GROUP_QUERY(mIsFixedVolume, mIsFixedVolume)
QV_CHANNEL_GROUP_QUERY(mIsGlobalFocus, mIsGlobalFocus)
QV_CHANNEL_GROUP_QUERY(mIsRetained, mIsRetained)

#undef QV_CHANNEL_GROUP_QUERY

void tChannelGroup::mDump()
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    SoundTrace(kChannelGroupSource, __LINE__,
               "Dumping tChannelGroup -- fDepth=%ld, fLinkDepth=%ld, fStopIfChannelIsNeeded=%d, fChannelInfos=%ld, "
               "fNumberOfOwners=%ld",
               static_cast<long>(fDepth), static_cast<long>(fLinkDepth), static_cast<int>(fStopIfChannelIsNeeded),
               static_cast<long>(reinterpret_cast<intptr_t>(fChannelInfos.data())), static_cast<long>(fNumberOfOwners));
    // Formats come first, one per link, then the entries row by row.
    for (const tSoundChannelFormat& format : fFormats)
        format.mDump();
    for (const tOneChannelInfo& entry : fChannelInfos)
        entry.mDump();
}

void tChannelGroup::mDumpChannelInfo(int32_t trackingNumber, int32_t link)
{
    tSoundTablesLock lock(kChannelGroupSource, __LINE__);
    const int32_t index = mFindChannelInfo(trackingNumber, link);
    // An unknown tracking number or link prints nothing.
    if (index >= 0)
        fChannelInfos[static_cast<size_t>(index)].mDump();
}

// Registered separately on each chosen channel with the same userData, so one function may serve
// several links.
bool tChannelGroup::mSetUpdateSoundPositionFunction(int32_t trackingNumber, tUpdateSoundPositionFunction function,
                                                    intptr_t userData, double milliseconds, int32_t link,
                                                    bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        return part.mSetUpdateSoundPositionFunction(entry.mGetChannelNumber(), function, userData, milliseconds,
                                                    immediate);
    });
}

// Each chosen link gets the same time, so a whole row can be held back together.
bool tChannelGroup::mDelayImmediateCommandsUntil(int32_t trackingNumber, double time, int32_t link, bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        return part.mDelayImmediateCommandsUntilThisTime(entry.mGetChannelNumber(), time, immediate);
    });
}

// The target volume is not stored in the entry: after a fade mGetVolume still returns the value
// last set through the group.
bool tChannelGroup::mFadeVolume(int32_t trackingNumber, int32_t volume, double milliseconds, int32_t link,
                                bool immediate)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        return part.mFadeVolume(entry.mGetChannelNumber(), volume, milliseconds, immediate);
    });
}

// The entry stays reserved, unlike in mStop, so the sound can still be found while it fades. The
// row can be reserved again once its channels no longer need service.
bool tChannelGroup::mFadeOutAndRewind(int32_t trackingNumber, double milliseconds, int32_t link)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        return part.mFadeOutAndRewind(entry.mGetChannelNumber(), milliseconds);
    });
}

// Like mFadeOutAndRewind it leaves the reservation in place; just the call to the sound part
// differs.
bool tChannelGroup::mFadeOutAndStop(int32_t trackingNumber, double milliseconds, int32_t link)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        return part.mFadeOutAndStop(entry.mGetChannelNumber(), milliseconds);
    });
}

// The four positions go unchanged to each chosen link, without being checked here for order or
// range.
bool tChannelGroup::mPlaySpecialLoop(int32_t trackingNumber, int32_t start, int32_t from, int32_t to, int32_t end,
                                     int32_t link)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        return part.mPlaySpecialLoop(entry.mGetChannelNumber(), start, from, to, end);
    });
}

// Reaches the row through its reservation, so it has to come before mStop, which releases that.
bool tChannelGroup::mEndSpecialLoop(int32_t trackingNumber, int32_t link)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        return part.mEndSpecialLoop(entry.mGetChannelNumber());
    });
}

// With a negative link the function is added to each channel of the row, with the same userData
// for all of them.
bool tChannelGroup::mAddGetNextAttachmentFunction(int32_t trackingNumber, tGetNextAttachmentFunction function,
                                                  intptr_t userData, double milliseconds, int32_t link)
{
    return mForRow(trackingNumber, link, [&](tSoundPart& part, tOneChannelInfo& entry) {
        return part.mAddGetNextAttachmentFunction(entry.mGetChannelNumber(), function, userData, milliseconds);
    });
}
