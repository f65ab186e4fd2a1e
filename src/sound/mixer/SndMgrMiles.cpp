/*
 * Turns play, stop, fade and music calls into records in a channel table, which a service pass
 * then carries out on the mixer's voices. A play looks the sound up in the table and the archives,
 * settles volume, pan and rate on the spot, picks a channel and returns a handle, by which later
 * stops and queries find the sound. Music has channel 0 to itself; effects, voice lines and the
 * ambient loop share the channels from 1 up. mInit has to succeed first, since plays, stops and
 * fades do nothing while fStarted is false. mShutdown waits for the service thread before it frees
 * what that thread reads.
 */
#include "sound/mixer/SndMgrMiles.h"

#include "Vantor/Base/Part/GenericException.h"
#include "lockstep/RandomSequence.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

using nPlatform::tMixer;

namespace {

// The start, loop and end sounds of the sphere kinds.
constexpr int32_t kSphereSounds[4][3] = {{17, 18, 19}, {20, 21, 22}, {23, 24, 25}, {26, 27, 28}};

constexpr int32_t kTractorStart = 112;
constexpr int32_t kTractorLoop = 113;
constexpr int32_t kTractorStop = 114;
// In percent, and only the volume the ambient loop starts with: mUpdate sets its voice from the
// music volume afterwards.
constexpr int32_t kAmbientVolume = 10;
// Goes into channel 0's record. mChooseChannel searches from channel 1, so no effect is weighed
// against it.
constexpr uint32_t kMusicPriority = 1000;

// Both ends count: ids 1400 to 5000 play at the centre without loss by distance, even when the
// caller names an entity.
bool IsUnplacedRange(int32_t soundId)
{
    return soundId >= 1400 && soundId <= 5000;
}

}  // namespace

// The callback keeps a pointer to this object for the thread to call, so the manager must stay at
// its address. No device is opened before mInit.
tSndMgr_Miles::tSndMgr_Miles() : fServiceCallback(this, &tSndMgr_Miles::mServiceItem) {}

tSndMgr_Miles::~tSndMgr_Miles()
{
    // Virtual calls in a destructor stop at this class, so an override in a derived class is not
    // reached from here. The thread has to be gone before the members it uses are destroyed.
    mShutdown();
}

tSndMgr_Miles& tSndMgr_Miles::Instance()
{
    // Built on the first call, and destroyed at program exit, which runs mShutdown if nobody did
    // before.
    static tSndMgr_Miles manager;
    return manager;
}

// The caller owns the result; mInit puts it in a unique_ptr.
tBasicFile* tSndMgr_Miles::mNewFile()
{
    return fFileFactory ? fFileFactory() : GetCrtFileSystem();
}

bool tSndMgr_Miles::mInit(void* window)
{
    if (fStarted.load())
        return true;
    // The start-up screen calls this every frame: without a device (or an archive) each
    // try would open the device again, so a failure stands until mShutdown.
    if (fInitFailed)
        return false;
    // A directory that throws here does not end the start by itself. What decides is whether the
    // sound archive's file opens further down.
    try {
        fSoundDirectory.mOpen(kSoundArchive);
    } catch (bool) {
    }
    try {
        fVoiceDirectory.mOpen(kVoiceArchive);
    } catch (bool) {
    }
    fTable.SetArchives(&fSoundDirectory, &fVoiceDirectory);
    fTable.Load(kSoundTable);

    // Fixed for the whole run: mSetMaxChannels may change fMaxChannels later, while the service
    // pass keeps walking this count.
    fChannelCount = fMaxChannels;
    bool started = fMixer.Startup(fOutput);
    // The player's one line about it (the audio libraries are kept quiet): the game goes
    // on silent.
    if (!started && fOutput == tMixer::eOutput::kOpenAl)
        std::fputs("no sound device: sound is off\n", stderr);
    if (started) {
        for (int32_t i = 0; i < fChannelCount; ++i) {
            int32_t sample = fMixer.AllocateVoice();
            fChannelTable[i].fSample = sample;
            // One missing voice fails the whole start, but the loop goes on; the mixer's shutdown
            // below clears up the voices already taken.
            if (sample < 0) {
                started = false;
                continue;
            }
            fMixer.InitVoice(sample);
            fMixer.SetUserData(sample, 0, reinterpret_cast<intptr_t>(this));
            fMixer.SetUserData(sample, 1, i);
        }
    }
    if (started) {
        // At least 32768 bytes, even if the mixer would do with less. mPrepareBuffers gives music
        // four times this size.
        fMinBufferSize = std::max(fMixer.MinimumBufferSize(tMixer::kRate, tMixer::kStereo16), kMinBufferSize);
        fSoundFile.reset(mNewFile());
        // The sound archive is required, the voice archive is not: without it mPlayEx refuses the
        // sounds found only there.
        started = fSoundFile && fSoundFile->mOpenRead(kSoundArchive);
        fVoiceFile.reset(mNewFile());
        if (started && fVoiceFile && !fVoiceFile->mOpenRead(kVoiceArchive))
            fVoiceFile.reset();
    }
    if (started) {
        // An exception from the music player is swallowed, so effects still work without music.
        try {
            fMusic.Init(this, kMusicArchive, kMusicList);
        } catch (const GenericException&) {
        }
        // Percent to the mixer's 0-127 scale, rounded down: 100 gives 127, 50 gives 63.
        fMixer.SetMasterVolume(fGlobalVolume * 127 / 100);
    }
    fWindow = window;
    if (!started) {
        for (tChannel& channel : fChannelTable)
            channel = tChannel{};
        fSoundFile.reset();
        fVoiceFile.reset();
        fMixer.Shutdown();
        fInitFailed = true;
        return false;
    }
    // Both flags must be set before the thread starts, because mServiceLoop leaves at once if a
    // stop is requested or fStarted is false.
    fStopRequested.store(false);
    fStarted.store(true);
    if (fRunServiceThread) {
        fServiceThread = std::make_unique<tThread>();
        fServiceThread->Start(&fServiceCallback, 0);
        // Time critical; without the right to raise it the thread runs at its level.
        fServiceThread->SetPriority(6);
    }
    return true;
}

