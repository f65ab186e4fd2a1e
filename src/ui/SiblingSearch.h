#pragma once
// Finding a widget's partner among its siblings by cast entry name: the preceding
// siblings first, nearest first, then the following ones. Main thread only.
#include "Vantor/Base/String/String.h"

class tObjBase;

// Null for an empty name, an object without parent or no sibling of that name.
tObjBase* FindSiblingByName(const tObjBase& object, const tString& name);
// The part of the text before its first '.', or the whole text when it has none or
// starts with one.
tString TextBeforeDot(const tString& text);
