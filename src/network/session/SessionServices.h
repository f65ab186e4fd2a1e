#pragma once
// The session's answers to the entity core's clocks and session questions: the game
// clock's time, step, scale, turning and charge rates, the network control's lag and
// time, the film played back, the local player record's network game and the session's
// mode word, and the mission map's region at a point once the set-up has a map. What
// the session does not know yet is the process's binding's answer.
// Main thread only.
#include "entity/binding/EntityClocks.h"
#include "entity/binding/EntitySession.h"

#include <cstdint>
#include <optional>

class tGameClock;
class tGameSession;
class tMissionMap;
class tNetControl;
class tVQXPlayer;

class tSessionServices final : public tEntityClocks, public tEntitySession {
public:
    // None is owned; player may be null (no network game then).
    tSessionServices(tGameSession& session, tGameClock& clock, tNetControl& net, const tVQXPlayer* player)
        : fSession(session),
          fClock(clock),
          fNet(net),
          fPlayer(player)
    {
    }

    double RealMicros() const override;
    double AppSeconds() const override;
    double GameSeconds() const override;
    float FrameStep() const override;
    float TimeScale() const override;
    float TurnRate() const override;
    double TurnFraction() const override;
    float ChargeRate() const override;
    bool FullStepCharging() const override;
    double AverageLag() const override;
    std::optional<double> NetworkMillis() const override;
    double NetTimeOffset() const override;

    bool FilmPlayingBack() const override;
    int32_t RankValue(int32_t rank) const override;
    void PostScriptEvent(uint32_t event, const int32_t* values, int32_t count) override;
    void MissionRegion(const tVector3& point, int32_t& kind, int32_t& density) const override;
    bool MapCellOf(const tVector3& point, int32_t& x, int32_t& y) const override;
    void MapCell(int32_t x, int32_t y, int32_t& kind, int32_t& density) const override;
    int32_t GameType() const override;
    void ClassDestroyed(const char* className) override;
    bool PlanetCollisionsOn() const override;
    int32_t SessionKind() const override;
    bool NebulaActive() const override;
    bool NetworkGame() const override;
    bool PassThePurrlets() const override;
    int32_t TransportCaptain() const override;
    void ShowToTamperCheck(uint32_t value) override;

private:
    // The set-up's mission map; null while there is none.
    const tMissionMap* mMap() const;

    tGameSession& fSession;
    tGameClock& fClock;
    tNetControl& fNet;
    const tVQXPlayer* fPlayer;
};
