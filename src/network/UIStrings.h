#pragma once
// The string tables' text of a key, variant 0; empty while no string tables are loaded.
#include "Vantor/Base/String/String.h"

tString LookupUIString(const char* key);
