#pragma once
// tEntityControlShip: a ship's helm. Each frame it copies the ship's motion, rolls the
// ship towards its bank and levels its pitch, watches the mission map under a ship
// driven here (dust clouds, the arena's edge), follows the first of its orders (turn to
// a heading, fly to a point, follow or intercept an entity) through Steer, which sets
// the ship's turn rate and bank, and sends the ship's position to the other machines
// every 6 s or so.
//
// Orders run on every machine from the ship's order messages; what only the driving
// machine decides (dust damage, warp-out at the edge, position reports) goes out as
// messages. Waypoint markers are drawn only where the ship is driven; their ids come
// from each machine's own block, so they are presentation (the world-state hash leaves
// them out).
//
// Angles are 13-bit engine angles (8192 units a turn).
#include "CORE/vxr3d/math/Vector3.h"
#include "entity/core/EntityControl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class tEntityShip;

// Degrees to angle units, truncated.
constexpr int32_t DegreesToAngleUnits(double degrees)
{
    return static_cast<int32_t>(degrees * 8192.0 / 360.0);
}

class tEntityControlShip : public tEntityControl {
public:
    enum tOrderKind : int32_t { kTurn = 0, kMoveTo = 1, kIntercept = 2, kFollow = 3, kPoint = 4 };
    enum tMode : int32_t { kModeTurnOrMove = 0, kModeFollow = 1, kModeIntercept = 2 };

    struct tOrder {
        int32_t fKind = kTurn;
        float fArriveRadius = 0.0f;
        tVector3 fPoint{0, 0, 0};
        uint16_t fHeading = 0;
        int32_t fMarkerID = -1;
        int32_t fTargetID = -1;
        bool fStarted = false;
        double fDelay = 0.0;
        double fElapsed = 0.0;
    };

    static constexpr int32_t DegreesToUnits(double degrees) { return DegreesToAngleUnits(degrees); }
    // The angle thresholds 10, 45, 90 and 180 degrees, in units.
    static constexpr std::array<int32_t, 4> kThresholds = {DegreesToAngleUnits(10.0), DegreesToAngleUnits(45.0),
                                                           DegreesToAngleUnits(90.0), DegreesToAngleUnits(180.0)};
    static constexpr int32_t kSizeClasses = 8;
    // Seconds an order waits before it starts, by size class and threshold bucket.
    static const std::array<std::array<float, 4>, kSizeClasses> kOrderDelays;
    // Script events.
    static constexpr uint32_t kEventLeftFollow = 4096;
    static constexpr uint32_t kEventReachedFollow = 2048;
    static constexpr uint32_t kEventNearPoint = 0x8;
    static constexpr uint32_t kEventNearPoint2 = 0x10;
    static constexpr uint32_t kEventOutside = 4;
    // Mission-map region kinds.
    static constexpr int32_t kRegionDust = 9;
    static constexpr int32_t kRegionDustCore = 10;
    static constexpr int32_t kRegionOutside = 19;

    explicit tEntityControlShip(tEntityShip* ship);
    ~tEntityControlShip() override;

    // The turn-rate factor of the speed table at index (0.0 outside 0 to 32).
    static float SpeedFactor(int32_t index);
    // The roll and pitch rate of a size class, in units per second (before a hard turn).
    static int32_t RollRateOf(int32_t sizeClass, bool fighterOrShuttle, int32_t classType);

    void Update() override;
    tEntityControlShip* AsShipHelm() final { return this; }
    int32_t GetMode() const { return fMode; }
    void SetModeCopy(int32_t value) { fModeCopy = value; }
    int32_t GetModeCopy() const { return fModeCopy; }
    tEntityShip* GetShip() const { return fShip; }
    void Refresh();
    void ApplyRollAndPitch();
    void CheckEnvironment();
    void CheckCollision();
    void SteerToPoint(const tVector3& point);
    void FollowWaypoint(tOrder& order);
    void FollowEntity(tOrder& order);
    void InterceptEntity(tOrder& order);
    // The turn rate for a speed (units per game second: the class's rate at the speed
    // times the game clock's turning-rate setting) and the speed-table factor used.
    float GetTurnRate(float speed, float& factor) const;
    void TurnToHeading(tOrder& order);
    // r: the relative heading (0 to 8191); direction 0 the short way, below 0 one way,
    // above 0 the other.
    void Steer(int32_t r, int32_t direction);

