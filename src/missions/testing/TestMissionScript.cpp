// The missions' test plug-ins, from one source. The accepting script (default)
// describes three teams and two maps with objects, records every slot it is called at
// and reports the record through the command callback (kind kReportKind, the record as
// text) at every slot once the callbacks are in; when the mission begins it uses every
// callback and plays a short mission to its end. QV_SCRIPT_REFUSE refuses every interface version; QV_SCRIPT_NO_ENTRY
// exports no ScriptEntry.
#include "missions/records/ScriptApi.h"
#include "missions/testing/TestMissionScriptKinds.h"

#include <cstdio>
#include <string>

namespace {

// The record lives as long as the module and is not cleared between missions. Each callback setter
// stores its pointer before it calls Record, so its own slot can already be reported.
class tTestScript final : public tMissionScriptObject {
public:
    void Initialize() override { Record("0"); }
    void SetupMission(tMissionSetup* setup) override
    {
        Record("1");
        // The slot is recorded above this check, so a report shows the call even when no ship is
        // queued.
        if (setup == nullptr || fCreateShip == nullptr)
            return;
        // One ship of the second team, queued while the ships are not live.
        tScriptShipRequest request;
        request.fEntry.fClassName = "CA-V";
        request.fEntry.fShipName = "Scripted";
        request.fEntry.fOwner = 1;
        fCreateShip(&request);
    }
    // The mission's course: a relation, a message, the debriefing and status of the
    // players' teams 0 and 1, and the end.
    void BeginMission() override
    {
        Record("2");
        // fRandom stands for the whole set here: fCommand, fMessage and fQuery are called below
        // with no check of their own, so a host that sets fRandom must have set them too.
        if (fRandom == nullptr)
            return;
        const int32_t roll = fRandom(1, 6);
        tScriptInfo relation;
        relation.fKind = 0x40000;
        relation.fInt[0] = 2;
        relation.fInt[1] = 3;
        relation.fInt[2] = 4;
        fCommand(&relation);
        char text[64];
        // A test can work out the numbers from the roll: a roll of 4 gives "Begin 4[1]Go" here, 44
        // in fInt[3] of the status below and 4 in the kBeganKind command.
        std::snprintf(text, sizeof text, "Begin %d[1]Go", static_cast<int>(roll));
        for (int32_t team = 0; team < 2; ++team) {
            fMessage(team, text, 2, roll);
            tScriptInfo reset;
            reset.fKind = 0x20000000;
            reset.fPlayerID = team;
            fCommand(&reset);
            // The copy keeps the kind and team of reset; line and status are then told apart by
            // fInt[0], 1 for the text and 2 for the numbers.
            tScriptInfo line = reset;
            line.fInt[0] = 1;
            line.fText = "Well[1]done";
            fCommand(&line);
            tScriptInfo status = reset;
            status.fInt[0] = 2;
            status.fInt[1] = 0x1;
            status.fInt[2] = 3;
            status.fInt[3] = 40 + roll;
            status.fInt[4] = 5;
            fCommand(&status);
        }
        tScriptDrawing drawing;
        drawing.fCount = 1;
        drawing.fSegments[0][3] = 1.0f;
        drawing.fStyle = tScriptDrawing::kVisible;
        fQuery(3, &drawing, 0);
        tScriptInfo began;
        began.fKind = nTestMissionScript::kBeganKind;
        began.fInt[0] = roll;
        fCommand(&began);
        tScriptInfo end;
        end.fKind = 0x40000000;
        fCommand(&end);
    }
    void StartBattle() override { Record("3"); }
    void BecameHost() override { Record("4"); }
    bool AIShipCreated(int32_t, int32_t, int32_t shipId, int32_t) override
    {
        Record("5");
        return shipId > 0;
    }
    void HandleEvent(tScriptInfo* event) override
    {
        Record("6:" + std::to_string(event != nullptr ? event->fKind : -1));
    }
    const tMissionDescription* GetDescription() override
    {
        Record("10");
        return &Description();
    }
    bool AcceptVersion(float version) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "11:%.1f", static_cast<double>(version));
        Record(text);
#ifdef QV_SCRIPT_REFUSE
        return false;
#else
        // The floats are compared exactly, so a version that merely rounds to the same text in the
        // record is still turned down.
        return version == kScriptInterfaceVersion;
#endif
    }
    int32_t GetTeamRelation(int32_t a, int32_t b) override
    {
        Record("12");
        return a == b ? 6 : 0;
    }
    void SetCommandCallback(tScriptCommandCallback callback) override
    {
        fCommand = callback;
        Record("13");
    }
    void SetCreateShipCallback(tCreateShipCallback callback) override
    {
        fCreateShip = callback;
        Record("14");
    }
    void SetMessageCallback(tInGameMessageCallback callback) override
    {
        fMessage = callback;
        Record("15");
    }
    void SetRandomCallback(tRandomCallback callback) override
    {
        fRandom = callback;
        Record("16");
    }
    void SetQueryCallback(tQueryCallback callback) override
    {
        fQuery = callback;
        Record("17");
    }
    void TeamDescriptionReceived(const tTeamDescription*) override
    {
        Record("18");
    }
    void ShipDescriptionReceived(const tShipDescription*) override
    {
        Record("19");
    }

    // Built on the first call and then kept, so GetDescription and MissionSpecEntry hand out the
    // same address, valid while the module stays loaded.
    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = MakeDescription();
        return description;
    }

