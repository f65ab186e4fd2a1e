/*
 * Streams raw music samples out of a ZIP archive, choosing each next track by the links in the
 * music list. PlayCategory opens a first track or notes a request for another category; Read
 * copies samples and, when a track runs dry, has mNextTrack pick a name and mOpenTrack set the
 * stream on its samples. fCurrent, fPending and fLastTrack steer that choice and are shared by
 * both streams. Init comes first, and Read delivers nothing until PlayCategory has opened a track.
 */
#include "sound/MusicPlayer.h"

#include "Vantor/Base/Part/GenericException.h"
#include "platform/LittleEndian.h"
#include "sound/SndMgr.h"
#include "sound/TabTable.h"

#include <algorithm>
#include <cstring>

namespace {

// More successive tracks than this without a byte of data end a read (a loop of empty
// tracks would never fill the buffer).
constexpr int32_t kMaxEmptyTracks = 64;

}  // namespace

tMusicPlayer::tMusicPlayer() = default;

tMusicPlayer::~tMusicPlayer()
{
    if (fArchive)
        fArchive->mClose();
}

bool tMusicPlayer::Init(tSndMgr_Base* manager, const char* archivePath, const char* listPath)
{
    fManager = manager;
    // mOpen reports failure by throwing a bool, turned into false here; other exceptions, such as
    // the list's GenericException, reach the caller.
    try {
        fDirectory.mOpen(archivePath);
    } catch (bool) {
        return false;
    }
    fArchive.reset(GetCrtFileSystem());
    if (!fArchive || !fArchive->mOpenRead(archivePath))
        return false;
    ParseTabData table;
    table.SetTrim(true);
    if (!table.Load(listPath))
        return false;
    return fList.mRead(table);
}

uint16_t tMusicPlayer::GetMusic() const
{
    if (fPending && fPending != fCurrent)
        return fPending->fId;
    return fCurrentId;
}

void tMusicPlayer::SetClosing()
{
    // End mode makes mNextTrack skip loops and a remembered bridge and look for an END link first.
    fFollowLoops = false;
    fClosing = true;
    fStreams[0].fEndMode = true;
    fStreams[1].fEndMode = true;
}

void tMusicPlayer::Forget()
{
    fCurrent = nullptr;
    fPending = nullptr;
}

void tMusicPlayer::PlayCategory(uint16_t id, bool& newTrackOpened)
{
    fFollowLoops = true;
    bool playing = fManager && fManager->mIsMusicPlaying();
    // A pending request outranks the current category, so asking for it again leaves the
    // remembered bridge alone.
    uint16_t wanted = fPending ? fPending->fId : fCurrentId;
    if (playing && id == wanted)
        return;
    tMusicCategory* category = fList.mFind(id);
    if (!category)
        return;
    fClosing = false;
    tStream& stream = fStreams[0];
    if (!playing) {
        fCurrent = category;
        fCurrentId = id;
        fPending = nullptr;
        // A fresh stream drops end mode, the finished flag and any old bridge. Clearing fLastTrack
        // below keeps LOOP links from matching, so the first listed track opens.
        stream = tStream{};
        stream.fCategory = category;
        category->fNext = 0;
        fLastTrack.clear();
        std::string next = mNextTrack(stream);
        newTrackOpened = !next.empty() && mOpenTrack(stream, next);
        if (!newTrackOpened)
            mEndMusic(stream);
        return;
    }
    stream.fEndMode = false;
    stream.fFinished = false;
    if (!fCurrent) {
        fCurrent = category;
        fCurrentId = id;
        category->fNext = 0;
    }
    // Only the first step is remembered, to be taken when the current track ends. Without a link
    // the request is dropped and the music goes on as it was.
    const tMusicLink* link = mFindTransition(fCurrent, id, fLastTrack, true);
    if (link) {
        fPending = category;
        stream.fTransitionCategory = link->fCategory;
        stream.fTransitionTrack = link->fTarget;
    }
}

