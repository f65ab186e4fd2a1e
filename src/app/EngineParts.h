#pragma once
// Every engine part of the program, in one object: members are constructed in the
// order of their declaration, so the parts register in this fixed order whatever order
// the libraries' static objects are initialised in, and are destroyed in the reverse
// order at exit. The program defines exactly one tEngineParts as a static object.
#include "CORE/vxr3d/view3d/View3DMgr.h"
#include "Vantor/Base/Clock/Clock.h"
#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/Thread/wCoopThreadPart.h"
#include "Vantor/UI/BltPart.h"
#include "engine/sound/SoundManagerParts.h"
#include "engine/sound/SoundPart.h"

#include <cstdint>

class tEngineParts {
public:
    static constexpr int32_t kCount = 14;

    tEngineParts() = default;
    tEngineParts(const tEngineParts&) = delete;
    tEngineParts& operator=(const tEngineParts&) = delete;

    // The class name of one of these parts, or null for any other part.
    const char* mNameOf(const tPart* part) const
    {
        const tEntry entries[kCount] = {
            {&fCookies, "tFSCookiePart"},
            {&fClock, "twClock"},
            {&fDebug, "twDebugPart"},
            {&fMemory, "twMemoryPart"},
            {&fFileSystem, "twFileSystemPart"},
            {&fCoopThreads, "twCoopThreadPart"},
            {&fSound, "twSoundPart"},
            {&fAudioFileInfo, "tAudioFileInfoPart"},
            {&fChannelGroups, "tChannelGroupManagerPart"},
            {&fAudioPriorities, "tAudioPriorityManagerPart"},
            {&fSoundFiles, "tBasicSoundFileManager"},
            {&fView3D, "twView3DMgrDLL"},
            {&fStrManager, "tgStrManager"},
            {&fBlt, "tVantorX5BltPart"},
        };
        for (const tEntry& entry : entries)
            if (entry.fPart == part)
                return entry.fName;
        return nullptr;
    }

private:
    struct tEntry {
        const tPart* fPart;
        const char* fName;
    };

    // Registration order.
    tFSCookiePart fCookies;
    twClock fClock;
    twDebugPart fDebug;
    twMemoryPart fMemory;
    twFileSystemPart fFileSystem;
    twCoopThreadPart fCoopThreads;
    twSoundPart fSound;
    tAudioFileInfoPart fAudioFileInfo;
    tChannelGroupManagerPart fChannelGroups;
    tAudioPriorityManagerPart fAudioPriorities;
    tBasicSoundFileManager fSoundFiles;
    twView3DMgrDLL fView3D;
    tgStrManager fStrManager;
    tVantorX5BltPart fBlt;
};
