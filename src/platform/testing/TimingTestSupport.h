#pragma once
// Test support: waits and clock checks for tests on real threads; bounds are generous.
#include <atomic>
#include <chrono>
#include <thread>

namespace nPlatform {

// Polls until condition holds; false after 20 seconds.
template <class tCondition>
bool WaitFor(tCondition condition)
{
    using namespace std::chrono_literals;
    auto until = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Reads a clock many times on this thread and on a second one at once; true when no
// read on either thread is below the one before it.
template <class tRead>
bool ReadsNeverGoBack(tRead read)
{
    auto watch = [&read] {
        auto last = read();
        for (int i = 0; i < 200000; ++i) {
            auto now = read();
            if (now < last)
                return false;
            last = now;
        }
        return true;
    };
    std::atomic<bool> otherOk{false};
    std::thread other([&] { otherOk = watch(); });
    bool ok = watch();
    other.join();
    return ok && otherOk;
}

}  // namespace nPlatform