// Tries a direct link first, then, with detour set, a link into another category that has a direct
// link toward id from that link's target. The inner call passes false, which ends the recursion at
// two steps. Only the first step is returned; mNextTrack looks up the second.
const tMusicLink* tMusicPlayer::mFindTransition(tMusicCategory* category, uint16_t id, const std::string& track,
                                                bool detour)
{
    if (!category)
        return nullptr;
    if (tMusicTransition* group = category->mTransitionToward(id)) {
        if (const tMusicLink* link = tMusicCategory::Find(group->fLinks, track))
            return link;
    }
    if (!detour)
        return nullptr;
    for (tMusicTransition& group : category->fTransitions) {
        const tMusicLink* first = tMusicCategory::Find(group.fLinks, track);
        if (first && mFindTransition(group.fHeader, id, first->fTarget, false))
            return first;
    }
    return nullptr;
}

// Makes the list go on behind the named track: the last of two gives fNext 2, an exhausted list. A
// track not listed, as a bridge may be, restarts it at 0.
void tMusicPlayer::mPlaceAfter(tMusicCategory& category, const std::string& track)
{
    for (size_t i = 0; i < category.fTracks.size(); ++i) {
        if (SameText(category.fTracks[i], track)) {
            category.fNext = i + 1;
            return;
        }
    }
    category.fNext = 0;
}

std::string tMusicPlayer::mNextTrack(tStream& stream)
{
    std::string chosen;
    if (stream.fFinished)
        return chosen;
    if (stream.fEndMode && fCurrent) {
        if (const tMusicLink* link = tMusicCategory::Find(fCurrent->fEndLinks, fLastTrack)) {
            // Makes the following call return an empty name, so the closing track is the last.
            stream.fFinished = true;
            chosen = link->fTarget;
        }
    }
    if (chosen.empty() && !stream.fEndMode && stream.fTransitionCategory) {
        fCurrent = stream.fTransitionCategory;
        fCurrentId = fCurrent->fId;
        chosen = stream.fTransitionTrack;
        // The bridging track may lead into a category other than the requested one; the next
        // bridge is then looked up from this track, and having none is an error.
        if (fPending && fPending != fCurrent) {
            const tMusicLink* hop = mFindTransition(fCurrent, fPending->fId, chosen, true);
            if (!hop)
                throw GenericException();
            stream.fTransitionCategory = hop->fCategory;
            stream.fTransitionTrack = hop->fTarget;
        } else {
            fPending = nullptr;
            stream.fTransitionCategory = nullptr;
            stream.fTransitionTrack.clear();
        }
        mPlaceAfter(*fCurrent, chosen);
        stream.fCategory = fCurrent;
    }
    // Runs at most twice: a pass finds a name, gives up, or hands over to the pending category and
    // clears fPending, so the second cannot hand over again.
    while (chosen.empty() && fCurrent) {
        if (fFollowLoops && !stream.fEndMode) {
            if (const tMusicLink* link = tMusicCategory::Find(fCurrent->fLoopLinks, fLastTrack)) {
                chosen = link->fTarget;
                mPlaceAfter(*fCurrent, chosen);
                break;
            }
        }
        if (fCurrent->fNext < fCurrent->fTracks.size()) {
            chosen = fCurrent->fTracks[fCurrent->fNext++];
            break;
        }
        if (!fPending || fPending == fCurrent)
            break;
        fCurrent = fPending;
        fCurrentId = fCurrent->fId;
        fCurrent->fNext = 0;
        fPending = nullptr;
        stream.fTransitionCategory = nullptr;
        stream.fTransitionTrack.clear();
        stream.fCategory = fCurrent;
        // A track name from the old category must not match a LOOP link of the new one.
        fLastTrack.clear();
    }
    if (chosen.empty()) {
        if (fClosing) {
            fCurrentId = kNone;
            fClosing = false;
        }
        fCurrent = nullptr;
        fPending = nullptr;
        return chosen;
    }
    fLastTrack = chosen;
    return chosen;
}

