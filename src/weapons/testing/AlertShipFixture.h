#pragma once
// Test support of the alert orders and the Red Alert presets: the cruiser with every
// system and its weapons from the program's factory (through a recording maker whose
// shot answers a test may script), over fake services of the player's driven ship of
// class "CA", with the preset file in a test folder that is the file root.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/RedAlertPreset.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "weapons/BaseWeapon.h"
#include "weapons/testing/RecordingWeaponMaker.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace nWeaponTest {

class tAlertShipFixture : public testing::Test {
protected:
    explicit tAlertShipFixture(const tShipSpecs& spec = nShipRows::Cruiser())
    {
        SetCRTFileRootForTesting(fFolder.Path());
        fServices.fPlayerShip = true;
        SetSystemIDCounter(2);
        BuildShipSystems(fSet, spec);
    }

    tBaseWeapon& Weapon(int32_t index)
    {
        tBaseWeapon* weapon = fSet.GetWeapon(index);
        if (weapon == nullptr)
            ADD_FAILURE() << "no weapon at " << index;
        return *weapon;
    }
    tIndividualShipSystem& System(int32_t index) { return *fSet.GetSystem(index); }
    tShieldGroup& Shields() { return *fSet.GetShieldGroup(); }

    // The preset file's whole text.
    void WritePresets(const std::string& text) { fFolder.Write(tRedAlertPreset::kFileName, text); }
    std::string PresetBytes() const { return nPlatform::ReadFileText(fFolder / tRedAlertPreset::kFileName); }
    bool PresetFileExists() const { return nPlatform::NameExists(fFolder / tRedAlertPreset::kFileName); }

    // The shield group's updates at the power it asks for, until it holds its minimum
    // charge; before each, the set's step. Answers the steps made before it held it.
    int32_t StepUntilShieldsHoldMinimum()
    {
        for (int32_t step = 0; step < 200; ++step) {
            if (Shields().HasMinimumCharge())
                return step;
            fSet.UpdateManagers();
            Shields().UpdateShields(2.0f, 0.125f);
        }
        ADD_FAILURE() << "the shields never held their minimum charge";
        return -1;
    }

    nPlatform::tTestFolder fFolder;
    tRecordingWeaponMaker fMaker;
    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

}  // namespace nWeaponTest
