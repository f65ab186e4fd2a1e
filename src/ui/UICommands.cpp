#include "ui/UICommands.h"

namespace {

tUICommandSink& Sink()
{
    static tUICommandSink sink = nullptr;
    return sink;
}

}  // namespace

void SetUICommandSink(tUICommandSink sink) { Sink() = sink; }

bool PostUICommand(uint32_t code)
{
    const tUICommandSink sink = Sink();
    return sink != nullptr && sink(code);
}
