// Optex enter + leave against std::recursive_mutex doing the same work in the same run:
// a free lock, a lock the thread already holds (nested), and one lock shared by four
// threads. Compare the Optex line with the RecursiveMutex line of the same shape.
//
// Both locks skip their atomic operations while the process has one thread, so the free
// and nested shapes run twice: first alone, then "AmongThreads" after another thread
// has started, as in every engine process (the process never counts as alone again).
#include "common/Thread/Optex.h"

#include <benchmark/benchmark.h>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

constexpr uint32_t kSpinCount = 4000;
constexpr int kContendingThreads = 4;

// The lock shared by the threads of one contended run, and the data it guards.
template <typename tLock>
struct tShared {
    tLock* fLock = nullptr;
    int64_t fCounter = 0;
};

tOptex* NewLock(tOptex*)
{
    return new tOptex(kSpinCount);
}

std::recursive_mutex* NewLock(std::recursive_mutex*)
{
    return new std::recursive_mutex;
}

void Lock(tOptex& lock)
{
    lock.Enter();
}

void Unlock(tOptex& lock)
{
    lock.Leave();
}

void Lock(std::recursive_mutex& lock)
{
    lock.lock();
}

void Unlock(std::recursive_mutex& lock)
{
    lock.unlock();
}

template <typename tLock>
void Free(benchmark::State& state)
{
    tLock* lock = NewLock(static_cast<tLock*>(nullptr));
    for (auto _ : state) {
        Lock(*lock);
        benchmark::ClobberMemory();
        Unlock(*lock);
    }
    delete lock;
}

template <typename tLock>
void Nested(benchmark::State& state)
{
    tLock* lock = NewLock(static_cast<tLock*>(nullptr));
    Lock(*lock);
    for (auto _ : state) {
        Lock(*lock);
        benchmark::ClobberMemory();
        Unlock(*lock);
    }
    Unlock(*lock);
    delete lock;
}

// Every thread of the run increments one counter under the one lock. Thread 0 makes the
// lock before the timed loops and frees it after them (the threads meet at a barrier at
// both ends).
template <typename tLock>
void Contended(benchmark::State& state)
{
    static tShared<tLock> shared;
    if (state.thread_index() == 0) {
        shared.fLock = NewLock(static_cast<tLock*>(nullptr));
        shared.fCounter = 0;
    }
    for (auto _ : state) {
        Lock(*shared.fLock);
        ++shared.fCounter;
        benchmark::ClobberMemory();
        Unlock(*shared.fLock);
    }
    if (state.thread_index() == 0) {
        benchmark::DoNotOptimize(shared.fCounter);
        delete shared.fLock;
        shared.fLock = nullptr;
    }
}

// Keeps one more thread in the process, asleep, from the first call to the end. Its
// lock and condition are never destroyed: it still waits on them at exit.
void StartAnotherThread()
{
    static auto* lock = new std::mutex;
    static auto* wake = new std::condition_variable;
    static bool started = false;
    std::lock_guard<std::mutex> guard(*lock);
    if (started)
        return;
    started = true;
    std::thread([] {
        std::unique_lock<std::mutex> hold(*lock);
        wake->wait(hold, [] { return false; });
    }).detach();
}

void BM_OptexFree(benchmark::State& state)
{
    Free<tOptex>(state);
}
void BM_RecursiveMutexFree(benchmark::State& state)
{
    Free<std::recursive_mutex>(state);
}
void BM_OptexNested(benchmark::State& state)
{
    Nested<tOptex>(state);
}
void BM_RecursiveMutexNested(benchmark::State& state)
{
    Nested<std::recursive_mutex>(state);
}
void BM_OptexFreeAmongThreads(benchmark::State& state)
{
    StartAnotherThread();
    Free<tOptex>(state);
}
void BM_RecursiveMutexFreeAmongThreads(benchmark::State& state)
{
    StartAnotherThread();
    Free<std::recursive_mutex>(state);
}
void BM_OptexNestedAmongThreads(benchmark::State& state)
{
    StartAnotherThread();
    Nested<tOptex>(state);
}
void BM_RecursiveMutexNestedAmongThreads(benchmark::State& state)
{
    StartAnotherThread();
    Nested<std::recursive_mutex>(state);
}
void BM_OptexContended(benchmark::State& state)
{
    Contended<tOptex>(state);
}
void BM_RecursiveMutexContended(benchmark::State& state)
{
    Contended<std::recursive_mutex>(state);
}

}  // namespace

BENCHMARK(BM_OptexFree);
BENCHMARK(BM_RecursiveMutexFree);
BENCHMARK(BM_OptexNested);
BENCHMARK(BM_RecursiveMutexNested);
BENCHMARK(BM_OptexFreeAmongThreads);
BENCHMARK(BM_RecursiveMutexFreeAmongThreads);
BENCHMARK(BM_OptexNestedAmongThreads);
BENCHMARK(BM_RecursiveMutexNestedAmongThreads);
BENCHMARK(BM_OptexContended)->Threads(kContendingThreads)->UseRealTime();
BENCHMARK(BM_RecursiveMutexContended)->Threads(kContendingThreads)->UseRealTime();