private:
    // Sends the whole record each time, not just the new slot. Until both fCommand and fRandom are
    // set the slots only pile up: Initialize, SetCommandCallback and SetRandomCallback, in that
    // order, give "0", "0 13" and then a first report of "0 13 16".
    void Record(const std::string& slot)
    {
        fRecord += fRecord.empty() ? slot : " " + slot;
        if (fCommand == nullptr || fRandom == nullptr)
            return;
        tScriptInfo report;
        report.fKind = nTestMissionScript::kReportKind;
        // The pointer leads into fRecord, which the next append may move, so the receiver has to
        // copy the text during the call.
        report.fText = fRecord.c_str();
        fCommand(&report);
    }

    static tMissionDescription MakeDescription()
    {
        tMissionDescription made;
        nScriptApi::SetInterfaceVersion(made, kScriptInterfaceVersion);
        made.fTitle = "Test Mission";
        made.fMissionType = 2;
        for (int32_t i = 0; i < 3; ++i) {
            tTeamSpec team;
            team.fName = "Team " + std::to_string(i);
            team.fPlayerCount = i < 2 ? 1 : 0;
            team.fTeamWord = i;
            for (int32_t race = 0; race < tTeamSpec::kBriefingCount; ++race)
                team.fBriefings[race] = ">Brief " + std::to_string(i) + "/" + std::to_string(race) + "<More";
            made.AddTeam(team);
        }
        for (int32_t m = 0; m < 2; ++m) {
            tMissionMapDescription map;
            map.fWidth = 20 + m;
            map.fHeight = 10 + m;
            map.fName = "Map " + std::to_string(m);
            map.fObjects.emplace_back(1, 3, 4, false, 7, 0, "Station");
            map.fObjects.emplace_back(2, 5, 6, true, 8, 1, "Planet");
            made.fMaps.push_back(map);
        }
        return made;
    }

    tScriptCommandCallback fCommand = nullptr;
    tCreateShipCallback fCreateShip = nullptr;
    tInGameMessageCallback fMessage = nullptr;
    tRandomCallback fRandom = nullptr;
    tQueryCallback fQuery = nullptr;
    std::string fRecord;
};

}  // namespace

// C linkage keeps the plain function names for a lookup by name, and default visibility exports
// them even when the module is built with hidden symbols.
#define QV_EXPORT extern "C" __attribute__((visibility("default")))

// Works without a script object and leaves nothing in the record. QV_SCRIPT_REFUSE does not reach
// it, so a refusing plug-in still describes its mission here and says no only in AcceptVersion.
QV_EXPORT const tMissionDescription* MissionSpecEntry(float version)
{
    if (version != kScriptInterfaceVersion)
        return nullptr;
    return &tTestScript::Description();
}

#ifndef QV_SCRIPT_NO_ENTRY
QV_EXPORT tMissionScriptObject* ScriptEntry()
{
    // One object per loaded module, returned at each call and owned by the plug-in, so the caller
    // must not delete it.
    static tTestScript script;
    return &script;
}
#endif
