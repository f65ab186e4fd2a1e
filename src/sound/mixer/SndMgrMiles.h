#pragma once
// The game's sound manager over the project's mixer: effects and voice lines from two
// stored zip archives, placed by distance and stereo pan, limited by priority and by
// sound class, short sounds kept in a memory cache, music streamed on channel 0; all
// starting, filling and ending of channels happens on one service thread.
//
// The main thread posts requests: a play fills a free channel's record (started by the
// service thread) or a busy channel's replacement record (the service thread ends what
// plays there and starts the request). One mutex guards the channel table, the
// replacement records, the music player and the cache, held for one channel's step at a
// time. Lock order: the manager's mutex, then the mixer's.
//
// Safe forms: a sound id outside the table plays nothing (0); data reads never leave the
// archive entry (a "data" chunk claiming more is cut); a looping sound with an empty
// "data" chunk ends; pan falls back to the centre (64) for a viewport half-width of 0,
// an entity without a physical body or a position with a fourth component of 0 or less;
// the cache scores never divide by an entry count of 0. The rate variation draws from the
// machine-local generator (sound plays differ between machines; no lockstep draw).
#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/SoundZipDirectory.h"
#include "common/Thread/Thread.h"
#include "platform/Mixer.h"
#include "sound/FileCache.h"
#include "sound/MusicPlayer.h"
#include "sound/SndMgr.h"
#include "sound/SoundCacheScores.h"
#include "sound/SoundTable.h"
#include "sound/SoundWorld.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class tSndMgr_Miles : public tSndMgr_Base {
public:
    static constexpr int32_t kChannels = 32;
    static constexpr int32_t kMinChannels = 8;
    static constexpr uint32_t kMinBufferSize = 32768;
    static constexpr uint32_t kMaxCachedSound = 256000;
    static constexpr uint32_t kCacheLimit = 2560000;
    static constexpr double kServePeriodMicros = 50000.0;
    static constexpr uint32_t kIdleSleepMs = 20;
    static constexpr const char* kSoundArchive = "assets/sound/VQXSounds.zip";
    static constexpr const char* kVoiceArchive = "assets/sound/VQXVoice.zip";
    static constexpr const char* kSoundTable = "assets/sound/sounds.txt";
    static constexpr const char* kMusicArchive = "Assets\\SOUND\\VQXMusic.zip";
    static constexpr const char* kMusicList = "assets\\sound\\VQXMusic.txt";

    // A request: what a play asks for, kept in a channel or its replacement record.
    struct tRequest {
        int32_t fSoundId = 0;
        int32_t fClass = 0;
        uint32_t fEntrySize = 0;
        uint32_t fEntryOffset = 0;
        uint32_t fHandle = 0;
        bool fLooping = false;
        uint32_t fPriority = 0;
        int32_t fVolume = 0;
        int32_t fPan = 64;
        uint32_t fRate = 0;
        bool fFromSoundArchive = true;
    };

    struct tChannel {
        int32_t fSample = -1;
        tRequest fRequest;
        bool fPlaying = false;
        std::vector<uint8_t> fBuffers[2];
        uint32_t fBufferSize = 0;
        uint32_t fReadPosition = 0;
        int64_t fBytesLeft = 0;
        uint32_t fDataSize = 0;
        uint32_t fDataStart = 0;
        // Where the entry begins in the reader (the archive offset, or 0 in the cache).
        uint32_t fEntryBase = 0;
        bool fStreaming = false;
        tBasicFile* fReader = nullptr;
        std::unique_ptr<tBasicFileCache> fCacheReader;
        std::unique_ptr<tBasicFileCache> fCacheWriter;
        std::unique_ptr<tBasicFileMirror> fMirror;
        bool fStopRequested = false;
        bool fStartRequested = false;
        bool fReplacementWaiting = false;
        tRequest fReplacement;
        bool fFading = false;
        uint32_t fFadeLength = 0;
        uint32_t fFadeElapsed = 0;
        double fFadeLast = 0.0;
        bool fMusic = false;
        bool fAdpcm = false;
    };

    // A copy of one channel's state, for tests and tools.
    struct tChannelView {
        int32_t fSoundId = 0;
        uint32_t fHandle = 0;
        uint32_t fPriority = 0;
        int32_t fVolume = 0;
        int32_t fPan = 0;
        uint32_t fRate = 0;
        bool fPlaying = false;
        bool fStreaming = false;
        bool fStartRequested = false;
        bool fReplacementWaiting = false;
        uint32_t fReplacementHandle = 0;
        int32_t fReplacementSoundId = 0;
        bool fFading = false;
        int32_t fSample = -1;
    };

    tSndMgr_Miles();
    ~tSndMgr_Miles() override;

    // True at once when started; after a failed start false at once, without trying
    // again, until mShutdown.
    bool mInit(void* window) override;
    void mShutdown() override;
    void mUpdate() override;
    bool mIsPlaying(uint32_t handle) override;
    bool mIsMusicPlaying() override { return fStarted.load() && fMusicPlaying.load(); }
    uint32_t mPlay(int32_t soundId, int32_t entityId) override { return mPlayEx(soundId, entityId, false, 100); }
    void mStop(uint32_t handle) override;
    void mStopAll() override;
    uint32_t mPlayVoice(int32_t soundId, int32_t) override { return mPlayEx(soundId, -1, false, fVoiceVolume); }
    void mStartAmbient(int32_t soundId) override;
    void mStopAmbient() override;
    uint32_t mStartTractorSound(int32_t entityId) override;
    void mStopTractorSound(uint32_t handle, int32_t entityId) override;
    uint32_t mStartSphereSound(int32_t kind, int32_t entityId) override;
    void mStopSphereSound(uint32_t handle, int32_t kind, int32_t entityId) override;
    void mSetGlobalVolume(int32_t percent) override;
    int32_t mGetGlobalVolume() override { return fGlobalVolume; }
    void mSetVoiceVolume(int32_t percent) override { fVoiceVolume = percent; }
    int32_t mGetVoiceVolume() override { return fVoiceVolume; }
    void mPlayMusic(uint16_t category) override;
    void mFadeMusic(double milliseconds, bool immediate) override;
    int32_t mGetMusic() override;
    void mSetMusicVolume(int32_t percent) override { fMusicVolume.store(percent); }
    int32_t mGetMusicVolume() override { return fMusicVolume.load(); }
    void mCueA(int32_t) override {}
    void mCueB(int32_t) override {}
    void mSetMaxChannels(int32_t count) override;
    void mFadeOutAll(double milliseconds, bool immediate) override;
    bool mIsFading() override;

    // The one play path; volume in percent.
    virtual uint32_t mPlayEx(int32_t soundId, int32_t entityId, bool forceLoop, int32_t volume);
    virtual void mServiceLoop();
    virtual bool mIsStopRequested() { return fStopRequested.load(); }

    // One pass of the service loop; true when it found something to start or replace.
    bool mServicePass();

    // The world may change at any time (the battle screen sets its own while it runs);
    // the service thread reads its clocks.
    void mSetWorld(tSoundWorld* world) override { fWorld.store(world ? world : &fDefaultWorld); }
    // Set before mInit: the output (OpenAL by default), the factory of the archive files
    // (null: the C runtime's), and whether a service thread runs (tests that drive
    // mServicePass themselves turn it off).
    void mSetOutput(nPlatform::tMixer::eOutput output) { fOutput = output; }
    void mSetFileFactory(tBasicFileFactory factory) { fFileFactory = factory; }
    void mSetServiceThread(bool run) { fRunServiceThread = run; }

    bool mIsStarted() const { return fStarted.load(); }
    bool mIsServiceRunning() const { return fServiceRunning.load(); }
    // The channels in use while started, else those the next mInit takes.
    int32_t mGetChannelCount() const { return fStarted.load() ? fChannelCount : fMaxChannels; }
    tChannelView mGetChannel(int32_t index);
    uint32_t mGetCachedBytes();
    uint32_t mGetCachedEntries();
    nPlatform::tMixer& mGetMixer() { return fMixer; }
    ParseVQXSoundTable& mGetTable() { return fTable; }

    // The program's manager.
    static tSndMgr_Miles& Instance();

