#include "app/ShellHooks.h"

void ResetShellHooks()
{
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
