#pragma once
// Where the widgets' game commands go. The game-state manager lives in the shell above
// this library, so the shell installs the sink that queues a command on its event ring;
// without one a command is dropped. A command carries three data words (a drop list's
// picked row, a select list's id, row and triggering event type). Main thread only.
#include <array>
#include <cstdint>

using tUICommandData = std::array<uint32_t, 3>;
// True when the command was queued.
using tUICommandSink = bool (*)(uint32_t code, const tUICommandData& data);

void SetUICommandSink(tUICommandSink sink);
// False when there is no sink or it refused the command (a full ring).
bool PostUICommand(uint32_t code, uint32_t d0 = 0, uint32_t d1 = 0, uint32_t d2 = 0);
