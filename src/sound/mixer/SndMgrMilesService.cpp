// The service thread's side of the manager: starting, filling and ending channels,
// serving the mixer and keeping the cache within its limit.
#include "platform/LittleEndian.h"
#include "sound/mixer/SndMgrMiles.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

using nPlatform::tMixer;

namespace {

enum class eFill { kEnded, kIdle, kFilled };

// Puts the low byte first on any machine: the bytes 17, 0 give 17.
uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// A short read counts as a failure.
bool ReadExactly(tBasicFile* file, void* to, uint32_t count)
{
    return file->mRead(to, count) == count;
}

}  // namespace

void tSndMgr_Miles::mServiceItem(int32_t)
{
    mServiceLoop();
}

// Sleeps 20 ms after a pass that started nothing, so a playing channel's buffers are looked at
// about that often. Clearing fServiceRunning at the end lets mShutdown go on.
void tSndMgr_Miles::mServiceLoop()
{
    fServiceRunning.store(true);
    while (!fStopRequested.load() && fStarted.load()) {
        if (!mServicePass())
            std::this_thread::sleep_for(std::chrono::milliseconds(kIdleSleepMs));
    }
    fServiceRunning.store(false);
}

void tSndMgr_Miles::mSetPlaying(int32_t channel, bool playing)
{
    fChannelTable[channel].fPlaying = playing;
    // Music's state is mirrored in an atomic, so mIsMusicPlaying can answer without the lock.
    // Changes to fPlaying on channel 0 must go through here.
    if (channel == 0)
        fMusicPlaying.store(playing);
}

// The first walk swaps in replacements and starts effects, the second fills, fades, stops and
// checks the channels, music included. The lock is taken anew for each channel, so the main thread
// can post requests in between.
bool tSndMgr_Miles::mServicePass()
{
    bool found = false;
    for (int32_t i = 1; i < fChannelCount; ++i) {
        std::lock_guard<std::mutex> lock(fLock);
        tChannel& c = fChannelTable[i];
        if (c.fReplacementWaiting) {
            // Has to run before the record is overwritten: it uses the old sound's id to drop an
            // unfinished cache entry.
            mReleaseChannel(i);
            fMixer.EndVoice(c.fSample);
            c.fRequest = c.fReplacement;
            c.fReplacementWaiting = false;
            c.fStopRequested = false;
            c.fStreaming = false;
            mSetPlaying(i, false);
            // The release cleared this flag, so it is set again here, and the start follows in the
            // same step.
            c.fStartRequested = true;
            found = true;
        }
        if (c.fStartRequested) {
            mStartChannel(i);
            found = true;
        }
    }
    for (int32_t i = 0; i < fChannelCount; ++i) {
        std::lock_guard<std::mutex> lock(fLock);
        tChannel& c = fChannelTable[i];
        if (c.fStartRequested) {
            mStartChannel(i);
            found = true;
        }
        // False means that nothing more will be queued. fPlaying stays as it is, so what is
        // already in the buffers plays out.
        if (c.fStreaming && !mFill(i)) {
            c.fStreaming = false;
            mCloseFiles(c);
        }
        // A sound queued whole fades here.
        if (c.fPlaying && !c.fStreaming && c.fFading)
            mStepFade(i);
        if (c.fPlaying && !c.fStreaming && c.fStopRequested) {
            // Everything was queued already; the stop still ends the sound.
            mReleaseChannel(i);
            fMixer.EndVoice(c.fSample);
        }
        if (c.fPlaying) {
            int32_t status = fMixer.Status(c.fSample);
            // A starved voice still counts as playing; otherwise a buffer that came late would
            // make a live sound look finished and give its channel away.
            mSetPlaying(i, status == tMixer::kPlaying || status == tMixer::kStarved);
            if (i == 0 && !c.fPlaying)
                fMusic.Forget();
        }
    }
    double now = fWorld.load()->mApplicationMicros();
    // The mixer is served and the cache trimmed at most once in 50000 microseconds, or 20 times a
    // second, however fast the passes follow each other.
    if (now - fLastServe >= kServePeriodMicros) {
        fLastServe = now;
        fMixer.Serve();
        std::lock_guard<std::mutex> lock(fLock);
        mCacheSortPass();
        mCacheTrim();
    }
    return found;
}

