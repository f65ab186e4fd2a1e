/*
 * Keeps the program's one panel registry, made at first use and emptied by assignment.
 */
#include "battle/screen/BattlePanelRegistry.h"

namespace tState_Namespace_Tactical {

tBattlePanelRegistry& BattlePanels()
{
    static tBattlePanelRegistry registry;
    return registry;
}

void ResetBattlePanelsForTesting()
{
    BattlePanels() = tBattlePanelRegistry{};
}

}  // namespace tState_Namespace_Tactical
