// Bodies of the script messages (58, 64 to 79, 81, 91 to 93, 102, 103) run through the
// mission-script manager, of a machine without a module or of one with the accepting
// test plug-in loaded, host or guest: each record of the input is a selector byte (the
// id, the machine in its top bits), a length byte and that many body bytes. Whatever a
// body holds, the manager keeps its bounds: at most ten debriefing lines, drawings only
// in the table with at most 128 segments.
#include "FuzzSupport.h"
#include "QvTestPaths.h"
#include "missions/MissionScriptMgr.h"
#include "missions/testing/RecordingScriptNet.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::array<uint8_t, 23> kIds = {58, 64, 65, 66, 67, 68, 69, 70, 71, 72,  73, 74,
                                          75, 76, 77, 78, 79, 81, 91, 92, 93, 102, 103};

struct tMachine {
    explicit tMachine(bool withModule)
    {
        fContext.fDataRoot = nFuzz::InFolder(withModule ? "with" : "without");
        nPlatform::MakeFolder(fContext.fDataRoot);
        nPlatform::MakeFolder(fContext.fDataRoot + "/assets");
        nPlatform::MakeFolder(fContext.ScriptFolder());
        if (withModule) {
            const std::string module = nPlatform::ReadFileText(QV_ACCEPTING_SCRIPT);
            nFuzz::WriteFile(module.data(), module.size(), "with/assets/scripts/accepting.scr");
        }
        tScriptMgrParts parts;
        parts.fNet = &fNet;
        parts.fContext = &fContext;
        parts.fClassBPV = [](const std::string& name) { return name == "CA-V" ? 100 : -1; };
        fManager = std::make_unique<tMissionScriptMgr>(parts);
        if (withModule && !fManager->LoadScript("accepting.scr"))
            nFuzz::Fail("the accepting plug-in does not load");
    }

    tScriptContext fContext;
    nScriptHostTest::tRecordingScriptNet fNet;
    std::unique_ptr<tMissionScriptMgr> fManager;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tMachine without(false);
    static tMachine with(true);
    nFuzz::tReader in(data, size);
    while (!in.Empty()) {
        const uint8_t selector = in.U8();
        tMachine& machine = (selector & 0x80) != 0 ? with : without;
        machine.fNet.fHost = (selector & 0x40) == 0;
        const uint8_t id = kIds[(selector & 0x3F) % kIds.size()];
        const std::vector<uint8_t> body = in.Bytes(in.U8());
        if (!nScriptHostTest::RunMessage(*machine.fManager, id, body))
            nFuzz::Fail("a script id was not handled");
        if (machine.fManager->GetDebriefingCount() > tMissionScriptMgr::kDebriefingLines)
            nFuzz::Fail("more than ten debriefing lines");
        for (int32_t i = 0; i < tMissionScriptMgr::GetScriptEntityCount(); ++i) {
            const tScriptDrawing* drawing = machine.fManager->GetScriptEntity(i);
            if (drawing != nullptr && (drawing->fCount < 0 || drawing->fCount > tScriptDrawing::kMaxSegments))
                nFuzz::Fail("a drawing's count outside 0 to 128");
        }
        machine.fNet.fQueued.clear();
    }
    return 0;
}
