// Red Alert presets: the input is the preset file. The presets of class "CA" and of the
// class its first section names are loaded and applied to the cruiser with every system
// and its weapons, a red alert runs until its preset is applied, and the ship's settings
// are captured and saved. Loading never changes the file's bytes.
#include "FuzzSupport.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/RedAlertPreset.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the first "[...]" of the text holds, up to its line's end.
std::string FirstSection(const std::string& text)
{
    const size_t open = text.find('[');
    if (open == std::string::npos)
        return {};
    const size_t close = text.find_first_of("]\r\n", open + 1);
    return text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

void Observe(tShipSystemsExt& set)
{
    for (int32_t powerClass = 0; powerClass < 5; ++powerClass)
        nFuzz::Observe(set.GetPriority(powerClass));
    nFuzz::Observe(static_cast<uint64_t>(set.GetDesiredLumenarRate() * 1000.0f));
    for (int32_t index = tShipSystems::kFirstWeaponIndex; index <= tShipSystems::kLastWeaponIndex; ++index) {
        if (const tIndividualShipSystem* system = set.GetSystem(index))
            nFuzz::Observe(static_cast<uint64_t>(system->GetMode()) * 2 + (system->IsOnLine() ? 1 : 0));
    }
}

void LoadAndApply(tShipSystemsExt& set, const std::string& file, const std::string& text)
{
    tRedAlertPreset preset(set);
    preset.LoadPreset();
    if (ReadAll(file) != text)
        __builtin_trap();
    nFuzz::Observe(preset.IsOverride());
    preset.ApplyPreset();
    Observe(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnchorFactoryWeaponMaker();
    SetCRTFileRootForTesting(nFuzz::Folder());
    std::error_code error;
    std::filesystem::create_directories(nFuzz::InFolder("Assets/WeaponGroups"), error);
    const std::string file = nFuzz::WriteFile(data, size, tRedAlertPreset::kFileName);
    const std::string text(reinterpret_cast<const char*>(data), size);

    nShipSysTest::tFakeShipServices services;
    services.fPlayerShip = true;
    tShipSystemsExt set(nullptr, services);
    SetSystemIDCounter(2);
    BuildShipSystems(set, nShipRows::Cruiser());

    LoadAndApply(set, file, text);
    services.fClassName = FirstSection(text);
    LoadAndApply(set, file, text);

    // A red alert whose preset comes into force once the shields hold their minimum.
    services.fClassName = "CA";
    set.SetRedAlert();
    if (ReadAll(file) != text)
        __builtin_trap();
    for (int32_t step = 0; step < 40 && set.HasPendingRedAlert(); ++step) {
        set.UpdateManagers();
        set.GetShieldGroup()->UpdateShields(2.0f, 0.125f);
    }
    Observe(set);

    tRedAlertPreset captured(set);
    captured.CapturePreset();
    nFuzz::Observe(captured.SavePreset());
    nFuzz::Observe(ReadAll(file));
    return 0;
}
