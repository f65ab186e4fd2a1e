/*
 * Steers one ship from a queue of orders: turn to a heading, fly through waypoints, intercept or
 * follow another entity. Update copies the ship's motion, sets the roll and pitch rates, then ages
 * the orders, retires finished ones at the front and runs the front order. A running order ends in
 * Steer, which sets the yaw rate and a bank target that the roll code reads on the next Update.
 * Angles are units of 8192 to the turn, and a relative heading is the yaw minus the wanted
 * heading. With no orders left the ship keeps the held heading.
 */
#include "entity/ship/EntityControlShip.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/SearchSphere.h"
#include "entity/props/WayPntMarker.h"
#include "entity/ship/EntityShip.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "values/MinMaxFloat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMoveRadius = 10.0f;
constexpr float kPointRadius = 5.0f;
constexpr float kSecondSphereRadius = 20.0f;
constexpr float kFollowReach = 20.0f;
constexpr float kFollowSlowSpeed = 10.0f;
constexpr double kFollowSlowDelay = 250.0;
constexpr int32_t kWaypointDeadBand = 22;
constexpr int32_t kHalfTurn = 4096;

class tEntityControlShip_Creator final : public tControlMgr::tEntityControlCreator {
public:
    tEntityControl* Create(tEntity* entity) override
    {
        tEntityShip* ship = tEntityShip::Of(entity);
        return ship != nullptr ? new tEntityControlShip(ship) : nullptr;
    }
    const char* GetName() const override { return "ship"; }
};

tEntityControlShip_Creator gShipControlCreator;

uint16_t Mask(int32_t angle)
{
    return static_cast<uint16_t>(angle & kAngleMask);
}

// The size of a relative heading's turn the short way.
int32_t TurnSize(int32_t relative)
{
    // A relative heading of 7000 is 1192 units the other way round; exactly half a turn stays
    // 4096.
    return relative > kHalfTurn ? kAngleTurn - relative : relative;
}

// The relative heading (0 to 8191) from yaw towards a point.
int32_t RelativeFrom(uint16_t yaw, const tVector3& from, const tVector3& point)
{
    tVector3 d = point - from;
    d.mNormalize();
    // The whole turn added first keeps the difference from going negative. Yaw 100 and a bearing
    // of 300 give 7992, which is 200 units to go with the yaw rising.
    return (yaw + kAngleTurn - (Angle16FromXY(d.fX, d.fY) & kAngleMask)) & kAngleMask;
}

}  // namespace

// Every entry is zero, so OrderDelay answers 0 for each size and turn class, and a turn starts in
// the first step with a frame time above zero.
const std::array<std::array<float, 4>, tEntityControlShip::kSizeClasses> tEntityControlShip::kOrderDelays{};

