#pragma once
// Where the widgets' game commands go. The game-state manager lives in the shell above
// this library, so the shell installs the sink that queues a command on its event ring;
// without one a command is dropped. Main thread only.
#include <cstdint>

// True when the command was queued.
using tUICommandSink = bool (*)(uint32_t code);

void SetUICommandSink(tUICommandSink sink);
// False when there is no sink or it refused the command (a full ring).
bool PostUICommand(uint32_t code);
