/*
 * Forwards both hook calls to the game's shared table, keeping no state.
 */
#include "app/GameTextureTableHook.h"

#include "fx/TexMgrBmpTable.h"

void tGameTextureTableHook::mClear()
{
    tTexMgrBmpTable::GameTable().mInit(nullptr);
}

void tGameTextureTableHook::mRelease()
{
    tTexMgrBmpTable::GameTable().mReleaseAll();
}