// Indexes 0 to 8 read the table, 9 to 32 give full turning, and an index outside 0 to 32 gives 0,
// which stops the turn altogether.
float tEntityControlShip::SpeedFactor(int32_t index)
{
    static constexpr std::array<float, 9> kLow = {0.2f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    if (index < 0 || index > 32)
        return 0.0f;
    return index < static_cast<int32_t>(kLow.size()) ? kLow[static_cast<size_t>(index)] : 1.0f;
}

int32_t tEntityControlShip::RollRateOf(int32_t sizeClass, bool fighterOrShuttle, int32_t classType)
{
    double degrees = 120.0;
    switch (sizeClass) {
    case 1:
        degrees = fighterOrShuttle ? 400.0 : classType == 1 ? 360.0 : 320.0;
        break;
    case 2:
        degrees = 280.0;
        break;
    case 3:
        degrees = 240.0;
        break;
    case 4:
        degrees = 200.0;
        break;
    case 5:
        degrees = 160.0;
        break;
    default:
        break;
    }
    return static_cast<int16_t>(DegreesToUnits(degrees));
}

// Holding the present yaw from the start keeps a ship without orders from turning towards some
// other heading in its first Update. A null ship is accepted here and skipped by Update; the other
// methods use the pointer unchecked.
tEntityControlShip::tEntityControlShip(tEntityShip* ship) : fShip(ship)
{
    if (fShip != nullptr) {
        fRoll = fShip->GetRotX();
        fYaw = fShip->GetRotY();
        fPitch = fShip->GetRotZ();
        fHoldHeading = fYaw;
    }
}

tEntityControlShip::~tEntityControlShip() = default;

// A negative step, or one of a quarter second or longer, counts as no time at all, so a long pause
// does not age the orders.
float tEntityControlShip::FrameTime() const
{
    const float dt = fShip->Manager().FrameStep();
    return dt < 0.0f || dt >= 0.25f ? 0.0f : dt;
}

void tEntityControlShip::Update()
{
    if (fShip == nullptr)
        return;
    // The copies must be fresh before anything else runs: the roll, the relative headings and the
    // steering work from these fields, not from the ship.
    Refresh();
    ApplyRollAndPitch();
    CheckEnvironment();
    StepOrders(FrameTime());
    CorrectPosition();
}

void tEntityControlShip::Refresh()
{
    fVelocityA = fShip->GetVelocity();
    fVelocityB = fShip->GetPrevVelocity();
    fPosition = fShip->GetPosition();
    fLastPosition = fShip->fLastPos;
    fRoll = fShip->GetRotX();
    fYaw = fShip->GetRotY();
    fPitch = fShip->GetRotZ();
}

// Brings the roll to the bank target and the pitch back to 0, each the short way round. With a
// target of 100, a roll of 400 gives e = 300 and a negative rate, while a roll of 0 gives e = 8092
// and a positive one. The target is the one Steer left in the previous Update.
void tEntityControlShip::ApplyRollAndPitch()
{
    const float dt = FrameTime();
    int32_t rate = RollRateOf(fShip->GetSizeClass(), fShip->IsFighterOrShuttle(), fShip->GetClassTypeOfShip());
    if (fHardTurn)
        rate *= 2;
    const float r = static_cast<float>(rate);
    const float s = r * dt;
    // At its target the rate stops: a rate left running would carry the angle off it
    // again every other frame.
    const int32_t e = (fRoll - fBankTarget) & kAngleMask;
    if (e == 0)
        fShip->SetRollRate(0.0f);
    else if (e <= kHalfTurn - 1)
        fShip->SetRollRate(static_cast<float>(e) >= s ? -r : -static_cast<float>(e));
    else
        fShip->SetRollRate(static_cast<float>(e) >= s ? r : static_cast<float>(e));
    const auto p = static_cast<int16_t>(fPitch);
    if (p == 0)
        fShip->SetPitchRate(0.0f);
    else if (p < kHalfTurn)
        fShip->SetPitchRate(static_cast<float>(p) >= s ? -r : -static_cast<float>(p));
    else
        fShip->SetPitchRate(static_cast<float>(p) >= s ? r : static_cast<float>(p));
}

void tEntityControlShip::CheckCollision()
{
    fShip->Manager().CheckCollision(fShip->fID);
}

// ---- orders ----

tEntityControlShip::tOrder* tEntityControlShip::TakeNode()
{
    fOwner = this;
    // fNodes owns each node for the life of the control, while fOrders and fFreeOrders hold plain
    // pointers. A reused node is reset here, since Recycle leaves its old contents in place.
    if (!fFreeOrders.empty()) {
        tOrder* node = fFreeOrders.back();
        fFreeOrders.pop_back();
        *node = tOrder{};
        return node;
    }
    fNodes.push_back(std::make_unique<tOrder>());
    return fNodes.back().get();
}

// The kind must be set before the push and stay unchanged while queued, or fTurnOrders no longer
// matches the turns in the queue.
void tEntityControlShip::PushOrder(tOrder* order)
{
    if (order->fKind == kTurn)
        ++fTurnOrders;
    fOrders.push_back(order);
}

// Returns a node to the free list and removes a waypoint's marker with it. It does not touch
// fOrders, so the caller must take the pointer out of the queue before TakeNode can hand the node
// out again.
void tEntityControlShip::Recycle(tOrder* order)
{
    if (order->fKind == kTurn)
        --fTurnOrders;
    if (order->fKind == kMoveTo)
        if (tEntity* marker = fShip->Manager().GetEntity(order->fMarkerID))
            marker->Destroy();
    fFreeOrders.push_back(order);
}

template <class tGivesWay>
void tEntityControlShip::RecycleOrdersIf(tGivesWay givesWay)
{
    // In place and in order: the orders that give way are recycled first to last, the
    // others keep their order.
    size_t kept = 0;
    // kept never passes i, so an entry is written only where it has already been read.
    for (size_t i = 0; i < fOrders.size(); ++i) {
        tOrder* order = fOrders[i];
        if (givesWay(static_cast<const tOrder&>(*order)))
            Recycle(order);
        else
            fOrders[kept++] = order;
    }
    fOrders.resize(kept);
}

void tEntityControlShip::ClearOrders()
{
    for (tOrder* order : fOrders)
        Recycle(order);
    fOrders.clear();
}

// The new order must come from TakeNode and not be queued yet; otherwise ClearOrders would put it
// on the free list while it is still in use.
void tEntityControlShip::ReplaceOrders(tOrder* order)
{
    ClearOrders();
    PushOrder(order);
}

// Finds the first threshold the size of the turn does not exceed. A size equal to a threshold
// stays in the lower class, and the last class takes whatever is larger than the thresholds before
// it.
int32_t tEntityControlShip::TurnClassOf(int32_t relative)
{
    const int32_t magnitude = TurnSize(relative & kAngleMask);
    size_t bucket = 0;
    while (bucket + 1 < kThresholds.size() && magnitude > kThresholds[bucket])
        ++bucket;
    return static_cast<int32_t>(bucket);
}

// Reads yaw and position from the ship rather than from the copies, so the answer also holds
// between two Updates. No order, or a target that is gone, gives class 0.
int32_t tEntityControlShip::GetTurnClass(const tOrder* order) const
{
    if (order == nullptr)
        return 0;
    const uint16_t yaw = fShip->GetRotY();
    switch (order->fKind) {
    case kTurn:
        return TurnClassOf(kAngleTurn - order->fHeading + yaw);
    case kMoveTo:
    case kPoint:
        return TurnClassOf(RelativeFrom(yaw, fShip->GetPosition(), order->fPoint));
    default:
        break;
    }
    const tEntity* target = fShip->Manager().GetEntity(order->fTargetID);
    return target != nullptr ? TurnClassOf(RelativeFrom(yaw, fShip->GetPosition(), target->GetPosition())) : 0;
}

float tEntityControlShip::OrderDelay(int32_t relative) const
{
    const int32_t sizeClass = std::clamp(fShip->GetSizeClass(), 0, kSizeClasses - 1);
    return kOrderDelays[static_cast<size_t>(sizeClass)][static_cast<size_t>(TurnClassOf(relative))];
}

// Must run before the order queue changes: leaving follow mode tells the script the id of the
// followed entity, which is read from the front order. A new follow order given while following
// also reports the old one as left.
void tEntityControlShip::SetMode(int32_t mode)
{
    if (fMode == kModeFollow && !fOrders.empty())
        fShip->NotifyScript(kEventLeftFollow, fOrders.front()->fTargetID, 0, 0, 0);
    fMode = mode;
    fModeCopy = mode;
}

// A heading of -1 makes no new turn: it drops the orders that are not turns and keeps the turns.
// Other headings are wrapped into one turn and replace the whole queue.
void tEntityControlShip::OrderTurn(int32_t heading, int32_t value)
{
    SetMode(kModeTurnOrMove);
    if (heading == -1) {
        RecycleOrdersIf([](const tOrder& order) { return order.fKind != kTurn; });
        return;
    }
    tOrder* node = TakeNode();
    node->fKind = kTurn;
    node->fHeading = Mask(heading);
    // For a turn this field holds no entity id. TurnToHeading hands it to Steer as the direction:
    // negative lowers the yaw, positive raises it, and 0 takes the short way.
    node->fTargetID = value;
    node->fDelay = OrderDelay((8192 - node->fHeading + fShip->GetRotY()) & kAngleMask);
    ReplaceOrders(node);
}

void tEntityControlShip::OrderMoveTo(float x, float y, float z)
{
    SetMode(kModeTurnOrMove);
    tOrder* node = TakeNode();
    node->fKind = kMoveTo;
    node->fArriveRadius = kMoveRadius;
    node->fPoint = {x, y, z};
    node->fMarkerID = fShip->Manager().NextFreeDrawnID();
    if (!fOrders.empty() && fOrders.front()->fKind == kMoveTo) {
        // A chain: its unstarted turns give way, their waiting time passing on when they
        // lie on the same side of the quarter turn as the new leg. Without a turn in the
        // chain (a chain of waypoints) there is nothing to search for or to compare.
        if (fTurnOrders > 0) {
            const uint16_t yaw = fShip->GetRotY();
            const bool legWide = TurnSize(RelativeFrom(yaw, fShip->GetPosition(), node->fPoint)) > kThresholds[2];
            // The new leg is not queued yet, so this pass cannot recycle it. If several turns
            // match, the time of the last one is kept.
            RecycleOrdersIf([&](const tOrder& order) {
                if (order.fKind != kTurn || order.fStarted)
                    return false;
                if ((TurnSize((kAngleTurn - order.fHeading + yaw) & kAngleMask) > kThresholds[2]) == legWide)
                    node->fElapsed = order.fElapsed;
                return true;
            });
        }
        // Appending lets the waypoints be flown in the order given; with anything else at the
        // front, the new waypoint replaces the queue.
        PushOrder(node);
    } else {
        ReplaceOrders(node);
    }
    AddMarker(*node);
}

void tEntityControlShip::AddMarker(const tOrder& order)
{
    tEntityMgr& manager = fShip->Manager();
    // A negative id means none was free. The waypoint is still flown, only without a marker.
    if (order.fMarkerID < 0)
        return;
    auto* marker = new tEntityWayPntMarker(manager);
    marker->fID = order.fMarkerID;
    marker->SetPosition(order.fPoint);
    // The marker exists on each machine that runs the order but is drawn only where the ship is
    // controlled.
    if (!manager.IsControlledLocally(fShip->fID))
        marker->RemoveProperty(kPropertyDrawn);
    // A marker the manager refuses was not taken over, so it has to be deleted here.
    if (!manager.AddEntity(marker))
        delete marker;
}

void tEntityControlShip::OrderPoint(float x, float y, float z)
{
    tOrder* node = TakeNode();
    node->fKind = kPoint;
    node->fArriveRadius = kPointRadius;
    node->fPoint = {x, y, z};
    ReplaceOrders(node);
}

void tEntityControlShip::OrderFollow(int32_t id)
{
    SetMode(kModeFollow);
    tOrder* node = TakeNode();
    node->fKind = kFollow;
    node->fTargetID = id;
    ReplaceOrders(node);
}

void tEntityControlShip::OrderIntercept(int32_t id)
{
    SetMode(kModeIntercept);
    tOrder* node = TakeNode();
    node->fKind = kIntercept;
    node->fTargetID = id;
    ReplaceOrders(node);
}

// The steps depend on their order: ageing decides which orders start, a starting order clears out
// others, finished ones leave the front, and only then is the front order run. An order waiting
// behind the front ages too.
void tEntityControlShip::StepOrders(float dt)
{
    for (tOrder* order : fOrders)
        order->fElapsed += dt;
    for (size_t i = 0; i < fOrders.size(); ++i) {
        tOrder* order = fOrders[i];
        if (order->fStarted || !(order->fElapsed > order->fDelay))
            continue;
        order->fStarted = true;
        order->fDelay = 0.0;
        // Every other order gives way, but waypoints keep each other.
        RecycleOrdersIf([order](const tOrder& other) {
            return &other != order && !(other.fKind == kMoveTo && order->fKind == kMoveTo);
        });
        // Recycling has closed up the queue, so the index is looked up again. If a turn at index 1
        // starts and drops the order at 0, it now sits at 0 and the loop goes on at 1. The search
        // succeeds because the predicate spares the order itself.
        i = static_cast<size_t>(std::find(fOrders.begin(), fOrders.end(), order) - fOrders.begin());
    }
    CheckScriptSpheres();
    // Several orders can end in one step, for instance two waypoints the ship touches together. An
    // order that has not started yet is also retired if it is already fulfilled.
    while (!fOrders.empty() && IsFinished(*fOrders.front())) {
        Recycle(fOrders.front());
        fOrders.erase(fOrders.begin());
    }
    if (fOrders.empty()) {
        // Steer must run even on the held heading, because a relative heading of 0 is what stops
        // the yaw rate left by the last order and levels the bank.
        Steer((8192 - fHoldHeading + fYaw) & kAngleMask, 0);
        return;
    }
    // While the front order still waits for its delay nothing steers, so the yaw rate and the bank
    // target stay as last set.
    if (fOrders.front()->fStarted)
        RunOrder(*fOrders.front());
}

// The probe is a local sphere that never joins the manager, so it needs no id and is gone on
// return.
bool tEntityControlShip::TouchesShip(const tVector3& point, float radius)
{
    tTestEntity probe;
    probe.SetRadius(radius);
    probe.SetPosition(point);
    return fShip->Manager().Collide(&probe, fShip, true);
}

void tEntityControlShip::CheckScriptSpheres()
{
    const uint32_t notify = fShip->GetScriptNotify();
    if ((notify & kEventNearPoint) != 0) {
        const float range = std::round(fShip->GetScriptRange());
        const bool touch = TouchesShip(fShip->GetScriptPoint(), range);
        // The sign of the range picks the condition: 30 notifies with 1 while the ship touches the
        // sphere, -30 notifies with 0 while it does not.
        if ((range >= 0.0f && touch) || (range < 0.0f && !touch))
            fShip->NotifyScript(kEventNearPoint, touch ? 1 : 0, 0, 0, 0);
    }
    if ((notify & kEventNearPoint2) != 0 && TouchesShip(fShip->GetScriptPoint2(), kSecondSphereRadius))
        fShip->NotifyScript(kEventNearPoint2, 1, 0, 0, 0);
}

// Not a pure test: for a turn it also moves the held heading to the present yaw, so a completed
// turn is held rather than undone by the empty-queue steering. Intercept and follow end only when
// their target no longer exists.
bool tEntityControlShip::IsFinished(const tOrder& order)
{
    switch (order.fKind) {
    case kTurn:
        // The held heading becomes the one reached.
        return RelativeToHeading(order.fHeading) == 0;
    case kMoveTo:
        return TouchesShip(order.fPoint, order.fArriveRadius);
    case kIntercept:
    case kFollow:
        return fShip->Manager().GetEntity(order.fTargetID) == nullptr;
    default:
        return true;
    }
}

void tEntityControlShip::RunOrder(tOrder& order)
{
    switch (order.fKind) {
    case kTurn:
        TurnToHeading(order);
        break;
    case kMoveTo:
        FollowWaypoint(order);
        break;
    case kIntercept:
        InterceptEntity(order);
        break;
    case kFollow:
        FollowEntity(order);
        break;
    default:
        break;
    }
}

// Sets the held heading to the present yaw as a side effect, so that when the order ends the ship
// flies on as it points instead of turning back to an older heading.
int32_t tEntityControlShip::RelativeTo(const tVector3& point)
{
    fHoldHeading = fYaw;
    return RelativeFrom(fYaw, fPosition, point);
}

int32_t tEntityControlShip::RelativeToHeading(uint16_t heading)
{
    fHoldHeading = fYaw;
    return (8192 - heading + fYaw) & kAngleMask;
}

void tEntityControlShip::TurnToHeading(tOrder& order)
{
    Steer((8192 - order.fHeading + fYaw) & kAngleMask, order.fTargetID);
}

void tEntityControlShip::FollowWaypoint(tOrder& order)
{
    int32_t r = RelativeTo(order.fPoint);
    // A relative heading of 0 to 22 units, just under one degree, counts as on course.
    if (r <= kWaypointDeadBand)
        r = 0;
    Steer(r, 0);
}

void tEntityControlShip::SteerToPoint(const tVector3& point)
{
    Steer(RelativeTo(point), 0);
}

void tEntityControlShip::InterceptEntity(tOrder& order)
{
    const tEntity* target = fShip->Manager().GetEntity(order.fTargetID);
    if (target == nullptr) {
        OrderTurn(fHoldHeading, 0);
        return;
    }
    tVector3 d = target->GetPosition() - fPosition;
    d.mNormalize();
    const int32_t g = Angle16FromXY(d.fX, d.fY) & kAngleMask;
    // Kept in the order because GetSteeringAngle and GetTargetHeading answer from it. The aim is
    // the target's present position, without any lead.
    order.fHeading = static_cast<uint16_t>(g);
    fHoldHeading = fYaw;
    Steer((8192 - g + fYaw) & kAngleMask, 0);
}

void tEntityControlShip::FollowEntity(tOrder& order)
{
    tEntityMgr& manager = fShip->Manager();
    const tEntity* target = manager.GetEntity(order.fTargetID);
    if (target == nullptr) {
        OrderTurn(fHoldHeading, 0);
        return;
    }
    static const float kCos = static_cast<float>(std::cos(-M_PI / 4.0));
    static const float kSin = static_cast<float>(std::sin(-M_PI / 4.0));
    // The aim is a point beside the target: the line from target to ship, cut to 2.5 radii plus 5
    // and turned by -45 degrees in the XY plane. For a radius of 10 and a ship due +X, the offset
    // (30, 0) becomes about (21.2, -21.2). It is worked out anew each step, so it shifts as either
    // of them moves.
    tVector3 away = fPosition - target->GetPosition();
    away.mNormalize();
    const float reach = target->GetRadius() * 2.5f + 5.0f;
    const tVector3 o = away * reach;
    const tVector3 turned{o.fX * kCos - o.fY * kSin, o.fX * kSin + o.fY * kCos, o.fZ};
    const tVector3 aim = target->GetPosition() + turned;
    const float distance = (aim - fPosition).mLength();
    if (distance <= turned.mLength())
        fShip->NotifyScript(kEventReachedFollow, order.fTargetID, 0, 0, 0);
    const tMinMaxFloat* speed = fShip->GetSpeedValue();
    // Only the ship flown by this machine's player is slowed here, so the controls of other ships
    // queue no speed message.
    if (distance <= kFollowReach && speed != nullptr && speed->Get() >= kFollowSlowSpeed && fShip->fID >= 0 &&
        manager.GetPlayerShipID() == fShip->fID)
        if (tNetMsgQueue* net = manager.Services().fNet) {
            tNetMsg_kAdjustSpeed body;
            body.fSpeed = kFollowSlowSpeed;
            net->QueueMsg(body, tNetMsgId::kAdjustSpeedAbs, fShip->fID, kFollowSlowDelay);
        }
    tVector3 d = aim - fPosition;
    d.mNormalize();
    const int32_t g = Angle16FromXY(d.fX, d.fY) & kAngleMask;
    order.fHeading = static_cast<uint16_t>(g);
    fHoldHeading = fYaw;
    Steer((8192 - g + fYaw) & kAngleMask, 0);
}

// The table index is the speed divided by ten times the move cost: speed 45 at cost 1 reads 4.5,
// index 4, factor 0.5. A hard turn ignores the table and takes 3.5 times the full rate.
float tEntityControlShip::GetTurnRate(float speed, float& factor) const
{
    const float base = fShip->GetMaxSpeedYaw();
    float m = fShip->GetMovementRatio();
    // Avoids a division by zero for a ship without a move cost.
    if (m == 0.0f)
        m = 1.0f;
    // The speed passed is the flown one (thrust ÷ move cost), so a ship of a move cost
    // below 1 reads past the table's end at speed: it turns as at the last entry there
    // (were it 0, such a ship could not turn while flying fast).
    const float reading = speed / (10.0f * m);
    // The limits are applied before the cast because converting a float outside the integer's
    // range is undefined. The negated comparison also sends a NaN to -1, which gives no turning.
    const int32_t index = !(reading > -1.0f) ? -1 : reading >= 32.0f ? 32 : static_cast<int32_t>(reading);
    factor = index < 0 ? 0.0f : fHardTurn ? 1.0f : SpeedFactor(index);
    const float degrees = base * factor * fShip->Manager().TurnRate();
    float rate = static_cast<float>(DegreesToUnits(degrees));
    if (fHardTurn) {
        rate *= 3.5f;
        factor *= 5.0f;
    }
    return rate;
}

// Turns a relative heading r (0 to 8191) into a yaw rate and a bank target. With r = 0 or no turn
// rate, both become 0 and the ship flies straight and level.
void tEntityControlShip::Steer(int32_t r, int32_t direction)
{
    const int32_t c = fShip->GetSizeClass();
    const int32_t a1 = DegreesToUnits(c == 1 || c == 2 ? 20.0 : c == 3 ? 15.0 : 10.0);
    // k scales the 20-degree bank by speed and size. At size class 4 and speed 155 it is 0.5, a
    // bank of 10 degrees, or 15 in a hard turn.
    float k = fShip->GetSpeed() / 310.0f;
    switch (c) {
    case 1:
        k *= fShip->IsFighterOrShuttle() ? 6.5f : fShip->GetClassTypeOfShip() == 1 ? 4.5f : 1.5f;
        break;
    case 2:
        k *= 1.4f;
        break;
    case 3:
        k *= 1.2f;
        break;
    case 4:
        break;
    case 5:
        k *= 0.8f;
        break;
    default:
        k *= 0.6f;
        break;
    }
    if (fHardTurn)
        k *= 1.5f;
    float factor = 0.0f;
    const float t = GetTurnRate(fShip->GetSpeed(), factor);
    fBankTarget = 0;
    float rate = 0.0f;
    if (r != 0 && t != 0.0f) {
        const bool oneWay = (r <= kHalfTurn && direction == 0) || direction < 0;
        // The distance left in the chosen direction, not always the shorter one. With r = 500,
        // direction 0 lowers the yaw by 500, while direction 1 raises it by 7692, and the slowing
        // below waits until that way is nearly done.
        const int32_t magnitude = oneWay ? r : kAngleTurn - r;
        const float bank = static_cast<float>(DegreesToUnits(20.0)) * k;
        rate = oneWay ? -t : t;
        fBankTarget = static_cast<int16_t>(oneWay ? bank : -bank);
        // Close to the heading the ship levels out and slows: to 75 percent of the rate inside a1,
        // and to about 56 percent inside 7 degrees.
        if (magnitude < a1) {
            rate *= 0.75f;
            if (magnitude < DegreesToUnits(7.0))
                rate *= 0.75f;
            const auto least = static_cast<float>(DegreesToUnits(10.0));
            // A floor of 10 degrees a second keeps the last part of the turn from crawling. It can
            // lift the rate above what GetTurnRate allowed a slow turner.
            if (std::fabs(rate) < least)
                rate = rate < 0.0f ? -least : least;
            fBankTarget = 0;
        }
    }
    fShip->SetYawRate(rate);
}

// ---- what the flight model and callers ask ----

uint16_t tEntityControlShip::GetSteeringAngle()
{
    // The answer's meaning depends on the order: a turn, intercept or follow gives its stored
    // heading, a waypoint the angle relative to the present yaw. The relative cases also reset the
    // held heading, so this call is not free of effects.
    if (fOrders.empty())
        return fHoldHeading;
    const tOrder& order = *fOrders.front();
    switch (order.fKind) {
    case kTurn:
    case kIntercept:
    case kFollow:
        return order.fHeading;
    case kMoveTo:
        return static_cast<uint16_t>(RelativeTo(order.fPoint));
    default:
        return static_cast<uint16_t>(RelativeToHeading(order.fHeading));
    }
}

// Answers an absolute heading for each kind of order and changes nothing, unlike GetSteeringAngle.
// For an intercept or follow it is the heading stored when the order last ran.
uint16_t tEntityControlShip::GetTargetHeading() const
{
    if (fOrders.empty())
        return fHoldHeading;
    const tOrder& order = *fOrders.front();
    if (order.fKind != kMoveTo && order.fKind != kPoint)
        return order.fHeading;
    tVector3 d = order.fPoint - fShip->GetPosition();
    d.mNormalize();
    return Mask(Angle16FromXY(d.fX, d.fY));
}

void tEntityControlShip::GetOrderPoint(tVector3& out, bool& flag) const
{
    if (fOrders.empty()) {
        out = {0, 0, 0};
        flag = false;
        return;
    }
    // The flag says only that an order exists. A turn, intercept or follow never sets its point,
    // so the value is then the node's default.
    out = fOrders.front()->fPoint;
    flag = true;
}

int32_t tEntityControlShip::GetOrderKind() const
{
    return fOrders.empty() ? -1 : fOrders.front()->fKind;
}
