// The tutorial "Helm Basics" (mission type 2, the first of the list): the player's ship
// flies through three way markers of the map "HelmMap" (64 cells a side) in their
// order. Each marker is asked of the host as a near-point event of the player's ship;
// the third one reached is the success. The tutorial fails when the player's ship is
// lost or 180 game seconds pass first. A player without a ship of the fleet flies the
// empire's frigate.
#include "SampleScript.h"

#include <array>

namespace {

// Within 40 tenths of a world unit of the marker's cell.
constexpr float kMarkerGap = 40.0f;
struct tCell {
    int32_t fColumn, fRow;
};
constexpr std::array<tCell, 3> kMarkers = {{{24, 20}, {44, 28}, {30, 46}}};

// The tutorial's time limit, its debriefings and the frigate it gives a player without a
// ship.
constexpr nSampleScript::tTutorial kTutorial = {
    180.0f,
    {"[PLAYER_NAME] flew the whole course.", "Every way marker was reached in its order."},
    {"[PLAYER_NAME] did not finish the course.", "Fly to each marker in its order."},
    {"VFF", "DFF", "SFF", "PFF"}};

class tHelmBasics final : public tSampleTutorial<tHelmBasics> {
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
        fNext = 0;
    }
    const nSampleScript::tTutorial& Tutorial() const override { return kTutorial; }
    // The first ship of the player's team flies the course.
    int32_t WatchBits(int32_t, int32_t ship) override
    {
        if (fShip != -1)
            return nSampleScript::kDestroyedEvent;
        fShip = ship;
        TrackNext();
        return Bits();
    }
    void ShipEvent(const tScriptInfo& event) override
    {
        if (event.fKind != nSampleScript::kNearPointEvent || event.fEntityID != fShip || fShip == -1)
            return;
        if (++fNext == static_cast<int32_t>(kMarkers.size())) {
            Finish(true);
            return;
        }
        TrackNext();
    }

    static int32_t Bits() { return nSampleScript::kDestroyedEvent | nSampleScript::kNearPointEvent; }
    void TrackNext()
    {
        const tCell& marker = kMarkers[static_cast<std::size_t>(fNext)];
        Track(fShip, Bits(), kMarkerGap, marker.fColumn, marker.fRow);
    }
    static tMissionDescription Make()
    {
        using namespace nSampleScript;
        tMissionDescription made = MakeTutorialDescription(
            "Helm Basics", 0, "Steer your ship through the three way markers, one after the other.",
            "Fly through the three way markers in their order.");
        tMissionMapDescription map = MakeMap("HelmMap", 64, 64);
        Place(map, kTeamStart, 10, 10, kPlayerTeam);
        for (std::size_t i = 0; i < kMarkers.size(); ++i)
            Place(map, kLocation, kMarkers[i].fColumn, kMarkers[i].fRow, kFirstLocation + static_cast<int32_t>(i));
        Place(map, kSun, 56, 56);
        made.fMaps.push_back(map);
        return made;
    }

    int32_t fShip = -1;
    int32_t fNext = 0;
};

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tHelmBasics)
