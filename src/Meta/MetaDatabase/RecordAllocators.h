#pragma once
// The class allocators of the campaign records, one static object per record class,
// registered before the program's entry point; the registry numbers them by key text
// on its first use.
#include "Meta/MetaDatabase/MetaMapDesc.h"
#include "Meta/MetaDatabase/MetaMapHex.h"
#include "Meta/MetaDatabase/Notify.h"
#include "Meta/MetaDatabase/Turn.h"
#include "common/DataStore/DynamicAllocator.h"

extern tClassAllocator<tMetaMapDesc> gMetaMapDescAllocator;
extern tClassAllocator<tMetaMapHex> gMetaMapHexAllocator;
extern tClassAllocator<tNotify> gNotifyAllocator;
extern tClassAllocator<tTurn> gTurnAllocator;
