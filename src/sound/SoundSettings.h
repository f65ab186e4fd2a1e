#pragma once
// The start-up choice of the sound manager and the shutdown write-back of its volumes,
// over the [Sound] section of the VQX.INI the caller has open.
//
// Start: [Sound] Disable (0) picks real unless set (or real is null), then the chosen
// manager gets MaxChannels (8), mInit(window) (a failure is not reported) and the
// volumes GlobalVolume (100), MusicVolume (50), VoiceVolume (50), in that order.
// Shutdown: the manager's three volumes go to those keys, then mShutdown.
#include "Vantor/Base/Ini/INIFile.h"
#include "sound/SndMgr.h"

void StartSoundManager(tINIFile& ini, tSndMgr_Base* real, void* window);
// False when [Sound] cannot be had or a value not set.
bool ShutdownSoundManager(tINIFile& ini);
