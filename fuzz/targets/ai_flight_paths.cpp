// Entity states as peers' messages can set them (positions, speeds, headings, turn rates
// and turn orders, non-finite ones included; the class's top speed and turn rate any of
// a table's) on a world of two ships that this machine
// drives, then the flight-path cache's queries with any times, ranges and angles, and
// a helm pursuing the other ship that updates, scores and steers: every answer must be
// a finite number (1000.0 or 0 where there is no solution), never NaN or infinite.
#include "FuzzPoint.h"
#include "FuzzSupport.h"
#include "ShipWorld.h"
#include "ai/helm/AIHelmOfficer.h"
#include "ai/manager/AIManager.h"
#include "ai/paths/FlightPath.h"
#include "ai/paths/FlightPathCache.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/testing/FixedPlannerShip.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityControlShip.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/EntityServiceSlots.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t kShipA = 3584;
constexpr int32_t kShipB = 3585;

void Check(float value)
{
    if (!std::isfinite(value))
        __builtin_trap();
    nFuzz::Observe(std::bit_cast<uint32_t>(value));
}

void SetState(nFuzz::tReader& reader, tEntityShip& ship)
{
    ship.SetPosition(nFuzz::Point(reader));
    ship.SetHeading(reader.U16());
    ship.SetCurrentThrust(reader.F32());
    // The class's top speed and turn rate come from its table, never from a peer.
    ship.SetMaxSpeed(static_cast<float>(reader.U16() % 400));
    ship.SetMaxSpeedYaw(static_cast<float>(reader.U16() % 720));
    ship.SetYawRate(reader.F32());
    if (tEntityControlShip* helm = ship.GetHelm(); helm != nullptr && reader.U8() % 2 == 0)
        helm->OrderTurn(static_cast<int16_t>(reader.U16()), static_cast<int8_t>(reader.U8()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    tEntityMgr manager;
    nFuzz::SetUpShipWorld(manager);
    // The frame reading moves on once per round, as a frame's would.
    double micros = 1000000.0;
    nEntityTest::tServiceSlots slots;
    slots.fLoadModel = [](const char*) -> t3DVisual* { return nullptr; };
    slots.fRealMicros = [&micros] { return micros; };
    slots.Bind(manager.Services());
    tTeamMgr teams(manager);
    manager.Services().fTeams = &teams;
    nAI::tAIManager ai(manager, teams);
    ai.Init();
    tEntityShip* a = nFuzz::AddFixtureShip(manager, kShipA, {0, 0, 0});
    tEntityShip* b = nFuzz::AddFixtureShip(manager, kShipB, {200, 0, 0});
    a->SetAIControlled(true);
    nAITest::tFixedPlannerShip plannerShip(50.0f);
    nAI::tAIPowerPlanner planner(kShipA, plannerShip);
    nAI::tAIHelmOfficer helm(ai, kShipA, planner);
    helm.SetTarget(kShipB);
    nAI::tFlightPathCache& cache = ai.FlightPaths();
    for (int32_t round = 0; round < 8 && !reader.Empty(); ++round) {
        micros += 33333.0;
        SetState(reader, *a);
        SetState(reader, *b);
        nAI::tPathQuery query;
        query.fOwnID = reader.U8() % 2 == 0 ? kShipA : kShipB;
        query.fVariant = reader.U8() % 4;
        query.fManoeuvre = reader.U8() % 5;
        query.fMode = reader.U8() % 3 == 0 ? nAI::tPathQuery::kFixedPoint : nAI::tPathQuery::kOtherEntity;
        query.fOtherID = query.fOwnID == kShipA ? kShipB : kShipA;
        query.fPoint = nFuzz::Point(reader);
        query.fCreate = 1;
        const float t = reader.F32();
        const float range = reader.F32();
        const auto angle = static_cast<int32_t>(reader.U32());
        const float speed = reader.F32();
        float time = 0.0f;
        float at = 0.0f;
        Check(cache.RangeAt(t, query));
        Check(static_cast<float>(cache.BearingAt(t, query.fOwnID, query)));
        Check(cache.TimeUntilRange(t, range, query));
        Check(cache.TimeUntilBearing(t, angle, query.fOwnID, query));
        Check(cache.MinimumRange(query, &time, &at));
        Check(time);
        Check(at);
        Check(cache.FinalRange(query));
        // The start time goes in and the answer's time comes out; a start that is no
        // time at all is left as it was.
        time = t;
        Check(cache.ClosestApproach(query, &time));
        if (std::isfinite(t))
            Check(time);
        Check(static_cast<float>(cache.CurrentBearing(kShipA, kShipB)));
        time = 0.0f;
        nFuzz::Observe(cache.OnCollisionCourse(t, query.fOwnID, query) ? 1u : 0u);
        nFuzz::Observe(cache.SeekerCatchTime(speed, kShipA, kShipB, t, &time) ? 1u : 0u);
        Check(time);
        if (nAI::tShipFlightPath* path = cache.GetShipFlightPath(query.fOwnID, query.fVariant, query.fManoeuvre, true))
            for (int32_t i = 0; i < path->GetSegmentCount(); ++i) {
                Check(path->Segment(i).fDuration);
                Check(path->Segment(i).fSpeed);
            }
        helm.Update();
        for (int32_t option = 0; option < 4; ++option) {
            int32_t flag = 0;
            Check(helm.GetOptionScore(0, option, flag));
        }
        Check(helm.DesiredSpeed());
        helm.Steer(0, reader.U8() % 4);
    }
    manager.RemoveAllEntities();
    return 0;
}
