#pragma once
// tShipFiringSolution: which of a ship's weapons bear on which of ten bearing aspects
// around it, the range brackets each aspect knows from the weapons bearing there, and
// the damage a weapon deals at an aspect and bracket. Its records are made on the first
// query from the weapons the ship's set mounts; Refresh hands each record back to its
// weapon for the charge units and the damage of its brackets. A tSteady held over a pass
// of readings during which no weapon changes lets Of refill only the range tables whose
// filling draws the machine's judging generator (the thresholds of some weapons' expected
// damage), in mount order as a full refresh draws them: every answer and draw stays as
// it would be, without refilling every mount on every call. A table whose filling steps
// only the machine's generator is filled when it is read, from the generator's state at
// the refill, while the generator steps on at once as the filling would.
#include "ai/angles/Angles.h"
#include "ai/angles/PathQuery.h"
#include "ai/officers/FiringSolution.h"
#include "entity/ship/EntityShip.h"
#include "weapons/BaseWeapon.h"
#include "weapons/RangeBracketTable.h"

#include <array>
#include <cstdint>
#include <memory>

class tShipSystems;

namespace nAI {

class tArcTracker;

class tShipFiringSolution : public tShipCombatRecord, public tFiringSolution {
public:
    static constexpr int32_t kAspects = 10;
    static constexpr int32_t kMounts = 25;
    // The arc test's margin around each aspect limit.
    static constexpr int32_t kArcMargin = 2;
    static constexpr float kPlasmaReach = 320.0f;

    // What a mount's record holds.
    enum class tRecordKind : uint8_t { kNone, kRangeTable, kSeeker };
    // The seeker families: drones 0, plasma 1.
    static constexpr int32_t kDroneSeeker = 0;
    static constexpr int32_t kPlasmaSeeker = 1;

    struct tWeaponRecord {
        tBaseWeapon::tChargeTimes fUnits;
        int32_t fRangeKind = 0;  // 1 for a range-table record
        std::array<uint8_t, kAspects> fBears{};
    };
    struct tRangeRecord : tWeaponRecord {
        tRangeBracketTable fTable;
        // The table's own bracket for each bracket of each aspect's list (kNoBracket where
        // the mount does not bear or the list has no such bracket). Its ranges are fixed
        // once the records are made (a filling sets only the damage), so this is too.
        std::array<std::array<uint8_t, tRangeBracketTable::kCapacity>, kAspects> fOwn{};
        uint8_t fMount = 0;
        // Its last filling drew the judging generator.
        uint8_t fDraws = 0;
        // The steps of the machine's judging generator its last filling took, when that
        // generator alone moved (0: the filling is redone at once while steady).
        uint8_t fSteps = 0;
        // While steady, a refilling owed from the generator's state then: the generator
        // has gone on by the steps, and the table is filled when it is next read.
        uint8_t fOwed = 0;
        uint32_t fOwedState = 0;
        uint32_t fOwedCurrent = 0;
        // The steps at once, for the linear generator they were worked out on (its
        // multiplier, increment and mask): state' = (fJumpA * state + fJumpC) & mask.
        uint32_t fJumpA = 1;
        uint32_t fJumpC = 0;
        uint32_t fJumpMultiplier = 0;
        uint32_t fJumpIncrement = 0;
        uint32_t fJumpMask = 0;
        uint8_t fJumpSteps = 0;

        // Whether the steps at once were worked out for these steps of this generator.
        template <class tLinearGenerator>
        bool mJumpFits(const tLinearGenerator& generator) const
        {
            return fJumpSteps == fSteps && fJumpMultiplier == generator.fMultiplier &&
                   fJumpIncrement == generator.fIncrement && fJumpMask == generator.fMask;
        }
    };
    struct tSeekerRecord : tWeaponRecord {
        int32_t fSeekerKind = kDroneSeeker;
        int32_t fWeaponKind = 0;
        float fStrength = 0.0f;
        float fReach = 0.0f;
        float fLimit = 0.0f;
    };

