#pragma once
// The transporter panel of area 6: the "mTransporterObjSlots" radio, shown from
// "A6_TEMPLATE" inside the transporter owner once the layout handed it over, with eight
// out buttons ("TransOut1" to "TransOut8": the items aboard, codes 0 to 28) and four in
// buttons ("TransIn1" to "TransIn4": the items of the targeted ship, codes 128 plus the
// item, the captain never offered). A button's press makes its code the chosen item of
// the transporters of the ship driven here (through the panel's own view of them);
// `Energize` beams it: codes below 128 go out (mission 6), the others come in (mission
// 5). The beam goes the transporters' own way (the transport message); the choice and
// the mission reach the other machines through the ship's state broadcasts. The radio
// and the buttons are found again at every step. Main thread only.
#include "battle/panels/Area6Panel.h"
#include "values/UIShipSystem.h"

#include <cstdint>
#include <functional>

class tTransporterSystem;
class tVQXRadio;

class tTransporterPanel : public tArea6Panel {
public:
    static constexpr uint32_t kEnergize = 0x100CD;
    static constexpr int32_t kOutButtons = 8;
    static constexpr int32_t kInButtons = 4;
    static constexpr const char* kObjectsRadio = "mTransporterObjSlots";
    static constexpr const char* kObjectsScene = "mTransporterObjects";
    static constexpr const char* kItemNames = "tTransItems";

    explicit tTransporterPanel(tIndividualShipSystem& system);
    // Lets the buttons go of the panel's view and hides the objects scene.
    ~tTransporterPanel() override;
    void HandleEvent(const tGameEvent& event) override;
    void Update() override { Refresh(); }
    // Refills the out buttons from the own hold and the in buttons from the target's.
    void Refresh();

private:
    // What the buttons ask of the transporters: the chosen item code, set on the
    // transporters of the ship driven here.
    class tItemView : public tUITransporter {
    public:
        explicit tItemView(const tTransporterPanel& panel) : fPanel(panel) {}
        void mSetMode(int32_t code) override;

    private:
        const tTransporterPanel& fPanel;
    };

    tTransporterSystem* ShownTransporters() const;
    tTransporterSystem* DrivenTransporters() const;
    void ClearButtons(tVQXRadio& objects, tUITransporter* view);

    tItemView fView{*this};
};

// Where the panel finds its radio (null: none); by default the stage's, shown first (show
// true) inside the transporter owner.
using tTransporterRadioSource = std::function<tVQXRadio*(bool show)>;
void SetTransporterRadioSourceForTesting(tTransporterRadioSource source);
