#pragma once
// The mission, the game session and the local player as a ship's systems and weapons
// ask them. Each operation says what its answer is (alike / driven / local as in
// ShipClocks.h). Every operation is pure: a binding that forgets one does not compile.
// The difficulty and the mission map's cells come with the mission set-up, which binds
// them in the game; until then the game's binding answers them neutrally and says so.
#include "CORE/vxr3d/math/Vector3.h"
#include "shipsys/set/MachineWeaponsState.h"

#include <array>
#include <cstdint>

class tShipSession {
public:
    virtual ~tShipSession() = default;

    // alike: the value of a rank (0 to 5) in the rank-value table.
    virtual int32_t GetRankValue(int32_t rank) const = 0;
    // driven: posts a mission-script event with its ten values.
    virtual void PostScriptEvent(uint32_t event, const std::array<int32_t, 10>& values) = 0;
    // alike: the battle takes place inside a map-wide nebula.
    virtual bool IsNebulaActive() const = 0;
    // alike: the rules mode of the game ([UI] VQBMode).
    virtual bool IsRulesMode() const = 0;
    // alike: the game's difficulty level (0 easiest).
    virtual int32_t GetDifficulty() const = 0;
    // alike: the mission map's cell of a position (false without a map), and the terrain
    // kind and density of a cell (the map's default cell outside it).
    virtual bool GetMapCellOf(const tVector3& position, int32_t& x, int32_t& y) const = 0;
    virtual void GetMapCell(int32_t x, int32_t y, int32_t& terrain, int32_t& density) const = 0;
    // alike: the game is one of several machines; the mission named "Pass the Purrlets"
    // runs.
    virtual bool IsNetworkGame() const = 0;
    virtual bool IsPassThePurrletsRunning() const = 0;
    // driven: [Debug] TransportCaptain, 0 when unset.
    virtual int32_t GetDebugTransportCaptain() const = 0;
    // alike: the player whose machine controls an id, and the session host's player (-1
    // when unknown).
    virtual int32_t GetOwnerOfId(int32_t id) const = 0;
    virtual int32_t GetHostPlayer() const = 0;

    // local: the local player: its game mode, its ship (-1 none), that ship's target (-1
    // none) and team (-1 none), whether that ship is on the team of an entity, and its
    // statistics' count of captured ships.
    virtual int32_t GetLocalGameMode() const = 0;
    virtual int32_t GetPlayerShipID() const = 0;
    virtual int32_t GetPlayerShipTargetID() const = 0;
    virtual int32_t GetPlayerShipTeam() const = 0;
    virtual bool IsPlayerShipOnTeamOf(int32_t entityID) const = 0;
    virtual void CountShipCaptured() = 0;
    // local: a count the ship guards was found changed behind its back.
    virtual void ReportShipTampered() = 0;

    // driven: the weapons state of this machine.
    virtual tMachineWeaponsState& GetMachineWeaponsState() = 0;
    // alike: the damage chart's row positions of this machine: one table for all its
    // ships, moved alike on every machine.
    virtual std::array<int32_t, 11>& GetDamageRowPositions() = 0;
};
