#pragma once
// The library's millisecond tick, wrapping at 2^32: the platform's tick unless a test put
// another source in place (to start near the wrap). Null puts the platform's back.
#include <cstdint>

namespace WONAPI {

using TickSource = uint32_t (*)();

uint32_t GetTickCount();
void SetTickSource(TickSource source);

}  // namespace WONAPI