bool tSndMgr_Miles::mPrepareBuffers(int32_t channel)
{
    tChannel& c = fChannelTable[channel];
    // With the smallest buffer size an effect gets two buffers of 32768 bytes and music two of
    // 131072.
    uint32_t size = channel == 0 ? fMinBufferSize * 4 : fMinBufferSize;
    if (c.fBuffers[0].empty() || c.fBuffers[1].empty()) {
        // Allocated once: the mixer reads them in place while they are queued.
        c.fBuffers[0].assign(size, 0);
        c.fBuffers[1].assign(size, 0);
        c.fBufferSize = size;
    }
    return !c.fBuffers[0].empty() && !c.fBuffers[1].empty();
}

// Chooses where the sound is read from, reads the header and queues the first buffers. The source
// is the cache, the archive with a copy going into the cache, or the archive alone. The caller
// holds fLock.
void tSndMgr_Miles::mStartChannel(int32_t channel)
{
    tChannel& c = fChannelTable[channel];
    c.fStartRequested = false;
    tBasicFile* source = c.fRequest.fFromSoundArchive ? fSoundFile.get() : fVoiceFile.get();
    fMixer.InitVoice(c.fSample);
    c.fReader = nullptr;
    // Leaves the channel free for the next play, and through mReleaseChannel also drops a cache
    // entry just begun.
    auto fail = [&] {
        mReleaseChannel(channel);
        mSetPlaying(channel, false);
        c.fStreaming = false;
    };
    if (!source)
        return fail();
    const tRequest& r = c.fRequest;
    // Loops bypass the cache: mFillEffect keeps going back to their start, so a loop with data
    // never reaches the count of -1 that marks an entry as complete.
    if (!r.fLooping) {
        c.fCacheReader = fCache.OpenForRead(r.fSoundId);
        if (c.fCacheReader) {
            c.fReader = c.fCacheReader.get();
            c.fEntryBase = 0;
            mCacheTouch(r.fSoundId);
        } else if (r.fEntrySize <= kMaxCachedSound) {
            // The seek comes before the cache entry is made, so a failed seek leaves no empty
            // entry behind.
            if (!source->mSeek(static_cast<int32_t>(r.fEntryOffset)))
                return fail();
            c.fCacheWriter = fCache.CreateForWrite(r.fSoundId, 0);
            if (c.fCacheWriter) {
                // The sound is played through the mirror, so the cache entry grows as the archive
                // is read.
                c.fMirror = std::make_unique<tBasicFileMirror>(source, c.fCacheWriter.get());
                c.fReader = c.fMirror.get();
                c.fEntryBase = r.fEntryOffset;
                // Counted in full at once, though the bytes arrive later; mReleaseChannel takes it
                // back if the sound is cut short. The entry count must rise before mCacheTouch,
                // which passes it on.
                fCachedBytes += r.fEntrySize;
                ++fCachedEntries;
                fScores.mAdd(r.fSoundId, r.fEntrySize);
                mCacheTouch(r.fSoundId);
            }
        }
    }
    if (!c.fReader) {
        if (!source->mSeek(static_cast<int32_t>(r.fEntryOffset)))
            return fail();
        c.fReader = source;
        c.fEntryBase = r.fEntryOffset;
    }
    // The last sound may have left -1 here. If the header then failed, mReleaseChannel would take
    // the new cache entry for complete and keep it.
    c.fBytesLeft = 0;
    if (!mPrepareBuffers(channel) || !mReadHeader(channel))
        return fail();
    bool streams = mFill(channel);
    mSetPlaying(channel, streams);
    c.fStreaming = streams;
    if (!streams)
        mCloseFiles(c);
}