    void OrderTurn(int32_t heading, int32_t value);
    void OrderMoveTo(float x, float y, float z);
    void OrderPoint(float x, float y, float z);
    void OrderFollow(int32_t id);
    void OrderIntercept(int32_t id);
    void SetMode(int32_t mode);

    // The class 0 to 3 of the turn the order still needs from the ship's heading: the
    // turn the short way against the thresholds (10, 45, 90 degrees). A turn order's
    // heading, a point order's point, a follow or intercept order's target; 0 for a null
    // order or a target that is gone.
    int32_t GetTurnClass(const tOrder* order) const;
    // The class of the short-way turn of a relative heading (0 to 8191).
    static int32_t TurnClassOf(int32_t relative);

    uint16_t GetSteeringAngle();
    // The heading the helm steers for, absolute, without touching the held heading: the
    // flight model stops a turn on it.
    uint16_t GetTargetHeading() const;
    void GetOrderPoint(tVector3& out, bool& flag) const;
    int32_t GetOrderKind() const;

    // The active orders, first executing.
    const std::vector<tOrder*>& Orders() const { return fOrders; }
    size_t FreeOrderCount() const { return fFreeOrders.size(); }
    // How many of the orders are turns, as the helm keeps it.
    int32_t TurnOrderCount() const { return fTurnOrders; }
    int16_t GetBankTarget() const { return fBankTarget; }
    uint16_t GetHoldHeading() const { return fHoldHeading; }
    bool IsHardTurn() const { return fHardTurn; }
    void SetHardTurn(bool on) { fHardTurn = on; }
    // A flag the ship's panels set; the helm's steps do not read it.
    bool GetFlag() const { return fFlag; }
    void SetFlag(bool on) { fFlag = on; }
    // The helm order the player last gave on this machine (1 orbit, 2 hold), which the
    // helm panel shows; the helm's steps do not read it.
    int32_t GetOrderState() const { return fOrderState; }
    void SetOrderState(int32_t state) { fOrderState = state; }
    double GetNextCorrection() const { return fNextCorrection; }

private:
    tOrder* TakeNode();
    // The pair that keeps fTurnOrders: PushOrder is the one way into fOrders, Recycle
    // the one way out (the caller then takes the pointer off the list). An order's kind
    // is set before it goes in and never changes while it is listed.
    void PushOrder(tOrder* order);
    // Back to the free list; a waypoint's marker is destroyed.
    void Recycle(tOrder* order);
    void ReplaceOrders(tOrder* order);
    // Recycles the orders for which givesWay(order) holds and closes the gaps, in place.
    template <class tGivesWay>
    void RecycleOrdersIf(tGivesWay givesWay);
    void ClearOrders();
    void StepOrders(float dt);
    void CheckScriptSpheres();
    bool IsFinished(const tOrder& order);
    void RunOrder(tOrder& order);
    void AddMarker(const tOrder& order);
    float OrderDelay(int32_t relative) const;
    // Relative headings (0 to 8191) towards a point and a heading; both set the held
    // heading to the current yaw.
    int32_t RelativeTo(const tVector3& point);
    int32_t RelativeToHeading(uint16_t heading);
    bool TouchesShip(const tVector3& point, float radius);
    void DustDamage(int32_t density);
    void CorrectPosition();
    float FrameTime() const;

    tEntityShip* fShip;
    int32_t fMode = kModeTurnOrMove;
    int32_t fModeCopy = kModeTurnOrMove;
    double fNextCorrection = 0.0;
    tVector3 fVelocityA{0, 0, 0};
    tVector3 fVelocityB{0, 0, 0};
    tVector3 fPosition{0, 0, 0};
    tVector3 fLastPosition{0, 0, 0};
    uint16_t fHoldHeading = 0;
    uint16_t fRoll = 0;
    uint16_t fYaw = 0;
    uint16_t fPitch = 0;
    std::vector<tOrder*> fOrders;
    // How many of fOrders are turns (kTurn); kept by PushOrder and Recycle alone.
    int32_t fTurnOrders = 0;
    std::vector<tOrder*> fFreeOrders;
    tEntityControlShip* fOwner = nullptr;
    bool fHardTurn = false;
    bool fFlag = false;
    int32_t fOrderState = 0;
    int16_t fBankTarget = 0;
    double fNextDustDamage = 0.0;

    // The implementation's own: the nodes' storage, the region kind seen last frame and
    // the next time the dust warning may show.
    std::vector<std::unique_ptr<tOrder>> fNodes;
    int32_t fLastRegionKind = 0;
    double fNextDustWarning = 0.0;
};
