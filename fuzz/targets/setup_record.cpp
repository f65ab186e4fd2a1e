// Arbitrary bytes as a mission set-up record (texts without terminators, counts and
// indexes out of range) and as the session parameters, handed to the set-up's apply
// step and copied: the texts read within their fields, the reset overwrites what it
// owns and keeps the rest, and the copy the manager receives equals the record.
#include "FuzzSupport.h"
#include "missions/SetupScript.h"
#include "missions/records/MissionSetup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

class tCopyingCatalogue : public tSetupCatalogue {
public:
    void RefreshCatalogue() override {}
    std::string FindFileByTitle(const char*, int32_t) override { return {}; }
    void ScheduleMission(const std::string&) override {}
    void TakeScheduledMission() override {}
    std::string SelectByChecksum(uint16_t) override { return {}; }
    bool HasSelectedMission() override { return false; }
    void StartWithSetup(const tMissionSetup& setup) override { *fCopy = setup; }
    std::unique_ptr<tMissionSetup> fCopy = std::make_unique<tMissionSetup>();
};

// A bool holds 0 or 1 in any record that a module hands over.
void MendBools(tMissionSetup& setup)
{
    auto mend = [](bool& flag) {
        uint8_t byte = 0;
        std::memcpy(&byte, &flag, 1);
        flag = (byte & 1) != 0;
    };
    mend(setup.fFlag);
    for (tScriptShipEntry& e : setup.fShipEntries) {
        mend(e.fCopyMode), mend(e.fExtraFlag), mend(e.fPlayerShip);
    }
    for (tScriptShipEntry& e : setup.fPendingShips) {
        mend(e.fCopyMode), mend(e.fExtraFlag), mend(e.fPlayerShip);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    nFuzz::tReader in(data, size);
    const int32_t mode = static_cast<int32_t>(in.U32());
    auto script = std::make_unique<tSetupScript>();
    uint8_t params[tNetControl::tSessionParams::kSize] = {};
    for (uint8_t& byte : params)
        byte = in.U8();
    script->SessionParams() = tNetControl::tSessionParams::Read(params);
    const std::string bytes = in.Rest();
    tMissionSetup& setup = script->Setup();
    std::memcpy(&setup, bytes.data(), std::min(bytes.size(), sizeof setup));
    MendBools(setup);
    // Text pointers of the entries are the module's; they are never followed here.
    for (tScriptShipEntry& e : setup.fShipEntries)
        e.fClassName = e.fShipName = nullptr;
    for (tScriptShipEntry& e : setup.fPendingShips)
        e.fClassName = e.fShipName = nullptr;

    std::size_t seen = setup.GetName().size() + setup.GetText2().size() + setup.GetTitle().size();
    const int32_t pending = std::clamp(setup.fPendingShipCount, 0, tMissionSetup::kPendingShips);
    for (int32_t i = 0; i < pending; ++i)
        seen += static_cast<std::size_t>(setup.fPendingShips[i].GetStartIndex() & 1);
    const int32_t word3 = setup.fWord3;

    tCopyingCatalogue catalogue;
    script->SetCatalogue(&catalogue);
    script->ApplySetup(mode);
    if (!(*catalogue.fCopy == setup) || setup.fFlag != (mode != 0) || setup.fWord3 != word3 ||
        setup.GetTitle() != "Default Title" ||
        setup.fMapPanelReady != static_cast<int8_t>(script->SessionParams().fMapIndex))
        nFuzz::Fail("the applied set-up is not the one the manager received");
    auto copy = std::make_unique<tMissionSetup>(setup);
    copy->SetText2(std::string(copy->GetText2()).c_str());
    nFuzz::Observe(static_cast<uint64_t>(seen + copy->GetText2().size()));
    return 0;
}
