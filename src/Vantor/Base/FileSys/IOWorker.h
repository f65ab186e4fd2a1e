#pragma once
// Asynchronous reads and writes: one worker thread per volume runs its volume's
// requests one at a time, in the order they were posted, and tells each request's
// callback the outcome on the worker thread. The lock and the wake-up count are private
// to the process: nothing outside it posts to these workers.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/Map/Queue.h"
#include "Vantor/Base/String/String.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct twIORequest {
    enum : uint32_t { kRead = 0, kWrite = 1 };
    uint32_t fKind = kRead;
    tPath fPath;
    void* fBuffer = nullptr;  // must stay valid until the callback has been called
    int32_t fOffset = 0;
    uint32_t fCount = 0;
    tPathCallback* fCallback = nullptr;

    // Performs the transfer and reports it; every error ends in the callback.
    void mExecute() const;
};

struct twQueueName {
    tString fName;
};

class twIOWorker {
public:
    // Starts the worker's thread; throws "Error creating thread" when it cannot.
    explicit twIOWorker(const tString& volumeName);
    twIOWorker(const twIOWorker&) = delete;
    twIOWorker& operator=(const twIOWorker&) = delete;
    // A stopped worker's queue is empty; anything left is reported as incomplete.
    ~twIOWorker();

    void mPost(const twIORequest& request);
    // Runs every request already queued, then ends the thread and waits for it.
    void mStop();

private:
    enum : int32_t { kIdle = 0, kWoken = 1, kEnding = -1 };

    // A counting wake-up of at most two pending releases.
    class tWakeCount {
    public:
        explicit tWakeCount(int initial) : fCount(initial) {}
        void mRelease();
        void mWait();

    private:
        std::mutex fLock;
        std::condition_variable fChanged;
        int fCount;
    };

    static void ThreadMain(twIOWorker* worker);
    bool mWaitForWork();
    bool mRunOne();
    void mLock() { fMutex.lock(); }
    void mUnlock() { fMutex.unlock(); }

    tString fName;
    std::mutex fMutex;  // guards the queue and the state
    tWakeCount fWake{1};
    tQueue<twIORequest> fQueue;
    int32_t fState = kIdle;
    std::thread fThread;
};

class twIOManager {
public:
    twIOManager() = default;
    twIOManager(const twIOManager&) = delete;
    twIOManager& operator=(const twIOManager&) = delete;
    // Stops the workers in the order they were started.
    ~twIOManager();

    // Hands the request to its volume's worker, starting it when needed. Failing that,
    // the callback is told at once: incomplete, count 0xFFFFFFFF. An invalid path
    // throws to the caller.
    void mQueueRequest(const twIORequest& request);

    size_t mWorkerCount() const { return fWorkers.size(); }

    // The process's manager while the cookie part runs, else null.
    static twIOManager* Current();
    static void SetCurrent(twIOManager* manager);

private:
    tQueue<twQueueName> fNames;
    std::map<std::string, std::unique_ptr<twIOWorker>> fWorkers;
};
