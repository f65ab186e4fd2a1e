#pragma once
// The base of the map panel's procedures: the panel they work on (not owned; the
// panel outlives its procedures), states that end the procedure when they throw, the
// start line in the info log and the makers of the procedures by topic.
#include "Meta/Servers/EndOnThrow.h"
#include "common/Log/LogStream.h"
#include "switch/AsyncProcedure.h"

class tMetaClientMapPanel;

namespace nAsyncClientMapProcedures {

class tClientMapProcedure : public nSwitch::tAsyncProcedure {
protected:
    explicit tClientMapProcedure(tMetaClientMapPanel* panel) : fPanel(panel) {}

    template <class tProcedure>
    void Add(uint16_t code, void (tProcedure::*step)(const nDataStore::tBuffer*))
    {
        auto* self = static_cast<tProcedure*>(this);
        AddState(code, nServerProcedures::EndOnThrow(
                           *this, [self, step](const nDataStore::tBuffer* data) { (self->*step)(data); }));
    }

    static void LogStart(const char* line) { nLog::InfoStream << line << nLog::EndMessage; }

    tMetaClientMapPanel* fPanel;
};

using tMade = tRefPtr<nSwitch::tAsyncProcedure>;
tMade MakeInitialize(tMetaClientMapPanel* panel);
tMade MakeTurnBreak(tMetaClientMapPanel* panel);
tMade MakeReceiveMapData(tMetaClientMapPanel* panel);
tMade MakeMapChange(tMetaClientMapPanel* panel);
tMade MakeMoveResponse(tMetaClientMapPanel* panel);
tMade MakeRequestLogonInformation(tMetaClientMapPanel* panel);
tMade MakeUpdateFleetIcons(tMetaClientMapPanel* panel);
tMade MakePlayerChange(tMetaClientMapPanel* panel);
tMade MakeGetEmpireInfo(tMetaClientMapPanel* panel);

}  // namespace nAsyncClientMapProcedures
