#pragma once
// The campaign client's colour words: a 5-5-5 colour with bit 31 of the word set, and
// a 24-bit colour with red in the low byte.
#include <cstdint>

uint32_t MakeColor15(uint8_t red, uint8_t green, uint8_t blue);
uint32_t MakeColor24(uint8_t red, uint8_t green, uint8_t blue);
