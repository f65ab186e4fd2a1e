#pragma once
// The framework's view of the UI string table: the scene set-up installs a lookup;
// until then, and for a key the table lacks, a string reads "???".
#include "Vantor/Base/String/String.h"

// Writes the text of key and answers true, or answers false.
using tUIStringLookup = bool (*)(const char* key, tString& text);
void SetUIStringLookup(tUIStringLookup lookup);
tString UIString(const char* key);
