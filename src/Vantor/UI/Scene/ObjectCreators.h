#pragma once
// How the framework makes screen objects: by registered class name (the game registers
// its widget classes) and by asset kind.
//
// CreateObjectForKind asks the current scene's creation hook first (tMainStage slot
// 48); otherwise it constructs the kind's default class among those built so far: 1 image,
// 3 group, 8 push button, 9 edit field, 10 value button, 11 slider, 12 browser, 13
// rectangle shape, 15 scroll box, 16 navigator box, 17 radio group, 18 push rectangle, 22
// sequence scene, 23 text button, 24 table box, 25 generic rectangle, 26 generic bitmap.
// The object is only constructed: the caller loads it (mLoadFromAsset) and starts it.
//
// CreateGroupForAsset asks the scene's group hook (slot 49) first; otherwise it creates
// the object of the asset's kind, sets its id and keeps it only when it is a group.
//
// The registry is a process-wide map from names to functions without arguments,
// created at the first registration. Main thread only.
#include "Vantor/Base/String/String.h"

#include <cstdint>

class tObjBase;
class tVisGroup;

using tCreatorFunc = tObjBase* (*)();

// False, keeping the first function, when the name is registered already.
bool RegisterCreator(const tString& name, tCreatorFunc creator);
// Registers the name with this function in place of any it had.
void ReplaceCreator(const tString& name, tCreatorFunc creator);
// The function, or null (also before any registration).
tCreatorFunc FindCreator(const tString& name);
// The found function's object; null when none is registered.
tObjBase* CallCreator(const tString& name);
// Forgets every name (the UI stage's shutdown).
void ClearCreators();

tObjBase* CreateObjectForKind(uint16_t kind, uint32_t assetId);
tObjBase* CreateGroupForAsset(uint32_t assetId);
// The kind's object (CreateObjectForKind) with the id when it is a group; else null.
tVisGroup* NewGroupOfKind(uint16_t kind, uint32_t assetId);
bool IsVisGroup(const tObjBase* object);
