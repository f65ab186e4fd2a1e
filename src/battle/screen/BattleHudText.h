#pragma once
// The battle world's head-up text output while the battle screen shows it: what the
// world's ships show their player goes to the screen's upper message log through the
// screen's services (a UI text or a plain line as it is; a keyed message in its variant,
// in the caller's colour or the log's own, through the log's repeat filter). Showing a
// text only writes to the log: it draws no shared sequence and changes nothing a battle
// hashes. The battle screen binds it to its world's services from Enter to Exit. Main
// thread only.
#include "entity/binding/EntityServices.h"

#include <cstdint>

class tEntityMgr;

namespace tState_Namespace_Tactical {

class tBattleHudText final : public tEntityHudText {
public:
    void ShowText(const char* key) override;
    void ShowMessage(const char* key, int32_t flag, uint32_t argb, float value) override;
    void ShowKeyed(const char* key, int32_t variant, float seconds) override;
    void ShowLine(const char* text) override;
    void ShowTaggedMessage(const char* key, const char* tag, const char* text, int32_t flag, uint32_t argb,
                           float value) override;

    // The world's head-up output is this one until Unbind, which puts the one before back
    // when this one is still bound.
    void Bind(tEntityMgr& world);
    void Unbind();

private:
    tEntityMgr* fWorld = nullptr;
    tEntityHudText* fBefore = nullptr;
};

}  // namespace tState_Namespace_Tactical
