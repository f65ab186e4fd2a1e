/*
 * Plays rendered sound through one OpenAL source. Open gets the device, context, source and
 * buffers in that order, fills the whole queue through mQueue, starts the source and then the pump
 * thread, whose mPumpLoop refills what has been played. Close joins the pump first, gives the
 * source time to run out and lets mRelease undo the rest. A set fDevice is what marks the stream
 * as open.
 */
#include "platform/OpenAlStream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <alsa/asoundlib.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace nPlatform {

namespace {

// Does nothing on purpose: it takes the place of ALSA's default handler, which prints.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// The audio libraries report on standard error what a failed open tried (five lines and
// more on a machine without a sound card); the caller reports the failure itself. OpenAL
// Soft reads its log level once, at its first call (0 logs nothing; a level the user set
// stays); ALSA, which its ALSA back end loads, reports through a handler of the process.
void QuietenAudioLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        snd_lib_error_set_handler(IgnoreAlsaError);
    });
}

struct tOpenAlStream::tImpl {
    ALCdevice* fDevice = nullptr;
    ALCcontext* fContext = nullptr;
    ALuint fSource = 0;
    ALuint fBuffers[kBuffers] = {};
    // These two flags tell mRelease what was really got, since Open can fail between the steps.
    bool fHaveSource = false;
    bool fHaveBuffers = false;
    uint32_t fRate = 0;
    tRender fRender;
    std::vector<int16_t> fScratch;
    std::thread fPump;
    std::mutex fLock;
    std::condition_variable fWake;
    bool fStop = false;

    // Renders one buffer and puts it at the end of the queue. alBufferData copies the samples, so
    // one scratch block serves all buffers in turn.
    void mQueue(ALuint buffer)
    {
        fRender(fScratch.data(), kFramesPerBuffer);
        alBufferData(buffer, AL_FORMAT_STEREO16, fScratch.data(),
                     static_cast<ALsizei>(fScratch.size() * sizeof(int16_t)), static_cast<ALsizei>(fRate));
        alSourceQueueBuffers(fSource, 1, &buffer);
    }

    void mPumpLoop()
    {
        // Held except during the wait, and so while rendering too: Close, which sets fStop under
        // this lock, waits for a refill in progress to end.
        std::unique_lock<std::mutex> lock(fLock);
        while (!fStop) {
            fWake.wait_for(lock, std::chrono::milliseconds(5));
            if (fStop)
                break;
            ALint processed = 0;
            alGetSourcei(fSource, AL_BUFFERS_PROCESSED, &processed);
            // Unqueuing gives back the oldest played buffer, which is refilled and queued again at
            // once, so the order of the sound is kept.
            while (processed-- > 0) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(fSource, 1, &buffer);
                mQueue(buffer);
            }
            // A source that ran out stops and does not resume by itself when buffers are added.
            // The check comes after the refill, so that a restart has new sound to play.
            ALint state = 0;
            alGetSourcei(fSource, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING)
                alSourcePlay(fSource);
        }
    }

    // Also works on a half-opened stream. The order matters: a buffer still attached to a source
    // cannot be deleted, and a device that still has a context does not close.
    void mRelease()
    {
        if (fHaveSource) {
            alSourceStop(fSource);
            alSourcei(fSource, AL_BUFFER, 0);
            alDeleteSources(1, &fSource);
            fHaveSource = false;
        }
        if (fHaveBuffers) {
            alDeleteBuffers(static_cast<ALsizei>(kBuffers), fBuffers);
            fHaveBuffers = false;
        }
        if (fContext) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(fContext);
            fContext = nullptr;
        }
        if (fDevice) {
            alcCloseDevice(fDevice);
            fDevice = nullptr;
        }
    }
};

tOpenAlStream::tOpenAlStream() : fImpl(std::make_unique<tImpl>()) {}

tOpenAlStream::~tOpenAlStream()
{
    Close();
}

bool tOpenAlStream::Open(uint32_t rate, tRender render, std::string& error)
{
    tImpl& impl = *fImpl;
    // An open stream keeps its rate and render function; the new ones are ignored.
    if (impl.fDevice)
        return true;
    QuietenAudioLibraries();
    impl.fDevice = alcOpenDevice(nullptr);
    if (!impl.fDevice) {
        error = "no audio device";
        return false;
    }
    const ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(rate), 0};
    impl.fContext = alcCreateContext(impl.fDevice, attributes);
    if (!impl.fContext || !alcMakeContextCurrent(impl.fContext)) {
        error = "the audio device gives no context";
        impl.mRelease();
        return false;
    }
    // Drops any older error, so that the checks below speak only of their own calls.
    alGetError();
    alGenSources(1, &impl.fSource);
    impl.fHaveSource = alGetError() == AL_NO_ERROR;
    alGenBuffers(static_cast<ALsizei>(kBuffers), impl.fBuffers);
    impl.fHaveBuffers = alGetError() == AL_NO_ERROR;
    if (!impl.fHaveSource || !impl.fHaveBuffers) {
        error = "the audio device gives no streaming source";
        impl.mRelease();
        return false;
    }
    // The mix is already stereo: its two channels go straight to the two speakers.
    if (alIsExtensionPresent("AL_SOFT_direct_channels"))
        alSourcei(impl.fSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcei(impl.fSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(impl.fSource, AL_GAIN, 1.0f);
    alSourcef(impl.fSource, AL_ROLLOFF_FACTOR, 0.0f);
    impl.fRate = rate;
    impl.fRender = std::move(render);
    // Two samples a frame: 1024 frames make 2048 samples, about 46 ms at 22050 Hz, so the eight
    // buffers hold about 372 ms.
    impl.fScratch.assign(kFramesPerBuffer * 2, 0);
    // These first renders run on the caller's thread, the later ones on the pump's.
    for (ALuint buffer : impl.fBuffers)
        impl.mQueue(buffer);
    alSourcePlay(impl.fSource);
    // Close leaves this true, so a reopened stream must reset it before the pump starts.
    impl.fStop = false;
    impl.fPump = std::thread([&impl] { impl.mPumpLoop(); });
    return true;
}

void tOpenAlStream::Close()
{
    tImpl& impl = *fImpl;
    if (!impl.fDevice)
        return;
    if (impl.fPump.joinable()) {
        {
            std::lock_guard<std::mutex> lock(impl.fLock);
            impl.fStop = true;
        }
        impl.fWake.notify_all();
        impl.fPump.join();
    }
    // Let the source play what is queued, so that the output holds everything rendered.
    for (int i = 0; i < 200 && impl.fHaveSource; ++i) {
        ALint state = 0;
        alGetSourcei(impl.fSource, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    impl.mRelease();
}

}  // namespace nPlatform
