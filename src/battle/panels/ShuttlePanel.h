#pragma once
// The shuttle-bay panel of area 6: the bay row (one button per craft that can leave:
// the fighters of up to four fighter slots, then the ordinary, weasel, scatter, suicide
// and assault shuttles aboard) and the out row (one button per squadron or shuttle out)
// of the "mShuttleSlots" radio, the launch of the chosen craft and the orders of the
// "ShuttleCommands" radio. Both radios are shown from "A6_TEMPLATE" inside the shuttle
// owner once the layout handed it over, and are found again at every step; the buttons
// select the launch kind through the panel's own view of the bay, which acts only on the
// bay of the ship driven here. Launches go the bay's own way (its create messages);
// the launch kind and the orders reach the other machines through the ship's state
// broadcasts. Main thread only.
#include "battle/panels/Area6Panel.h"
#include "values/UIShipSystem.h"

#include <array>
#include <cstdint>
#include <functional>

class tShuttleBaySystem;
class tVQXRadio;

// The craft kinds' image names: 0 to 4 the ordinary, suicide, weasel, scatter and
// assault shuttles, 5 to 8 the patrol, interceptor, heavy and assault fighters (a
// fighter slot's kind is its fighter kind code plus 4).
inline constexpr std::array<const char*, 9> kCraftImageNames = {"Shut_Normal",  "Shut_Suicide", "Shut_Weasel",
                                                                "Shut_Scatter", "Shut_Ground",  "PatrolFighter",
                                                                "Interceptor",  "HeavyFighter", "AssaultFighter"};

class tShuttlePanel : public tArea6Panel {
public:
    static constexpr uint32_t kShuttleLaunch = 0x100C0;
    static constexpr uint32_t kShuttleCommand = 0x100C1;
    static constexpr int32_t kRow = 8;
    static constexpr const char* kSlotsRadio = "mShuttleSlots";
    static constexpr const char* kCommandsRadio = "ShuttleCommands";
    static constexpr const char* kTypesScene = "mShuttleTypes";

    // The bay of the player's ship (or the system of its shuttles).
    explicit tShuttlePanel(tIndividualShipSystem& system);
    // Lets the buttons go of the panel's view and hides the radios' scenes.
    ~tShuttlePanel() override;
    void HandleEvent(const tGameEvent& event) override;
    // Refreshes the rows, then flashes the out button of the craft the ship targets.
    void Update() override;
    // Rebuilds both rows from the bay and fills the buttons, keeping the selection on
    // the selected craft.
    void Refresh();

    // The rows at the last refresh: craft kinds (-1 empty), the bay row's fighter
    // slots (-1 for a shuttle) and the out row's numbers (fighter slot or shuttle index).
    const std::array<int32_t, kRow>& BayKinds() const { return fBayKinds; }
    const std::array<int32_t, kRow>& BayFighterSlots() const { return fBayFighterSlots; }
    const std::array<int32_t, kRow>& OutKinds() const { return fOutKinds; }
    const std::array<int32_t, kRow>& OutNumbers() const { return fOutNumbers; }

private:
    // What the buttons see of the bay: its launch kind, craft order and the squadrons'
    // orders; a press sets the launch kind of the bay of the ship driven here.
    class tBayView : public tUIShuttleBay {
    public:
        explicit tBayView(const tShuttlePanel& panel) : fPanel(panel) {}
        void mSelectSlot(int32_t slot) override;
        void Read(const tShuttleBaySystem* bay);

    private:
        const tShuttlePanel& fPanel;
    };

    tShuttleBaySystem* ShownBay() const;
    tShuttleBaySystem* DrivenBay() const;
    // The craft at a slots choice as an entry of the first-position tables: kinds 0 to
    // 4 for the shuttles, 5 plus the fighter slot for fighters; -1 for none.
    int32_t EntryAt(int32_t choice) const;
    void FillButtons(tVQXRadio& slots);
    void Flash(int32_t position);
    void ReleaseButtons();

    std::array<int32_t, kRow> fBayKinds{};
    std::array<int32_t, kRow> fBayFighterSlots{};
    std::array<int32_t, kRow> fOutKinds{};
    std::array<int32_t, kRow> fOutNumbers{};
    int32_t fOutCount = 0;
    tBayView fView{*this};
};

// Where the panel finds its radios (null: none); by default the stage's controls of the
// name, shown first (show true) from "A6_TEMPLATE" inside the shuttle owner.
using tShuttleRadioSource = std::function<tVQXRadio*(const char* name, bool show)>;
void SetShuttleRadioSourceForTesting(tShuttleRadioSource source);
