#pragma once
// Test kit of the area-6 panels: the panel kit at green alert with the player's ship
// known to the battle services, weapons of any system type at their mounts, the current
// panel's scene, the template controls as set and chosen, and the events the panels
// queue.
#include "app/GameStateMgr.h"
#include "battle/panels/Area6Panel.h"
#include "battle/panels/testing/PanelKit.h"
#include "weapons/StandInWeapon.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nArea6Kit {

inline std::vector<uint32_t> DrainQueued()
{
    std::vector<uint32_t> codes;
    tGameEvent event;
    while (tGameStateMgr::GetNextEvent(event))
        codes.push_back(event.fType);
    return codes;
}

class tArea6Kit : public nPanelKit::tPanelKit {
protected:
    void SetUp() override
    {
        tPanelKit::SetUp();
        ResetArea6ForTesting();
        DrainQueued();
        fServices.fHasShip = true;
        fServices.fShipId = kShip;
        fServices.fControls[nArea6::kAlertStatus] = 0;
    }
    // A weapon of the system type at the mount, off line, its mount index (last element
    // index) as given; a plasma launcher's own type is its size.
    template <class tWeapon = tStandInWeapon>
    tWeapon* Weapon(int32_t type, int32_t mount = 50, int32_t elements = 0, int32_t specType = -1)
    {
        const tBaseWeapon::tSpecRecord spec{specType >= 0 ? specType : type, 0, elements};
        auto* weapon = fSet.AddWeapon(new tWeapon(&fSet, spec), mount);
        weapon->SetKind(type);
        weapon->SetOffLine();
        return weapon;
    }
    std::string Scene() const
    {
        const tArea6Panel* panel = CurrentArea6Panel();
        return panel != nullptr && panel->GetSceneName() != nullptr ? panel->GetSceneName() : "none";
    }
    // The value last set of "<scene>.<control>"; -100 when none was.
    int32_t Template(const std::string& control) const
    {
        const auto found = fServices.fTemplateValues.find(control);
        return found != fServices.fTemplateValues.end() ? found->second : -100;
    }
    void Choose(const std::string& control, int32_t value, uint32_t command)
    {
        fServices.fTemplateValues[control] = value;
        Press(command);
    }
    static void Press(uint32_t command)
    {
        tGameEvent event;
        event.fType = command;
        Area6HandleEvent(event);
    }
    bool Concealed(const std::string& name) const
    {
        return std::count(fServices.fScenes.begin(), fServices.fScenes.end(), "conceal " + name) > 0;
    }
};

}  // namespace nArea6Kit