protected:
    bool mPrepareBuffers(int32_t channel);
    void mCacheTouch(int32_t id);
    void mCacheForget(int32_t id) { fScores.mForget(id); }
    void mCacheSortPass() { fScores.mSortPass(); }
    bool mCacheTrim();
    void mReleaseChannel(int32_t channel);

private:
    void mServiceItem(int32_t);
    // Placement: the volume on the 0-127 scale and the pan.
    void mPlace(int32_t soundId, int32_t entityId, int32_t percent, int32_t& volume, int32_t& pan);
    int32_t mPanOf(int32_t entityId);
    int32_t mChooseChannel(const tRequest& request, int32_t limit, bool mayReplace, bool& takeOver);
    void mStartChannel(int32_t channel);
    bool mReadHeader(int32_t channel);
    // One step of the channel's fade; false when the fade ended the sound.
    bool mStepFade(int32_t channel);
    bool mFill(int32_t channel);
    bool mFillEffect(int32_t channel, int32_t buffer);
    bool mFillMusic(int32_t channel, int32_t buffer);
    // Reads count bytes at the read position into the buffer at offset; false on a
    // failed seek or a short read.
    bool mReadData(tChannel& channel, uint8_t* to, uint32_t count);
    void mCloseFiles(tChannel& channel);
    void mEndStream(int32_t channel);
    void mSetPlaying(int32_t channel, bool playing);
    bool mIsPlayingLocked(uint32_t handle);
    void mStopLocked(uint32_t handle);
    tBasicFile* mNewFile();

    std::mutex fLock;
    tChannel fChannelTable[kChannels];
    nPlatform::tMixer fMixer;
    nPlatform::tMixer::eOutput fOutput = nPlatform::tMixer::eOutput::kOpenAl;
    tSoundWorld fDefaultWorld;
    std::atomic<tSoundWorld*> fWorld{&fDefaultWorld};
    tBasicFileFactory fFileFactory = nullptr;
    bool fRunServiceThread = true;

    double fLastServe = 0.0;
    // Read by the service thread on every music buffer.
    std::atomic<int32_t> fMusicVolume{50};
    int32_t fGlobalVolume = 100;
    int32_t fVoiceVolume = 100;
    ParseVQXSoundTable fTable;
    tSoundZipDirectory fSoundDirectory;
    tSoundZipDirectory fVoiceDirectory;
    std::unique_ptr<tBasicFile> fSoundFile;
    std::unique_ptr<tBasicFile> fVoiceFile;
    uint32_t fMinBufferSize = 0;
    void* fWindow = nullptr;
    tBasicFileCacheStore fCache;
    uint32_t fCachedBytes = 0;
    uint32_t fCachedEntries = 0;
    tSoundCacheScores fScores;
    uint32_t fAmbientHandle = 0;
    int32_t fAmbientChannel = -1;
    uint32_t fHandleCounter = 0;
    tMusicPlayer fMusic;
    std::unique_ptr<tThread> fServiceThread;
    tMemberCallback<tSndMgr_Miles, int32_t> fServiceCallback;
    std::atomic<bool> fStopRequested{false};
    std::atomic<bool> fServiceRunning{false};
    std::atomic<bool> fMusicPlaying{false};
    std::atomic<bool> fStarted{false};
    // Main thread only, like mInit and mShutdown.
    bool fInitFailed = false;
    // Set by mSetMaxChannels; taken as the channel count by mInit, before the service
    // thread starts.
    int32_t fMaxChannels = kMinChannels;
    int32_t fChannelCount = kMinChannels;
};
