/*
 * Hands the widgets' commands to one installed function pointer, which the setter replaces and
 * each post reads afresh.
 */
#include "ui/UICommands.h"

namespace {

tUICommandSink& Sink()
{
    static tUICommandSink sink = nullptr;
    return sink;
}

}  // namespace

void SetUICommandSink(tUICommandSink sink)
{
    Sink() = sink;
}

bool PostUICommand(uint32_t code, uint32_t d0, uint32_t d1, uint32_t d2)
{
    const tUICommandSink sink = Sink();
    return sink != nullptr && sink(code, tUICommandData{d0, d1, d2});
}
