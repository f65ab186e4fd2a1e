#pragma once
// The process's queue of sound-file reads and the reader thread that carries them out.
//
// A ring of 128 requests (at most 127 pending) guarded by two try-locks taken in this
// order: the queue lock (filling the ring, moving the head) and the perform lock (held
// while a request is carried out and completed). A request is carried out with the
// file's mReadAt and completed by calling its done function with its context and the
// bytes read (0 when it was not carried out). Waits for a lock yield between tries and
// print one warning ("Warning -- Lock up -- going on!") per wait that lasts; they never
// go on without the lock. In the sound part's interrupt mode a busy queue lock is given
// up at once (the request is refused).
//
// The reader thread, every 20 ms (sooner when it is stopped): takes the sound part's read
// lock, works the queue off, releases the lock and runs the sound part's regular service
// pass; once stopped it works off what is left and ends. StopAsynchReader joins it; a
// reader still running when the process exits is stopped and joined before the queue
// goes. Texts of the reader thread always go to the deferred sound trace.
#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/Part/AtomicLock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class tSoundFileIO;

struct tAsynchReadRequest {
    tSoundFileIO* fFile = nullptr;
    void* fBuffer = nullptr;
    uint32_t fPosition = 0;
    uint32_t fSize = 0;  // the bytes read once carried out
    tBasicFile::tReadDone fCallback = nullptr;
    void* fData = nullptr;
    uint8_t fDone = 0;
    uint8_t fFree = 1;
};

class tAsynchReadQueue {
public:
    static constexpr int32_t kRequests = 128;
    static constexpr int32_t kMaxPending = kRequests - 1;
    static constexpr int32_t kWarnAfterTries = 1000;
    static constexpr int32_t kCycleMilliseconds = 20;

    tAsynchReadQueue() = default;
    tAsynchReadQueue(const tAsynchReadQueue&) = delete;
    tAsynchReadQueue& operator=(const tAsynchReadQueue&) = delete;
    ~tAsynchReadQueue();

    // Queues a read; false when the ring is full, the file or buffer is null, or the
    // queue lock is busy in interrupt mode.
    bool mAdd(tSoundFileIO* file, void* buffer, uint32_t position, uint32_t size, tBasicFile::tReadDone callback,
              void* data);
    // Drops every pending request of the file; none is called back.
    void mWithdraw(const tSoundFileIO* file);
    // Completes with 0 every pending request whose buffer lies in [begin, end).
    void mCancelRange(const void* begin, const void* end);
    int32_t mPending() const;
    // True while a request with this context is pending or being carried out (waits
    // for one being carried out to complete).
    bool mHolds(const void* data);

    // The reader thread's step: carries out and completes the head request; true while
    // more are pending.
    bool mDoOne();
    // The interrupt pass's step: works the queue while no lock is busy and nobody waits
    // for the sound part's control.
    void mPump();

    // Throws std::runtime_error("Error creating thread") when no thread can be made.
    void mStart();
    void mStop();
    bool mIsStopped() const { return fStopped.load(); }

    // Back to the start: no thread, every request free (test support).
    void mReset();

private:
    bool mTakeQueueLock(bool mayGiveUp);
    void mTakePerformLock();
    void mCarryOut(tAsynchReadRequest& request);
    static void mComplete(tAsynchReadRequest& request);
    void mAdvanceHead();
    void mRun();

    tAsynchReadRequest fRequests[kRequests];
    std::atomic<int32_t> fHead{0};
    std::atomic<int32_t> fTail{0};
    tAtomicLock fQueueLock;
    tAtomicLock fPerformLock;
    std::thread fThread;
    std::mutex fWakeLock;
    std::condition_variable fWake;
    std::atomic<bool> fStopped{true};
};

extern tAsynchReadQueue* const gAsynchReadQueue;

void StartAsynchReader();
void StopAsynchReader();
bool AsynchReaderIsRunning();
// The interrupt pass's last step.
void PumpAsynchReads();

namespace nEngineSound {

// The reader stopped and joined and every request freed (part of the process-state reset).
void ResetReadQueue();

}  // namespace nEngineSound
