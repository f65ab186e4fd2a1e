#pragma once
// tFlightPathCache: one per AI manager, the place through which the AI asks for the
// predicted flight paths of entities. Each entity's paths live in its AI data record, in
// a store made on first use: 5 own paths (one per manoeuvre, made on first request), 100
// blocks of relative paths indexed by the other entity's record slot, and one relative
// path towards a fixed point. Every path is made with the cache's horizon and rebuilt at
// most once per frame reading of the real-time clock.
#include "ai/angles/PathQuery.h"
#include "ai/data/AIData.h"
#include "ai/paths/FlightPath.h"

#include <array>
#include <cstdint>
#include <memory>

class tEntityMgr;

namespace nAI {

class tRealitiveFlightPath;

// The relative paths of one observer towards one other entity.
struct tRelativeBlock {
    tRelativeBlock();
    ~tRelativeBlock();
    int32_t fEntity = -1;  // the other entity whose slot the block follows
    std::array<std::unique_ptr<tRealitiveFlightPath>, 5> fPaths;
    // The observer's variant and manoeuvre each path was made for, kept here so that a
    // query finds its path without reading the path itself.
    std::array<uint32_t, 5> fVariants{};
    std::array<uint32_t, 5> fManoeuvres{};
    uint16_t fBearing = 0;  // the last current bearing and range
    float fRange = 0.0f;
};

class tFlightPathStore : public tAIFlightPaths {
public:
    static constexpr int32_t kOwnPaths = 5;
    tFlightPathStore();
    ~tFlightPathStore() override;

    std::array<std::unique_ptr<tShipFlightPath>, kOwnPaths> fOwn;
    std::array<tRelativeBlock, tAIDataSlots::kSlots> fRelative;
    std::unique_ptr<tRealitiveFlightPath> fFixedPoint;
};

class tFlightPathCache : public tRangeForecast {
public:
    static constexpr float kDefaultHorizon = 1.0f;

    tFlightPathCache(tEntityMgr& entities, tAIDataSlots& slots);
    ~tFlightPathCache() override = default;
    tFlightPathCache(const tFlightPathCache&) = delete;
    tFlightPathCache& operator=(const tFlightPathCache&) = delete;

    // The entity's path for the variant and manoeuvre (0 to 5), made when missing and
    // rebuilt when due; null when the entity has no AI record and create is not set, or
    // the manoeuvre is out of range, or no record can be had.
    tShipFlightPath* GetShipFlightPath(int32_t entity, uint32_t variant, uint32_t manoeuvre, bool create);
    // Rebuilds the entity's own paths now.
    void InvalidatePaths(int32_t entity);
    // Rebuilds the entity's own paths now and drops its relative paths, which are made
    // again on their next query (after the entity was placed elsewhere for a moment).
    void ForgetPaths(int32_t entity);
    float GetHorizon() const { return fHorizon; }
    float Horizon() const override { return fHorizon; }
    void SetHorizon(float horizon) { fHorizon = horizon; }
    // The surface distance between two entities.
    float Distance(int32_t a, int32_t b) const;

    // The relative path of a query, made or remade when due and rebuilt; null for an
    // empty query, a missing entity or a record that cannot be had.
    tRealitiveFlightPath* RelativePath(const tPathQuery& query);
    // The relative path of the observer towards the other entity for the variant and
    // manoeuvre as the AI last built it, or null when it keeps none. It only reads:
    // nothing is made, rebuilt or stamped, so that a reader outside the AI (the ships'
    // stacking, which is drawing) leaves the AI's records and its decisions as they were.
    const tRealitiveFlightPath* KeptRelativePath(int32_t own, int32_t other, uint32_t variant,
                                                 uint32_t manoeuvre) const;

    // The intercept queries. Times count seconds from now; a time at or past the horizon
    // answers 0, a forecast without a solution 1000.0. An observer that is the query's
    // other entity sees the pair from that side.
    // The bearing from one entity to another now, against from's heading (0 dead ahead).
    int32_t CurrentBearing(int32_t from, int32_t to) override;
    // The signed bearing (at most a half turn) and the range (less the radii) at t.
    int32_t BearingAt(float t, int32_t observer, const tPathQuery& query);
    float RangeAt(float t, const tPathQuery& query) override;
    // The centre distance at the end of the first closing phase from time (in and out).
    float ClosestApproach(const tPathQuery& query, float* time);
    // The smallest centre distance along the path and its time (first on ties).
    float MinimumRange(const tPathQuery& query, float* time, float* range);
    float FinalRange(const tPathQuery& query);
    bool OnCollisionCourse(float t, int32_t observer, const tPathQuery& query) override;
    float TimeUntilBearing(float t, int32_t angle, int32_t observer, const tPathQuery& query) override;
    float TimeUntilRange(float t, float range, const tPathQuery& query) override;
    // Whether a seeker of speed launched now from launcher catches the ship target, and
    // when.
    bool SeekerCatchTime(float speed, int32_t launcher, int32_t target, float t, float* time) override;

    // The entity's store (made with the record when create is set); null without one.
    tFlightPathStore* Store(int32_t entity, bool create);
    tEntityMgr& Entities() const { return fEntities; }
    // The frame's reading of the real-time clock, in microseconds.
    double FrameMicros() const;

private:
    // The target's bearing (unsigned) and range at t from a fixed point, as BearingAt and
    // RangeAt answer them; the last one asked is kept for the frame reading and game time
    // (seekers of several mounts ask the same of each moment in turn) until paths are
    // invalidated.
    void mSightFromPoint(int32_t target, const tVector3& point, float t, int32_t& bearing, double& range);

    struct tSight {
        double fReading = -1.0;
        double fGameSeconds = -1.0;
        uint32_t fGeneration = 0;
        float fHorizon = 0.0f;
        int32_t fTarget = -1;
        tVector3 fPoint{0.0f, 0.0f, 0.0f};
        float fTime = 0.0f;
        int32_t fBearing = 0;
        double fRange = 0.0;
    };

    tEntityMgr& fEntities;
    tAIDataSlots& fSlots;
    float fHorizon = kDefaultHorizon;
    // Counts the invalidations of paths, which make a kept sight stale.
    uint32_t fGeneration = 0;
    bool fSightKept = false;
    tSight fSight;
};

}  // namespace nAI