    static constexpr float kNever = 1000.0f;
    static constexpr int32_t kNoEvent = 0;
    static constexpr int32_t kBracketChange = 2;
    static constexpr int32_t kAspectChange = 3;

    // One change along the tracked path, with the damage each mount's ready units deal
    // at the aspect and bracket it starts.
    struct tEvent {
        int32_t fKind = kNoEvent;
        float fTime = kNever;
        int32_t fAspect = -1;
        int32_t fBracket = -1;
        float fTotal = 0.0f;
        std::array<float, kMounts> fDamage{};
    };

    // ship may be null (a solution over a set alone); set is the system set, the ship's
    // own when null; forecasts answers the tracked paths (null: tracking finds nothing).
    tShipFiringSolution(tEntityShip* ship, tShipSystems* set, tRangeForecast* forecasts = nullptr);
    ~tShipFiringSolution() override;

    // The ship's solution, refreshed unless a tSteady holds it; null when its record is
    // the plain one.
    static tShipFiringSolution* Of(tEntityShip& ship);

    // While it stands (nested holds count), Of refills only the drawing range tables:
    // for a pass of readings, begun just after Of refreshed it, that changes no weapon.
    class tSteady {
    public:
        explicit tSteady(tShipFiringSolution& solution);
        ~tSteady();
        tSteady(const tSteady&) = delete;
        tSteady& operator=(const tSteady&) = delete;

    private:
        tShipFiringSolution& fSolution;
    };
    bool Steady() const { return fSteady != 0; }
    tShipFiringSolution(const tShipFiringSolution&) = delete;
    tShipFiringSolution& operator=(const tShipFiringSolution&) = delete;

    // The low and high limit of an aspect (13-bit angles); the aspect of a bearing.
    static const tAngleArc& AspectLimits(int32_t aspect);
    static int32_t AspectOfAngle(int32_t angle);
    // A drone rack's reach by its size byte, in the rules mode or not.
    static float DroneReach(uint8_t size, bool rulesMode);

    // Makes the records once; every query runs it first.
    void Build() const
    {
        if (fBuilt == 0)
            mBuild();
    }
    // Hands each record to its weapon again for its charge units and bracket damage.
    void Refresh() const;

    tEntityShip* GetShip() const override { return fShip; }
    uint8_t RangeBracket(int32_t aspect, float range) const override;
    float Damage(int32_t mount, const tBaseWeapon& weapon, const tEntityShip& target, int32_t aspect, uint8_t bracket,
                 float time) const override;
    // The damage of the mount's weapon against the aimed entity at the aspect, at the
    // bracket of that aspect's list for a range-table record, or by the seeker's flight
    // to the aimed entity by the time for a seeker record.
    float Damage(int32_t mount, int32_t aimID, int32_t aspect, uint8_t bracket, float time) const override;
    void Damages(const uint8_t* mounts, int32_t count, int32_t aimID, int32_t aspect, uint8_t bracket, float time,
                 float* out) const override;
    // A range-table record's damage at a bracket of the aspect's list.
    float Damage(int32_t mount, int32_t aspect, uint8_t bracket) const;
    // A seeker record's damage at the aspect for a flight value (the catch time): a
    // plasma warhead's strength at that fraction of its flight, a drone's strength while
    // the value stays below its limit; 0 for other records or aspects it does not bear on.
    float SeekerDamage(int32_t mount, int32_t aspect, float value) const override;

    // Starts following the plan's relative path as the observer sees it: the aspect and
    // bracket now and when each next changes.
    void StartTracking(int32_t observer, const tPathQuery& plan);
    // The next change along the path; false, the event untouched, when none is foreseen.
    // Without totals the event's damage is left 0, for a caller that reads only its time,
    // aspect and bracket.
    bool NextEvent(tEvent& event, bool totals = true);
    int32_t CurrentAspect() const { return fAspect; }
    uint8_t CurrentBracket() const { return fBracket; }
    uint8_t NextBracket() const { return fNextBracket; }
    float NextAspectTime() const { return fNextAspectTime; }
    float NextBracketTimeAt() const { return fNextBracketTime; }
    int32_t AimID() const { return fAimID; }