// Walks the RIFF chunks up to "data", then sets up the voice and returns true. A wrong signature,
// a short read, a chunk larger than the entry or "data" before "fmt " gives false, and
// mStartChannel frees the channel.
bool tSndMgr_Miles::mReadHeader(int32_t channel)
{
    tChannel& c = fChannelTable[channel];
    tBasicFile* reader = c.fReader;
    uint8_t riff[12];
    if (!ReadExactly(reader, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    // What remains of the entry after the 12 bytes just read. Signed, so an entry shorter than
    // that goes negative and skips the loop instead of wrapping round.
    int64_t left = int64_t{c.fRequest.fEntrySize} - 12;
    bool haveFormat = false;
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t align = 0;
    uint16_t bits = 0;
    while (left > 8) {
        uint8_t header[8];
        if (!ReadExactly(reader, header, 8))
            return false;
        uint32_t size = nPlatform::GetLittleEndian<uint32_t>(header + 4);
        left -= 8;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            uint8_t format[16];
            if (size < 16 || size > left || !ReadExactly(reader, format, 16))
                return false;
            tag = Le16(format);
            // In WAVE files 1 is plain PCM and 17 is IMA ADPCM; other formats are refused.
            if (tag != 1 && tag != 17)
                return false;
            channels = Le16(format + 2);
            rate = nPlatform::GetLittleEndian<uint32_t>(format + 4);
            align = Le16(format + 12);
            bits = Le16(format + 14);
            // The chunk may be longer than the 16 bytes read: with a size of 20, the last 4 are
            // skipped to reach the next chunk.
            if (size > 16 && !reader->mSeekRelative(static_cast<int32_t>(size - 16)))
                return false;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            // Never past the archive entry, whatever the chunk claims.
            uint32_t dataSize = static_cast<uint32_t>(std::min<int64_t>(size, std::max<int64_t>(left, 0)));
            // A loop comes back to this position, not to the start of the entry.
            c.fDataStart = reader->mTell();
            c.fReadPosition = c.fDataStart;
            // With an entry of 1000 bytes and a 16-byte "fmt " chunk, 1000 - 12 - 24 - 8 = 956
            // bytes remain, so a chunk claiming 2000 is cut to 956.
            c.fDataSize = dataSize;
            c.fBytesLeft = dataSize;
            c.fAdpcm = tag == 17;
            uint32_t playRate = c.fRequest.fRate ? c.fRequest.fRate : rate;
            int32_t code = tMixer::kMono8;
            if (c.fAdpcm)
                code = channels == 2 ? tMixer::kAdpcmStereo : tMixer::kAdpcmMono;
            else if (channels == 2 && bits == 16)
                code = tMixer::kStereo16;
            else if (bits == 16)
                code = tMixer::kMono16;
            else if (channels == 2 && bits == 8)
                code = tMixer::kStereo8;
            fMixer.SetPlaybackRate(c.fSample, playRate);
            fMixer.SetAdpcmBlockSize(c.fSample, align);
            // 8-bit wave samples are unsigned and 16-bit ones signed, hence 0 or 1 at the end.
            fMixer.SetType(c.fSample, code, bits == 8 ? 0 : 1);
            fMixer.SetVolume(c.fSample, c.fRequest.fVolume);
            fMixer.SetPan(c.fSample, c.fRequest.fPan);
            c.fStreaming = true;
            return true;
        } else {
            if (size > left || !reader->mSeekRelative(static_cast<int32_t>(size)))
                return false;
        }
        left -= size;
    }
    return false;
}

bool tSndMgr_Miles::mReadData(tChannel& c, uint8_t* to, uint32_t count)
{
    if (count == 0)
        return true;
    // The archive file is shared, so another channel may have moved it since this one last read.
    // Each channel therefore keeps its own position and seeks back when the two differ.
    if (c.fReader->mTell() != c.fReadPosition && !c.fReader->mSeek(static_cast<int32_t>(c.fReadPosition)))
        return false;
    if (!ReadExactly(c.fReader, to, count))
        return false;
    c.fReadPosition = c.fReader->mTell();
    return true;
}

// Lowers the volume in a straight line: at 250000 of 1000000 microseconds a target of 100 becomes
// 75. At the end of the fade it releases the channel and ends the voice.
bool tSndMgr_Miles::mStepFade(int32_t channel)
{
    tChannel& c = fChannelTable[channel];
    int32_t target = c.fMusic ? fMusicVolume.load() * 127 / 100 : c.fRequest.fVolume;
    double now = fWorld.load()->mPausableMicros();
    // A clock that steps back, as it may when the world is exchanged, adds nothing; a negative
    // value must not be cast to unsigned.
    c.fFadeElapsed += static_cast<uint32_t>(std::max(0.0, now - c.fFadeLast));
    // This also catches a length of 0, which would be a division by zero below.
    if (c.fFadeElapsed >= c.fFadeLength) {
        // Read now because mReleaseChannel clears it.
        bool music = c.fMusic;
        mReleaseChannel(channel);
        fMixer.EndVoice(c.fSample);
        if (music)
            fMusic.Forget();
        return false;
    }
    c.fFadeLast = now;
    int64_t remaining = int64_t{c.fFadeLength} - c.fFadeElapsed;
    fMixer.SetVolume(c.fSample, static_cast<int32_t>(remaining * target / c.fFadeLength));
    return true;
}

// Fills up to two free buffers. True means go on streaming, also when no buffer is free; on false
// the caller closes the files. The caller holds fLock.
bool tSndMgr_Miles::mFill(int32_t channel)
{
    tChannel& c = fChannelTable[channel];
    for (int32_t step = 0; step < 2; ++step) {
        // The end was queued in an earlier step. A sound that fits one buffer can fill it in the
        // first step and queue the end in the second; the next call then stops here.
        if (c.fBytesLeft == -1)
            return false;
        if (c.fFading && !mStepFade(channel))
            return false;
        // A stop does not wait for a free buffer: both may hold a second of sound.
        if (c.fStopRequested) {
            bool music = c.fMusic;
            mReleaseChannel(channel);
            if (music)
                fMusic.Forget();
            fMixer.EndVoice(c.fSample);
            return false;
        }
        int32_t buffer = fMixer.BufferReady(c.fSample);
        if (buffer < 0)
            return true;
        if (!(c.fMusic ? mFillMusic(channel, buffer) : mFillEffect(channel, buffer)))
            return false;
    }
    return true;
}

bool tSndMgr_Miles::mFillEffect(int32_t channel, int32_t buffer)
{
    tChannel& c = fChannelTable[channel];
    auto fail = [&] {
        mReleaseChannel(channel);
        fMixer.EndVoice(c.fSample);
        return false;
    };
    // All data is queued, so an empty buffer marks the end for the mixer. The -1 stops mFill next
    // time and tells mReleaseChannel that the sound was read to its end.
    if (c.fBytesLeft < 1) {
        fMixer.LoadBuffer(c.fSample, buffer, nullptr, 0);
        c.fBytesLeft = -1;
        return true;
    }
    uint8_t* to = c.fBuffers[buffer].data();
    uint32_t used = static_cast<uint32_t>(std::min<int64_t>(c.fBytesLeft, c.fBufferSize));
    if (!mReadData(c, to, used))
        return fail();
    c.fBytesLeft -= used;
    // A short looping sound fills the buffer with copies of itself.
    while (c.fRequest.fLooping && c.fBytesLeft == 0 && c.fDataSize > 0 && used < c.fBufferSize) {
        c.fBytesLeft = c.fDataSize;
        c.fReadPosition = c.fDataStart;
        // With 10000 bytes of data and a buffer of 32768, three whole copies and 2768 bytes of a
        // fourth go in. The next buffer carries on with the 7232 left.
        uint32_t more = std::min(c.fDataSize, c.fBufferSize - used);
        if (!mReadData(c, to + used, more))
            return fail();
        c.fBytesLeft -= more;
        used += more;
    }
    if (c.fRequest.fLooping && c.fBytesLeft == 0)
        c.fBytesLeft = c.fDataSize;
    fMixer.LoadBuffer(c.fSample, buffer, to, used);
    return true;
}

bool tSndMgr_Miles::mFillMusic(int32_t channel, int32_t buffer)
{
    tChannel& c = fChannelTable[channel];
    uint8_t* to = c.fBuffers[buffer].data();
    uint32_t bytes = 0;
    fMusic.Read(to, c.fBufferSize, bytes);
    // The music has run out: an empty buffer marks the end and streaming stops, while buffers
    // already queued still play.
    if (bytes == 0) {
        fMixer.LoadBuffer(c.fSample, buffer, nullptr, 0);
        c.fStreaming = false;
        return false;
    }
    // Set again for each buffer, which is how a new music volume reaches the voice. During a fade
    // mStepFade sets it, and this would undo its step.
    if (!c.fFading)
        fMixer.SetVolume(c.fSample, fMusicVolume.load() * 127 / 100);
    fMixer.LoadBuffer(c.fSample, buffer, to, bytes);
    return true;
}

void tSndMgr_Miles::mCloseFiles(tChannel& c)
{
    if (c.fCacheReader)
        c.fCacheReader->mClose();
    if (c.fCacheWriter)
        c.fCacheWriter->mClose();
    c.fCacheReader.reset();
    c.fCacheWriter.reset();
    c.fMirror.reset();
    // fReader only borrows: it points to one of the cache objects just destroyed or to a shared
    // archive file, which stays open for the other channels.
    c.fReader = nullptr;
}

// Frees the channel's files and clears its request flags. fPlaying, fStreaming and a waiting
// replacement are left to the caller, and so is ending the voice.
void tSndMgr_Miles::mReleaseChannel(int32_t channel)
{
    tChannel& c = fChannelTable[channel];
    // A cache entry whose sound was not read to its end is not kept as if it were whole.
    if (c.fCacheWriter && c.fBytesLeft != -1) {
        c.fCacheWriter->mClose();
        c.fCacheWriter.reset();
        c.fMirror.reset();
        c.fReader = nullptr;
        uint32_t bytes = 0;
        if (fCache.Free(c.fRequest.fSoundId) && fScores.mForget(c.fRequest.fSoundId, &bytes)) {
            // The min keeps the unsigned total from wrapping below 0.
            fCachedBytes -= std::min(bytes, fCachedBytes);
            fCachedEntries -= fCachedEntries ? 1 : 0;
        }
    }
    mCloseFiles(c);
    c.fMusic = false;
    c.fAdpcm = false;
    c.fStopRequested = false;
    c.fStartRequested = false;
    c.fFading = false;
    c.fBytesLeft = 0;
}

void tSndMgr_Miles::mCacheTouch(int32_t id)
{
    fScores.mTouch(id, fCachedEntries);
}

// Frees entries in the order of the sorted scores until the total is within 2560000: from 2600000,
// dropping one of 50000 is enough. Returns true if the total was over the limit, even when nothing
// could be freed. The caller holds fLock.
bool tSndMgr_Miles::mCacheTrim()
{
    if (fCachedBytes <= kCacheLimit)
        return false;
    fScores.mSortPass();
    // A copy, because mForget changes the scores while the loop runs.
    std::vector<tSoundCacheScores::tEntry> scores = fScores.mScores();
    for (const tSoundCacheScores::tEntry& entry : scores) {
        if (fCachedBytes <= kCacheLimit)
            break;
        bool playing = false;
        for (int32_t i = 1; i < fChannelCount; ++i) {
            const tChannel& c = fChannelTable[i];
            // An entry whose sound is on a channel is kept, since its reader may still be open.
            playing |= (c.fPlaying || c.fStreaming) && c.fRequest.fSoundId == entry.fId;
        }
        // If the store does not free the entry, its score and the totals stay as they are.
        if (playing || !fCache.Free(entry.fId))
            continue;
        fScores.mForget(entry.fId);
        fCachedBytes -= std::min(entry.fBytes, fCachedBytes);
        fCachedEntries -= fCachedEntries ? 1 : 0;
    }
    return true;
}
