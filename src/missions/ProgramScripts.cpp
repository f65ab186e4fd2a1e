#include "missions/ProgramScripts.h"

#include <algorithm>
#include <array>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ScriptNet.h"
#include "network/FilmRecorder.h"
#include "network/NetworkInstances.h"

void tManagerSessionScripts::mTakeHostDuties()
{
    fManager.NotifyBecameHost();
}

void tManagerSessionScripts::mPostScriptEvent(uint32_t type, const int32_t* values, int32_t count)
{
    std::array<int32_t, 5> ints{};
    if (values != nullptr)
        std::copy(values, values + std::clamp(count, 0, 5), ints.begin());
    fManager.PostScriptEvent(static_cast<int32_t>(type), ints);
}

tMissionScriptMgr& ProgramScriptManager()
{
    static tNetControlScriptNet sNet(NetControl());
    static tMissionScriptMgr sManager([] {
        tScriptContext& context = ProgramScriptContext();
        if (context.fDataRoot.empty())
            context.fDataRoot = GetCRTFileRoot();
        tScriptMgrParts parts;
        parts.fNet = &sNet;
        parts.fFilm = &FilmRecorder();
        parts.fClock = &GameClock();
        parts.fContext = &context;
        return parts;
    }());
    return sManager;
}

tSessionScripts& ProgramSessionScripts()
{
    static tManagerSessionScripts sScripts(ProgramScriptManager());
    return sScripts;
}