void tSndMgr_Miles::mShutdown()
{
    // Cleared even when nothing is running, so that mInit may try the device again after a failed
    // start.
    fInitFailed = false;
    fStopRequested.store(true);
    if (fServiceThread) {
        // Waits without holding fLock: the thread needs that mutex to finish its pass, and holding
        // it here would block both.
        while (fServiceRunning.load() || fServiceThread->IsBusy())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        fServiceThread->Stop(tThread::kStopTimeoutMs);
        fServiceThread.reset();
    }
    if (!fStarted.load())
        return;
    std::lock_guard<std::mutex> lock(fLock);
    for (tChannel& channel : fChannelTable) {
        // The voice goes before the record is reset, because the mixer reads the channel's buffers
        // in place and the reset frees them. Channels beyond fChannelCount still have -1 and no
        // voice.
        if (channel.fSample >= 0)
            fMixer.ReleaseVoice(channel.fSample);
        mCloseFiles(channel);
        channel = tChannel{};
    }
    fSoundDirectory.mClose();
    fVoiceDirectory.mClose();
    if (fSoundFile)
        fSoundFile->mClose();
    if (fVoiceFile)
        fVoiceFile->mClose();
    fSoundFile.reset();
    fVoiceFile.reset();
    fMixer.Shutdown();
    fMusicPlaying.store(false);
    fStarted.store(false);
}

void tSndMgr_Miles::mSetMaxChannels(int32_t count)
{
    // Held to 8 to 32: a count of 4 becomes 8, and 64 becomes 32.
    fMaxChannels = std::clamp(count, kMinChannels, kChannels);
}

void tSndMgr_Miles::mSetGlobalVolume(int32_t percent)
{
    // Kept even while stopped; mInit applies it when it starts the mixer.
    fGlobalVolume = percent;
    if (fStarted.load())
        fMixer.SetMasterVolume(percent * 127 / 100);
}

// Turns the entity's place on the screen into a pan from 0 (left) to 127 (right). With a
// half-width of 400, a point 200 right of the centre gives t = 50, and (150 * 127 + 1) / 200 = 95.
int32_t tSndMgr_Miles::mPanOf(int32_t entityId)
{
    tSoundWorld& world = *fWorld.load();
    double position[4] = {};
    double halfWidth = world.mViewportHalfWidth();
    // No body, a point behind the eye or no viewport width: the centre, not hard left.
    if (halfWidth == 0.0 || !world.mProject(entityId, position) || !(position[3] > 0.0))
        return 64;
    double x = position[0] / position[3];
    double t = std::trunc((x - world.mViewportCentreX()) * 100.0 / halfWidth);
    // Clamped while still a double, since a point far off the screen could give a value too large
    // for an int32_t.
    int32_t side = static_cast<int32_t>(std::clamp(t, -100.0, 100.0));
    return ((side + 100) * 127 + 1) / 200;
}

