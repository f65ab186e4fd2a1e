#pragma once
// The battle panels' side of the battle interface's panel registry: the area-3 duty
// panels by their commands, the player shadow (bound to the player's ship, released,
// refreshed every frame) and the panel template table with the weapons panels' layout
// step. The panels' library fills the program's registry at start; tests fill it again
// after emptying it. Main thread only.
#include "battle/screen/BattlePanelRegistry.h"

#include <cstdint>
#include <memory>

class tArea3Panel;

// An area-3 panel as the interface drives it.
class tArea3BattlePanel : public tState_Namespace_Tactical::tBattlePanel {
public:
    explicit tArea3BattlePanel(std::unique_ptr<tArea3Panel> panel);
    ~tArea3BattlePanel() override;

    void Update() override;
    // The area-3 panel is offered an event last, so it answers nothing: false.
    bool HandleEvent(const tGameEvent& event) override;
    void Show() override;
    void Hide() override;
    int32_t PanelNumber() const override;

    tArea3Panel& GetPanel() const { return *fPanel; }

private:
    std::unique_ptr<tArea3Panel> fPanel;
};

// Fills the program's registry with what this library makes.
void RegisterBattlePanels();
