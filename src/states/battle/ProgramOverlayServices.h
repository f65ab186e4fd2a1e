#pragma once
// The battle overlay's services over the program: the network control's connection type
// and player entries, the local player record's team, the session's team relations and
// the entity manager's owner of an id. Linking the library binds them for the whole
// run, beside the battle screen's services. Main thread only.
#include "battle/screen/BattleOverlay.h"

class tProgramOverlayServices final : public tState_Namespace_Tactical::tOverlayServices {
public:
    int32_t mGetConnectionType() override;
    int32_t mGetLocalTeam() override;
    // 0 without the session's teams.
    int32_t mGetRelation(int32_t team, int32_t other) override;
    // The player entry of the id's owner (its name and team); false when none.
    bool mFindOwner(int32_t entityId, std::string& name, int32_t& team) override;
};