// Gives back volume and pan as they are at this moment; neither follows the entity afterwards. The
// volume can pass 127 for a percent above 100, so mPlayEx clamps it.
void tSndMgr_Miles::mPlace(int32_t soundId, int32_t entityId, int32_t percent, int32_t& volume, int32_t& pan)
{
    pan = 64;
    if (IsUnplacedRange(soundId) || entityId < 1) {
        volume = percent * 127 / 100;
        return;
    }
    tSoundWorld& world = *fWorld.load();
    int32_t listener = world.mPlayerShip();
    int32_t mode = world.mCameraMode();
    // In these two camera modes distance is measured from the player's target, as long as it
    // exists, and otherwise from the ship.
    if (mode == 3 || mode == 4) {
        int32_t target = world.mPlayerTarget();
        if (world.mEntityExists(target))
            listener = target;
    }
    double distance = world.mSurfaceDistance(entityId, listener);
    volume = percent;
    if (distance >= 0.0) {
        // Falls in a straight line with distance: 350 gives 127 - 100 = 27, and at 100 percent a
        // volume of 27 * 100 / 127 = 21.
        int32_t attenuation = static_cast<int32_t>(std::lround(127.0 - distance / 3.5));
        if (attenuation < -50)
            attenuation = 0;
        else if (attenuation < 0)
            attenuation = 1;
        volume = attenuation * percent / 127;
    }
    pan = mPanOf(entityId);
}

// Returns a channel from 1 up, or -1 to refuse the play. takeOver says that the channel is busy
// and the request must wait as its replacement. The caller holds fLock until the request is
// written, or the choice could be out of date.
int32_t tSndMgr_Miles::mChooseChannel(const tRequest& request, int32_t limit, bool mayReplace, bool& takeOver)
{
    takeOver = false;
    // A start not yet served counts as holding the channel, or two plays before the next pass
    // could get the same one.
    auto holds = [](const tChannel& c) { return c.fPlaying || c.fStreaming || c.fStartRequested; };
    int32_t ofClass = 0;
    for (int32_t i = 1; i < fChannelCount; ++i) {
        const tChannel& c = fChannelTable[i];
        // A channel counts once, even if its present sound and the waiting one are both of the
        // class.
        if ((holds(c) && c.fRequest.fClass == request.fClass) ||
            (c.fReplacementWaiting && c.fReplacement.fClass == request.fClass))
            ++ofClass;
    }
    // A limit of 0 means none. Below the limit a free channel is taken first.
    if (limit == 0 || ofClass < limit) {
        for (int32_t i = 1; i < fChannelCount; ++i) {
            const tChannel& c = fChannelTable[i];
            if (!holds(c) && !c.fReplacementWaiting)
                return i;
        }
        int32_t best = -1;
        for (int32_t i = 1; i < fChannelCount; ++i) {
            const tChannel& c = fChannelTable[i];
            // Only a strictly lower priority gives way, and the lowest of them goes, the first one
            // on a tie. With priorities 5, 3 and 3 a request of 4 takes the second channel, and a
            // request of 3 is refused.
            if (c.fStartRequested || c.fReplacementWaiting || c.fRequest.fPriority >= request.fPriority)
                continue;
            if (best < 0 || c.fRequest.fPriority < fChannelTable[best].fRequest.fPriority)
                best = i;
        }
        takeOver = best >= 0;
        return best;
    }
    if (!mayReplace)
        return -1;
    int32_t best = -1;
    for (int32_t i = 1; i < fChannelCount; ++i) {
        const tChannel& c = fChannelTable[i];
        if (!holds(c) || c.fRequest.fClass != request.fClass || c.fReplacementWaiting ||
            c.fRequest.fPriority > request.fPriority)
            continue;
        // Within a full class an equal priority may be replaced too, and the <= picks the last
        // channel among equals.
        if (best < 0 || c.fRequest.fPriority <= fChannelTable[best].fRequest.fPriority)
            best = i;
    }
    takeOver = best >= 0;
    return best;
}

