#pragma once
// The named character entities of the page HTML (case-sensitive): the character of a
// name, or 0 when the name is none of them.
#include "Vantor/Base/String/String.h"

char16_t HTMLEntityChar(const tString& name);
