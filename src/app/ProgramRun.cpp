#include "app/ProgramRun.h"

namespace nProgramRun {

namespace {
// Constant-initialised: a wrapper set while other objects are made finds it ready.
constinit tWrapper gWrapper = nullptr;
}  // namespace

void SetWrapper(tWrapper wrapper)
{
    gWrapper = wrapper;
}

int Run(tRun run)
{
    return gWrapper != nullptr ? gWrapper(run) : run();
}

}  // namespace nProgramRun