// Returns the handle, or 0 when the sound is unknown, in neither archive or finds no channel. The
// lookups run before fLock is taken, so they do not hold up the service thread; choosing the
// channel and writing the record happen under one lock.
uint32_t tSndMgr_Miles::mPlayEx(int32_t soundId, int32_t entityId, bool forceLoop, int32_t volume)
{
    if (!fStarted.load() || soundId < 0 || soundId >= fTable.GetSoundCapacity())
        return 0;
    const char* wave = fTable.GetWaveName(soundId);
    if (!wave)
        return 0;
    int32_t first = 0;
    int32_t tableVolume = 0;
    // A volume in the table wins over the caller's, which is only a default.
    if (fTable.GetVolume(soundId, first, tableVolume))
        volume = tableVolume;
    tRequest request;
    mPlace(soundId, entityId, volume, request.fVolume, request.fPan);
    // An unplaced sound at 150 percent comes out at 190 and is cut to 127 here.
    request.fVolume = std::clamp(request.fVolume, 0, 127);
    int32_t low = 0;
    int32_t high = 0;
    if (fTable.GetRateRange(soundId, low, high)) {
        // Machine-local: which rate a sound plays at is no lockstep state.
        double r = LocalRandom().mRandomFraction();
        // With a range of 20000 to 24000 and r = 0.25 the rate is 21000. Without a range it stays
        // 0, and mReadHeader takes the rate from the wave header.
        request.fRate = static_cast<uint32_t>(std::max(0.0, std::trunc(low + r * (high - low))));
    }
    const tZipEntry* entry = fSoundDirectory.mFind(wave);
    request.fFromSoundArchive = entry != nullptr;
    if (!entry)
        entry = fVoiceDirectory.mFind(wave);
    if (!entry || (!request.fFromSoundArchive && !fVoiceFile))
        return 0;
    request.fSoundId = soundId;
    // The archives hold stored entries, so the compressed size is also the number of bytes to
    // read.
    request.fEntrySize = entry->fCompressedSize;
    request.fEntryOffset = entry->fDataOffset;
    request.fLooping = forceLoop || fTable.IsLooping(soundId);
    request.fPriority = static_cast<uint32_t>(fTable.GetPriority(soundId));
    request.fClass = fTable.GetClassIndex(soundId);
    bool mayReplace = true;
    int32_t limit = request.fClass ? fTable.GetClassLimit(request.fClass, mayReplace) : 0;

    std::lock_guard<std::mutex> lock(fLock);
    bool takeOver = false;
    int32_t chosen = mChooseChannel(request, limit, mayReplace, takeOver);
    if (chosen < 0)
        return 0;
    // 0 means no sound, so the counter skips it when it wraps round.
    if (++fHandleCounter == 0)
        ++fHandleCounter;
    request.fHandle = fHandleCounter;
    tChannel& channel = fChannelTable[chosen];
    // mStopAll flags idle channels as well, and mFill would end the new sound at once on a flag
    // left over.
    channel.fStopRequested = false;
    channel.fStartRequested = false;
    channel.fFading = false;
    // The old sound's record stays as it is: the service pass needs its sound id to drop a partly
    // written cache entry before it copies the replacement over it.
    if (takeOver) {
        channel.fReplacement = request;
        channel.fReplacementWaiting = true;
    } else {
        channel.fRequest = request;
        channel.fMusic = false;
        channel.fAdpcm = false;
        channel.fReplacementWaiting = false;
        channel.fStartRequested = true;
    }
    return request.fHandle;
}

// Only sets flags, with fLock held by the caller; the service pass ends the voice.
void tSndMgr_Miles::mStopLocked(uint32_t handle)
{
    if (handle == 0)
        return;
    for (int32_t i = 1; i < fChannelCount; ++i) {
        tChannel& c = fChannelTable[i];
        // A record keeps its handle after its sound has ended, so a late stop may flag an idle
        // channel. mPlayEx clears that flag on the next use.
        if (c.fRequest.fHandle == handle) {
            c.fStopRequested = true;
            return;
        }
    }
    for (int32_t i = 1; i < fChannelCount; ++i) {
        tChannel& c = fChannelTable[i];
        if (c.fReplacementWaiting && c.fReplacement.fHandle == handle) {
            // The waiting request is dropped, and the sound it was to replace is stopped too, so
            // the channel comes free.
            c.fReplacementWaiting = false;
            c.fStopRequested = true;
            return;
        }
    }
}

void tSndMgr_Miles::mStop(uint32_t handle)
{
    if (!fStarted.load())
        return;
    std::lock_guard<std::mutex> lock(fLock);
    mStopLocked(handle);
}

