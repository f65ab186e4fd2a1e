/*
 * Gives the default UI glue its work on the file search paths, and puts every hook slot back for
 * tests.
 */
#include "app/ShellHooks.h"

#include "Vantor/Base/FileInterface/File.h"

bool tUiGlueHook::mStart(nPlatform::tWindow* /*window*/, int32_t /*mode*/)
{
    InitFileSearchPaths();
    return true;
}

void tUiGlueHook::mRelease()
{
    ShutdownFileSearchPaths();
}

void ResetShellHooks()
{
    // The kind is spelled out because nullptr gives the template nothing to deduce it from.
    SetHook<tThreadStateHook>(nullptr);
    SetHook<tTextureTableHook>(nullptr);
    SetHook<tFxHook>(nullptr);
    SetHook<tSessionHook>(nullptr);
    SetHook<tScriptHostHook>(nullptr);
    SetHook<tAIHook>(nullptr);
    SetHook<tSoundHook>(nullptr);
    SetHook<tCampaignFrameHook>(nullptr);
    SetHook<tScreenshotHook>(nullptr);
    SetHook<tMouseHook>(nullptr);
    SetHook<tUiGlueHook>(nullptr);
}
