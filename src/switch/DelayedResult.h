#pragma once
// A text answer that arrives later, shared by reference count between the asker and
// whoever completes it. It completes once: the first Set stores the value, wakes the
// waiters and calls the completion callbacks (on the completing thread, no lock held);
// later Sets change nothing. Whoever makes one must see that every path completes it.
// Get waits at most the given time and returns the value as it then is; on the thread
// that runs a one-thread pool's items it does not wait (reported).
#include "common/Thread/RefCount.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace nSwitch {

class tDelayedResult : public tRefCount {
public:
    using tCompletion = std::function<void(const std::string&)>;

    // True when this Set completed the result.
    bool Set(const std::string& value);
    bool IsComplete() const;
    // Waits at most timeoutMs (0: not at all), then the value (empty while incomplete).
    std::string Get(uint32_t timeoutMs) const;
    // Called once with the value: at once when already complete.
    void OnComplete(tCompletion completion);

private:
    mutable std::mutex fLock;
    mutable std::condition_variable fSignal;
    bool fComplete = false;
    std::string fValue;
    std::vector<tCompletion> fCompletions;
};

}  // namespace nSwitch
