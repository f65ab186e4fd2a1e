#include "missions/ProgramScripts.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "Vantor/Base/File/BasicFileCRT.h"
#include "missions/GameTokenSources.h"
#include "missions/MissionScriptMgr.h"
#include "missions/NameLists.h"
#include "missions/ScriptNet.h"
#include "network/FilmRecorder.h"
#include "network/NetworkInstances.h"
#include "network/VQXPlayer.h"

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
    static tGameTokenSources sSources(&ProgramPlayer());
    static tScriptTexts sTexts(sSources, ProgramNameLists());
    static tMissionScriptMgr sManager([] {
        tScriptContext& context = ProgramScriptContext();
        if (context.fDataRoot.empty())
            context.fDataRoot = GetCRTFileRoot();
        tScriptMgrParts parts;
        parts.fNet = &sNet;
        parts.fFilm = &FilmRecorder();
        parts.fClock = &GameClock();
        parts.fContext = &context;
        parts.fTexts = &sTexts;
        parts.fShipList = context.fDataRoot + "/Assets/Specs/ShipList.txt";
        return parts;
    }());
    return sManager;
}

void BindPlayerRecordSeams(tVQXPlayerWorld& world, tMissionScriptMgr& manager)
{
    world.fRankOfPrestige = [&manager](uint32_t race, int32_t prestige) {
        return race <= static_cast<uint32_t>(INT32_MAX) ? manager.GetFromSlotTable(static_cast<int32_t>(race), prestige)
                                                       : 0;
    };
    world.fStreamSchedule = [&manager](tFieldStream& stream, uint32_t mode) {
        return manager.Catalogue().StreamSchedule(stream, mode);
    };
}

tSessionScripts& ProgramSessionScripts()
{
    static tManagerSessionScripts sScripts(ProgramScriptManager());
    return sScripts;
}
