#pragma once
// The kit's callback queue: callbacks run in the process step, oldest first, each with
// its result record, which goes when it has run.
#include "online/presence/gpi.h"

#include <memory>

template <typename tArg>
std::shared_ptr<void> gpiMakeArg(const tArg& arg)
{
    return std::make_shared<tArg>(arg);
}

void gpiAddCallback(GPIConnection* iconnection, GPICallback callback, std::shared_ptr<void> arg, int operationId,
                    int kind);
// Runs the queue until it is empty; callbacks queued meanwhile run in the same pass.
void gpiProcessCallbacks(GPConnection* connection);
