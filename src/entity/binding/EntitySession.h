#pragma once
// The mission, the game session, the player settings and the film recorder as the
// entity core asks them. Each operation says what its answer is (alike / driven / local
// as in EntityClocks.h). Every operation is pure: a binding that forgets one does not
// compile. The session controller, the mission set-up and the film recorder bind them
// in the game; until then the process's binding (EntityProcessServices.h) answers each
// neutrally (no playback, rank value 0, region kind 0, no map cells, game type 0, planet collisions
// off, session kind 0, no nebula, a game of one machine, no "Pass the Purrlets", no
// transport captain) and drops the posts.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

class tEntitySession {
public:
    virtual ~tEntitySession() = default;

    // alike: the film recorder plays a recorded battle back (every entity then runs as
    // the film drives it).
    virtual bool FilmPlayingBack() const = 0;
    // alike: the local player's value of a rank (0 to 5) in the rank-value table.
    virtual int32_t RankValue(int32_t rank) const = 0;
    // driven: posts a mission-script event with its values.
    virtual void PostScriptEvent(uint32_t event, const int32_t* values, int32_t count) = 0;
    // alike: the mission map's region at a point: its kind (0 to 19; 9 and 10 dust
    // clouds, 19 outside the arena) and density; kind 0 without a map.
    virtual void MissionRegion(const tVector3& point, int32_t& kind, int32_t& density) const = 0;
    // alike: the mission map's cell of a point (false without a map or for a point too
    // far for one), and the kind and density of a cell (both 0 without a map; kind 19
    // outside the map).
    virtual bool MapCellOf(const tVector3& point, int32_t& x, int32_t& y) const = 0;
    virtual void MapCell(int32_t x, int32_t y, int32_t& kind, int32_t& density) const = 0;
    // alike: the mission's game type (0 and 1 keep the score of destroyed classes).
    virtual int32_t GameType() const = 0;
    // local: the player's side destroyed a ship of that class name (the score).
    virtual void ClassDestroyed(const char* className) = 0;
    // alike: the player settings' planet collisions.
    virtual bool PlanetCollisionsOn() const = 0;
    // alike: the game session's kind word (2: the deep-scan handler runs every scan).
    virtual int32_t SessionKind() const = 0;
    // alike: the battle takes place inside a map-wide nebula.
    virtual bool NebulaActive() const = 0;
    // alike: the local player record reports a network game.
    virtual bool NetworkGame() const = 0;
    // alike: the mission named "Pass the Purrlets" runs (items cannot be taken).
    virtual bool PassThePurrlets() const = 0;
    // driven: [Debug] TransportCaptain of the shell's settings, 0 when unset.
    virtual int32_t TransportCaptain() const = 0;
    // local: what the in-memory tamper check is shown (launches, damage keys); it
    // checks nothing and the caller goes on in any case.
    virtual void ShowToTamperCheck(uint32_t value) = 0;
};