void tSndMgr_Miles::mStopAll()
{
    if (!fStarted.load())
        return;
    std::lock_guard<std::mutex> lock(fLock);
    // Begins at channel 1, so the music plays on.
    for (int32_t i = 1; i < fChannelCount; ++i)
        fChannelTable[i].fStopRequested = true;
}

// True from the moment mPlayEx returns the handle, before the service thread has touched the
// voice, because pending starts and replacements count. The caller holds fLock.
bool tSndMgr_Miles::mIsPlayingLocked(uint32_t handle)
{
    if (handle == 0)
        return false;
    for (int32_t i = 1; i < fChannelCount; ++i) {
        const tChannel& c = fChannelTable[i];
        if (c.fRequest.fHandle == handle && (c.fPlaying || c.fStartRequested || c.fReplacementWaiting))
            return true;
        if (c.fReplacementWaiting && c.fReplacement.fHandle == handle)
            return true;
    }
    return false;
}

bool tSndMgr_Miles::mIsPlaying(uint32_t handle)
{
    if (!fStarted.load())
        return false;
    std::lock_guard<std::mutex> lock(fLock);
    return mIsPlayingLocked(handle);
}

void tSndMgr_Miles::mUpdate()
{
    if (!fStarted.load())
        return;
    std::lock_guard<std::mutex> lock(fLock);
    const tChannel& music = fChannelTable[0];
    int32_t musicVolume = music.fPlaying ? fMixer.Volume(music.fSample) : 0;
    if (fAmbientHandle == 0 || !mIsPlayingLocked(fAmbientHandle))
        return;
    for (int32_t i = 1; i < fChannelCount; ++i) {
        if (fChannelTable[i].fRequest.fHandle == fAmbientHandle) {
            fAmbientChannel = i;
            // The louder the music, the quieter the ambient loop: music at 63 leaves 64, no music
            // leaves 127. A loop still waiting as a replacement matches no record yet and gets its
            // volume in a later call.
            fMixer.SetVolume(fChannelTable[i].fSample, 127 - musicVolume);
        }
    }
}

void tSndMgr_Miles::mStartAmbient(int32_t soundId)
{
    // Only one ambient handle is kept, so the old loop must be stopped before its handle is
    // overwritten.
    mStopAmbient();
    fAmbientHandle = mPlayEx(soundId, -1, true, kAmbientVolume);
}

void tSndMgr_Miles::mStopAmbient()
{
    if (fAmbientHandle)
        mStop(fAmbientHandle);
    fAmbientHandle = 0;
    fAmbientChannel = -1;
}

// Returns the loop's handle, the one mStopTractorSound needs. The start sound plays out by itself.
uint32_t tSndMgr_Miles::mStartTractorSound(int32_t entityId)
{
    mPlay(kTractorStart, entityId);
    return mPlay(kTractorLoop, entityId);
}

void tSndMgr_Miles::mStopTractorSound(uint32_t handle, int32_t entityId)
{
    mPlay(kTractorStop, entityId);
    mStop(handle);
}

// Kind 1 plays 20 once and returns the handle of loop 21; mStopSphereSound later plays 22.
uint32_t tSndMgr_Miles::mStartSphereSound(int32_t kind, int32_t entityId)
{
    if (kind < 0 || kind > 3)
        return 0;
    mPlay(kSphereSounds[kind][0], entityId);
    return mPlay(kSphereSounds[kind][1], entityId);
}

void tSndMgr_Miles::mStopSphereSound(uint32_t handle, int32_t kind, int32_t entityId)
{
    // The loop is stopped even for a kind out of range; only the end sound needs a valid one.
    mStop(handle);
    if (kind >= 0 && kind <= 3)
        mPlay(kSphereSounds[kind][2], entityId);
}

// Sets up channel 0 directly, without a start request, since music has no entry in the sound
// archives for mStartChannel to open.
void tSndMgr_Miles::mPlayMusic(uint16_t category)
{
    if (!fStarted.load())
        return;
    std::lock_guard<std::mutex> lock(fLock);
    bool opened = false;
    fMusic.PlayCategory(category, opened);
    tChannel& music = fChannelTable[0];
    // No new piece was opened and one is playing, so it goes on undisturbed.
    if (!opened && music.fPlaying)
        return;
    fMixer.InitVoice(music.fSample);
    mPrepareBuffers(0);
    fMixer.SetPlaybackRate(music.fSample, tMusicPlayer::kRate);
    fMixer.SetType(music.fSample, tMixer::kStereo16, 1);
    fMixer.SetVolume(music.fSample, fMusicVolume.load() * 127 / 100);
    music.fStopRequested = false;
    music.fReplacementWaiting = false;
    // A fade begun for the last piece would otherwise silence the new one.
    music.fFading = false;
    music.fRequest.fPriority = kMusicPriority;
    // mFill ends a channel whose count is -1. mFillMusic does not use the count.
    music.fBytesLeft = 0;
    music.fMusic = true;
    mSetPlaying(0, true);
    // Nothing is queued yet; the next service pass sees this flag and fills the buffers.
    music.fStreaming = true;
}

