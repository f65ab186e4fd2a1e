// The film room's mission "Playback" (mission type 7, every race): while a film plays
// back, the film feeds every frame, so the script asks for nothing, arms nothing, gives
// no start signal and ends nothing.
#include "SampleScript.h"

namespace {

class tPlayback final : public tSampleScript<tPlayback> {
public:
    void BeginMission() override {}

    static const tMissionDescription& Description()
    {
        static const tMissionDescription description = nSampleScript::MakeDescription("Playback", 7, 0xFFFFFFFFu);
        return description;
    }

private:
    bool Plays(int32_t) const override { return false; }
    bool AsksForPlayerShips() const override { return false; }
};

}  // namespace

QV_SAMPLE_SCRIPT_EXPORTS(tPlayback)
