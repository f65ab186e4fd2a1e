#pragma once
// The UI string table: the entries of "assets/strings/aastrings.txt", each with its
// variants, that the game's stage loads when it opens and empties when it closes. The
// labels of buttons and the static texts look their texts up here.
// Main thread only.
#include "Vantor/Base/String/String.h"

#include <cstdint>

class tStrMgrCore;

inline constexpr const char* kUIStageStringsPath = "assets/strings/aastrings.txt";

tStrMgrCore& UIStageStrings();
// Loads the table from its file (little-endian 16-bit text); false when it cannot be read.
bool LoadUIStageStrings();
void ClearUIStageStrings();
// Variants of an entry: 0 for a missing one.
int32_t UIStageVariantCount(const tString& name);
// Variant n of an entry; empty when there is none.
tString UIStageVariant(const tString& name, int32_t n);
// The entry's index in the table; 0 when it is missing.
int32_t UIStageStringIndex(const tString& name);