bool tMusicPlayer::mOpenTrack(tStream& stream, const std::string& name)
{
    std::string file = name;
    if (file.find('.') == std::string::npos)
        file += ".wav";
    const tZipEntry* entry = fDirectory.mFind(file.c_str());
    // Samples are read straight from the archive, so only stored entries (method 0) will do.
    if (!entry || !fArchive || entry->fMethod != 0)
        return false;
    stream.fFile = fArchive.get();
    // Everything read lies in [begin, end) of the archive.
    const uint64_t begin = entry->fDataOffset;
    const uint64_t end = begin + entry->fCompressedSize;
    uint64_t at = begin;
    auto readAt = [&](uint8_t* out, uint32_t count) {
        // The sum is 64-bit and cannot wrap here; mSeek takes a signed 32-bit offset.
        if (at + count > end || at > INT32_MAX || !fArchive->mSeek(static_cast<int32_t>(at)))
            return false;
        if (fArchive->mRead(out, count) != count)
            return false;
        at += count;
        return true;
    };
    uint8_t header[12];
    if (!readAt(header, 12) || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    // Each pass uses up at least an 8-byte chunk header, so the search ends with the entry. With a
    // 16-byte "fmt " chunk first, samples start at 12 + 8 + 16 + 8 = 44.
    while (true) {
        uint8_t chunk[8];
        if (!readAt(chunk, 8))
            return false;
        uint32_t size = nPlatform::GetLittleEndian<uint32_t>(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            stream.fDataStart = static_cast<uint32_t>(at);
            stream.fDataSize = static_cast<uint32_t>(std::min<uint64_t>(size, end - at));
            stream.fLeft = stream.fDataSize;
            stream.fReadPosition = stream.fDataStart;
            stream.fStart = true;
            return true;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // Read but not used: the format is fixed.
            uint8_t format[16];
            if (size < 16 || !readAt(format, 16))
                return false;
            size -= 16;
        }
        // RIFF chunks are padded to an even length.
        uint64_t skip = uint64_t{size} + (size & 1u);
        if (at + skip > end)
            return false;
        at += skip;
    }
}

void tMusicPlayer::mEndMusic(tStream& stream)
{
    // Without a file, Read on this stream returns false with 0 bytes until PlayCategory opens a
    // track.
    stream.fFile = nullptr;
    stream.fCategory = nullptr;
    fCurrentId = kNone;
    fCurrent = nullptr;
}

bool tMusicPlayer::Read(void* buffer, uint32_t size, uint32_t& bytes, int32_t index)
{
    tStream& stream = fStreams[index & 1];
    bytes = 0;
    if (!stream.fFile || !stream.fCategory || !buffer)
        return false;
    auto* out = static_cast<uint8_t*>(buffer);
    int32_t emptyTracks = 0;
    while (bytes < size) {
        uint32_t take = std::min(size - bytes, stream.fLeft);
        if (take > 0) {
            if (stream.fReadPosition > INT32_MAX || !stream.fFile->mSeek(static_cast<int32_t>(stream.fReadPosition)) ||
                stream.fFile->mRead(out + bytes, take) != take) {
                mEndMusic(stream);
                return false;
            }
            bytes += take;
            stream.fReadPosition += take;
            stream.fLeft -= take;
            emptyTracks = 0;
        }
        if (stream.fLeft > 0)
            break;
        // The next track is opened as soon as one is used up, even with the buffer full: reading
        // exactly a 10-byte track leaves fLastTrack naming its successor.
        std::string next = mNextTrack(stream);
        if (next.empty() || !mOpenTrack(stream, next) || ++emptyTracks > kMaxEmptyTracks) {
            mEndMusic(stream);
            // A buffer filled before the music ended still counts as success; the next call
            // returns false.
            return bytes == size;
        }
    }
    return bytes == size;
}