void tSndMgr_Miles::mFadeMusic(double milliseconds, bool immediate)
{
    if (!fStarted.load())
        return;
    std::lock_guard<std::mutex> lock(fLock);
    tChannel& music = fChannelTable[0];
    if (immediate) {
        fMusic.SetClosing();
        fMusic.Forget();
        music.fStopRequested = true;
    } else if (milliseconds >= 0.1) {
        // A second call during a fade changes nothing, so the fade keeps its length and start.
        if (!music.fFading) {
            music.fFading = true;
            // Milliseconds to microseconds, the unit of the clock in mStepFade: 1500 becomes
            // 1500000.
            music.fFadeLength = static_cast<uint32_t>(milliseconds * 1000.0);
            music.fFadeElapsed = 0;
            music.fFadeLast = fWorld.load()->mPausableMicros();
        }
    } else {
        fMusic.SetClosing();
    }
}

void tSndMgr_Miles::mFadeOutAll(double milliseconds, bool immediate)
{
    if (!fStarted.load())
        return;
    std::lock_guard<std::mutex> lock(fLock);
    // Takes in channel 0, so music fades with the effects. A sound whose start is still pending is
    // not playing yet and is passed over.
    for (int32_t i = 0; i < fChannelCount; ++i) {
        tChannel& c = fChannelTable[i];
        if (!c.fPlaying)
            continue;
        if (immediate || milliseconds < 0.1) {
            c.fStopRequested = true;
        } else if (!c.fFading) {
            c.fFading = true;
            c.fFadeLength = static_cast<uint32_t>(milliseconds * 1000.0);
            c.fFadeElapsed = 0;
            c.fFadeLast = fWorld.load()->mPausableMicros();
        }
    }
    if (immediate || milliseconds < 0.1) {
        fMusic.SetClosing();
        fMusic.Forget();
    }
}

bool tSndMgr_Miles::mIsFading()
{
    if (!fStarted.load())
        return false;
    std::lock_guard<std::mutex> lock(fLock);
    for (int32_t i = 0; i < fChannelCount; ++i)
        if (fChannelTable[i].fPlaying && fChannelTable[i].fFading)
            return true;
    return false;
}

int32_t tSndMgr_Miles::mGetMusic()
{
    if (!fStarted.load())
        return -1;
    std::lock_guard<std::mutex> lock(fLock);
    if (!fChannelTable[0].fPlaying)
        return -1;
    return fMusic.GetMusic();
}

tSndMgr_Miles::tChannelView tSndMgr_Miles::mGetChannel(int32_t index)
{
    tChannelView view;
    if (index < 0 || index >= kChannels)
        return view;
    std::lock_guard<std::mutex> lock(fLock);
    // Copied under the lock, so the fields belong to one moment. An index out of range gets the
    // default view, and channels beyond those in use can be read too.
    const tChannel& c = fChannelTable[index];
    view.fSoundId = c.fRequest.fSoundId;
    view.fHandle = c.fRequest.fHandle;
    view.fPriority = c.fRequest.fPriority;
    view.fVolume = c.fRequest.fVolume;
    view.fPan = c.fRequest.fPan;
    view.fRate = c.fRequest.fRate;
    view.fPlaying = c.fPlaying;
    view.fStreaming = c.fStreaming;
    view.fStartRequested = c.fStartRequested;
    view.fReplacementWaiting = c.fReplacementWaiting;
    view.fReplacementHandle = c.fReplacement.fHandle;
    view.fReplacementSoundId = c.fReplacement.fSoundId;
    view.fFading = c.fFading;
    view.fSample = c.fSample;
    return view;
}

uint32_t tSndMgr_Miles::mGetCachedBytes()
{
    std::lock_guard<std::mutex> lock(fLock);
    return fCachedBytes;
}

uint32_t tSndMgr_Miles::mGetCachedEntries()
{
    std::lock_guard<std::mutex> lock(fLock);
    return fCachedEntries;
}
