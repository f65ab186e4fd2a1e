#pragma once
// The area-3 panels the battle interface makes by the duty command that opens each: helm
// (0x1010B), engineering (0x1010C), science (0x1010D), weapons (0x1010F), defence
// (0x10111), energy (0x10115), security (0x1010E), communications (0x10110), 2D map
// (0x10112), preferences (0x10116) and shuttle conversion (0x10113). Main thread only.
#include <cstdint>
#include <memory>

class tArea3Panel;

// The panel of the command; null for a command that opens none of these.
std::unique_ptr<tArea3Panel> MakeArea3Panel(uint32_t command);
