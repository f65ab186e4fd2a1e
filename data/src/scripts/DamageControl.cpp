// The tutorial "Damage Control" (mission type 2, the third of the list): the player's
// ship starts on the map "RepairMap" (64 cells a side) with its sensors and its
// transporters damaged, and the player queues their repairs from the engineering panel.
// The first ship of the player's team takes the damage as it joins the battle, through
// the ship's system manager, with a trigger on each system that reports it whole again;
// both whole is the success. The tutorial fails when the player's ship is lost or 300
// game seconds pass first. A player without a ship of the fleet flies the empire's heavy
// cruiser.
#include "SampleScript.h"

#include <array>

namespace {

// The ship's system manager's orders: damage, heal, the trigger at a health fraction.
constexpr int32_t kProxyCommand = 0x4000000;
constexpr int32_t kSystemManager = 0;
constexpr int32_t kDamageOrder = 0;
constexpr int32_t kTriggerOrder = 6;
// The event of a system manager's answer, and its answer of a trigger.
constexpr int32_t kSystemsEvent = 0x1000000;
constexpr int32_t kTriggerAnswer = 1;
// A trigger that fires at or above its fraction.
constexpr int32_t kAtOrAbove = 0;

// The hard points damaged, and the half boxes each takes: the sensor group (its members,
// the sensors among them, take the amount each) and the transporters.
struct tDamage {
    int32_t fCode, fHalfBoxes;
};
constexpr std::array<tDamage, 2> kDamaged = {{{5, 6}, {13, 4}}};
// The tutorial list's place of this tutorial.
constexpr int32_t kListKey = 2;

// The tutorial's time limit, its debriefings and the heavy cruiser it gives a player
// without a ship.
constexpr nSampleScript::tTutorial kTutorial = {
    300.0f,
    {"[PLAYER_NAME] repaired the damaged systems.", "Your engineers are pleased."},
    {"The damaged systems were not repaired.", "Queue each repair from the engineering panel."},
    {"VCA", "DCA", "SCA", "PCA"}};

class tDamageControl final : public tSampleTutorial<tDamageControl> {
public:
    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = Make();
        return description;
    }

private:
    void Reset() override
    {
        fShip = -1;
        fRepaired.fill(false);
    }
    const nSampleScript::tTutorial& Tutorial() const override { return kTutorial; }
    // The first ship of the player's team is damaged and watched until it is whole.
    int32_t WatchBits(int32_t, int32_t ship) override
    {
        if (fShip != -1)
            return nSampleScript::kDestroyedEvent;
        fShip = ship;
        for (const tDamage& damage : kDamaged) {
            tScriptInfo order = SystemOrder(kDamageOrder, damage.fCode);
            order.fInt[3] = damage.fHalfBoxes;
            Command(order);
            tScriptInfo trigger = SystemOrder(kTriggerOrder, damage.fCode);
            trigger.fInt[3] = kAtOrAbove;
            trigger.fFloat[0] = 1.0f;
            Command(trigger);
        }
        return nSampleScript::kDestroyedEvent;
    }
    void ShipEvent(const tScriptInfo& event) override
    {
        if (event.fKind != kSystemsEvent || event.fInt[0] != kTriggerAnswer || event.fEntityID != fShip || fShip == -1)
            return;
        bool whole = true;
        for (std::size_t i = 0; i < kDamaged.size(); ++i) {
            if (kDamaged[i].fCode == event.fInt[1])
                fRepaired[i] = true;
            whole = whole && fRepaired[i];
        }
        if (whole)
            Finish(true);
    }

    tScriptInfo SystemOrder(int32_t order, int32_t code) const
    {
        tScriptInfo command;
        command.fKind = kProxyCommand;
        command.fEntityID = fShip;
        command.fInt[0] = kSystemManager;
        command.fInt[1] = order;
        command.fInt[2] = code;
        return command;
    }

    static tMissionDescription Make()
    {
        using namespace nSampleScript;
        tMissionDescription made = MakeTutorialDescription(
            "Damage Control", kListKey,
            "Your sensors and transporters are damaged: queue their repairs from the engineering panel.",
            "Open the engineering panel and queue the repairs of the damaged systems.");
        tMissionMapDescription map = MakeMap("RepairMap", 64, 64);
        Place(map, kTeamStart, 32, 32, kPlayerTeam);
        Place(map, kSun, 8, 54);
        made.fMaps.push_back(map);
        return made;
    }

    int32_t fShip = -1;
    std::array<bool, kDamaged.size()> fRepaired{};
};

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tDamageControl)