    tRecordKind KindOf(int32_t mount) const
    {
        Build();
        return InMounts(mount) ? fActive[static_cast<std::size_t>(mount)] : tRecordKind::kNone;
    }
    const tWeaponRecord* Record(int32_t mount) const;
    const tSeekerRecord* SeekerRecord(int32_t mount) const;
    const tRangeBracketTable& AspectBrackets(int32_t aspect) const;
    uint8_t UnitCount(int32_t mount) const;
    // Whether the unit of the mount is ready by the time.
    bool UnitReadyBy(int32_t mount, int32_t unit, float time) const;
    float UnitReadyTime(int32_t mount, int32_t unit) const override;
    // The upper range of a bracket of an aspect's list (0.0 outside it).
    float BracketRange(int32_t aspect, uint8_t bracket) const;
    // The mount's own bracket for a bracket of the aspect's list (kNoBracket for none).
    uint8_t WeaponBracket(int32_t mount, int32_t aspect, uint8_t bracket) const override;

private:
    const tWeaponRecord* mActive(int32_t mount) const;
    tBaseWeapon* mWeapon(int32_t mount) const;
    tShipSystems* mSet() const;
    void mBuild() const;
    void mBuildMount(int32_t mount, tBaseWeapon& weapon) const;
    // Fills the mount's range table, noting whether that drew the judging generator.
    void mFillRange(tRangeRecord& record, tBaseWeapon& weapon) const;
    // Refills the range tables whose last filling drew, in mount order: those whose
    // filling steps the machine's judging generator alone are owed, the generator stepped
    // on as their filling would; the others at once.
    void mRefillDrawing() const;
    // Fills an owed table from the generator's state it was owed at, the generator's
    // present state kept; every owed table once the last hold ends.
    void mSettle(int32_t mount) const
    {
        if (InMounts(mount) && fActive[static_cast<std::size_t>(mount)] == tRecordKind::kRangeTable &&
            fRangeRecord[static_cast<std::size_t>(mount)]->fOwed != 0)
            mSettleOwed(mount);
    }
    void mSettleOwed(int32_t mount) const;
    void mSettleAll() const;
    // Fills each range-table record's own brackets from the aspects' lists.
    void mMapBrackets() const;
    static bool InMounts(int32_t mount) { return mount >= 0 && mount < kMounts; }
    static bool InAspects(int32_t aspect) { return aspect >= 0 && aspect < kAspects; }
    // From the present time, aspect and bracket: the time until the bracket next
    // changes, and the bracket it changes to.
    float mNextBracketTime();
    uint8_t mBracketAt(float time, int32_t aspect);
    void mFillDamage(tEvent& event) const;
    // A range-table record's damage at the aspect for the upper range of the aspect's
    // bracket (null: the bracket lies outside the aspect's list).
    static float mRangeDamage(const tRangeRecord& record, int32_t aspect, uint8_t bracket);

    tEntityShip* fShip;
    tShipSystems* fSet;
    int32_t fSteady = 0;
    // Made on the first query, whatever asks.
    mutable uint8_t fBuilt = 0;
    mutable std::array<tRecordKind, kMounts> fActive{};
    mutable std::array<std::unique_ptr<tRangeRecord>, kMounts> fRangeRecord;
    mutable std::array<std::unique_ptr<tSeekerRecord>, kMounts> fSeekerRecord;
    mutable std::array<tRangeBracketTable, kAspects> fAspectBrackets;
    // A bit for each range-table mount whose last filling drew (its record's fDraws).
    mutable uint32_t fDrawing = 0;
    static_assert(kMounts <= 32);

    tRangeForecast* fForecasts;
    std::unique_ptr<tArcTracker> fTracker;
    int32_t fObserverID = -1;
    int32_t fAimID = -1;
    tPathQuery fPlan;
    float fTime = 0.0f;
    int32_t fAspect = -1;
    uint8_t fBracket = kNoBracket;
    uint8_t fNextBracket = kNoBracket;
    float fNextAspectTime = kNever;
    float fNextBracketTime = kNever;
};

}  // namespace nAI
