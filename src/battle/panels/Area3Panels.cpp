/*
 * Turns a duty command into a newly made panel that the caller owns. Nothing is remembered between
 * calls, so the same command given twice makes two separate panels.
 */
#include "battle/panels/Area3Panels.h"

#include "battle/panels/CommunicationsPanel.h"
#include "battle/panels/DefensePanel.h"
#include "battle/panels/EnergyPanel.h"
#include "battle/panels/EngineeringPanel.h"
#include "battle/panels/HelmPanel.h"
#include "battle/panels/MapPanel.h"
#include "battle/panels/PrefsPanel.h"
#include "battle/panels/SciencePanel.h"
#include "battle/panels/SecurityPanel.h"
#include "battle/panels/ShuttleConversionPanel.h"
#include "battle/panels/WeaponsPanel.h"

std::unique_ptr<tArea3Panel> MakeArea3Panel(uint32_t command)
{
    // Each panel is made without arguments, so a new one needs a default constructor, its header
    // above and a row in the test's table.
    switch (command) {
    case 0x1010B:
        return std::make_unique<tHelmPanel>();
    case 0x1010C:
        return std::make_unique<tEngineeringPanel>();
    case 0x1010D:
        return std::make_unique<tSciencePanel>();
    case 0x1010F:
        return std::make_unique<tWeaponsPanel>();
    case 0x10111:
        return std::make_unique<tDefensePanel>();
    case 0x10115:
        return std::make_unique<tEnergyPanel>();
    case 0x1010E:
        return std::make_unique<tSecurityPanel>();
    case 0x10110:
        return std::make_unique<tCommunicationsPanel>();
    case 0x10112:
        return std::make_unique<t2DMapPanel>();
    case 0x10116:
        return std::make_unique<tPrefsPanel>();
    case 0x10113:
        return std::make_unique<tShuttleConversionPanel>();
    // The handled codes leave a gap at 0x10114, which ends here like any unknown code; callers
    // must check for null.
    default:
        return nullptr;
    }
}
