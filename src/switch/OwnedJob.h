#pragma once
// One piece of thread-pool work that owns what it needs (its references, its packet)
// and deletes itself after it has run. The pool's argument is 32 bits and pointers are
// 64, so nothing travels through the argument: each job is its own work item.
#include "common/Thread/Thread.h"

#include <cstdint>

namespace nSwitch {

class tOwnedJob : public tWorkItem {
public:
    ~tOwnedJob() override = default;

    // Deletes the job after Run, also when Run throws.
    void Call(int32_t argument) override;

    // Queues the job on the process's pool; the pool's refusal (after its shutdown)
    // deletes the job and passes on.
    static void Queue(tOwnedJob* job);

protected:
    virtual void Run() = 0;
};

}  // namespace nSwitch
