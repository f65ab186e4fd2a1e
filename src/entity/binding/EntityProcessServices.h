#pragma once
// The game's binding of the entity core's world seams while the session binds none of
// its own: each answer is what a battle of this process gets today, spelled out. The
// clocks stand (the real time runs), the lockstep sequences are the process's, the
// local generator is the engine's, the session's questions answer neutrally (each
// interface's header says which subsystem binds it later) and presentation keeps its
// defaults. Stateless: every manager of the process may share it. Main thread only.
#include "entity/binding/EntityClocks.h"
#include "entity/binding/EntityDraws.h"
#include "entity/binding/EntityLocalPresentation.h"
#include "entity/binding/EntitySession.h"

// The AI captains' questions (EntityServices.h).
class tEntityCaptains;

class tEntityProcessServices final : public tEntityClocks,
                                     public tEntityDraws,
                                     public tEntityLocalRandom,
                                     public tEntitySession,
                                     public tEntityLocalPresentation {
public:
    double RealMicros() const override;
    double AppSeconds() const override { return RealMicros() / 1.0e6; }
    double GameSeconds() const override { return 0.0; }
    float FrameStep() const override { return 0.0f; }
    float TimeScale() const override { return 1.0f; }
    float TurnRate() const override { return 1.0f; }
    double TurnFraction() const override { return 0.0; }
    float ChargeRate() const override { return 1.0f; }
    bool FullStepCharging() const override { return false; }
    double AverageLag() const override { return 0.0; }
    std::optional<double> NetworkMillis() const override { return std::nullopt; }
    double NetTimeOffset() const override { return 0.0; }

    tSequencePart& SharedSequence() override;
    tCRandomSequence& EntitySequence() override;
    tCRandomSequence& SetupSequence() override;
    float LocalUnitFloat() override;

    bool FilmPlayingBack() const override { return false; }
    int32_t RankValue(int32_t) const override { return 0; }
    void PostScriptEvent(uint32_t, const int32_t*, int32_t) override {}
    void MissionRegion(const tVector3&, int32_t& kind, int32_t&) const override { kind = 0; }
    bool MapCellOf(const tVector3&, int32_t&, int32_t&) const override { return false; }
    void MapCell(int32_t, int32_t, int32_t& kind, int32_t& density) const override { kind = 0, density = 0; }
    int32_t GameType() const override { return 0; }
    void ClassDestroyed(const char*) override {}
    bool PlanetCollisionsOn() const override { return false; }
    int32_t SessionKind() const override { return 0; }
    bool NebulaActive() const override { return false; }
    bool NetworkGame() const override { return false; }
    bool PassThePurrlets() const override { return false; }
    int32_t TransportCaptain() const override { return 0; }
    void ShowToTamperCheck(uint32_t) override {}
};

// The process's binding, made on first use and never destroyed.
tEntityProcessServices& EntityProcessServices();
// Its AI captains: no captain has a command, a destination or a predicted path.
tEntityCaptains& EntityProcessCaptains();
