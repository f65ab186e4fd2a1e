#pragma once
// The transporters: each working box is one transporter that beams once, then
// recharges for a turn. Marines, hit-and-run raids and items go to or from the ship's
// target, and transporter bombs to a point in space. The system decides and books; every
// transport goes out as a transport message (id 35) to the own ship, a bomb as a
// lay-mine message (id 22). The hold keeps one entry per item kind aboard.
#include "CORE/vxr3d/math/Vector3.h"
#include "common/DataStore/TransporterHoldItem.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/set/GuardedCount.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "values/MinMaxFloat.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class tShieldGroup;
class tShieldSystem;
class tShipServices;
class tShipSystems;
struct tSystemDescriptor;

class tTransporterSystem final : public tRepairableShipSystem {
public:
    static constexpr int32_t kTransporterCount = 25;
    // States of a transporter.
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kReady = 1;
    static constexpr int32_t kRecharging = 2;
    static constexpr int32_t kDestroyed = 3;
    // Missions.
    static constexpr int32_t kMarines = 2;
    static constexpr int32_t kHitAndRun = 3;
    static constexpr int32_t kTakeItem = 5;
    static constexpr int32_t kGiveItem = 6;
    static constexpr int32_t kItemKinds = 29;
    static constexpr int32_t kTakeMark = 128;
    static constexpr int32_t kSpareParts = 2;
    static constexpr int32_t kCaptainItem = 3;
    // Kinds of the transport message: 0 marines, 1 and 2 raids, 3 an item to be given
    // on receipt, 4 a beam only (the item has moved already).
    static constexpr int32_t kSendMarines = 0;
    static constexpr int32_t kSendRaidOnWeapon = 1;
    static constexpr int32_t kSendRaidOnSystem = 2;
    static constexpr int32_t kSendItem = 3;
    static constexpr int32_t kSendBeamOnly = 4;
    static constexpr int32_t kSoundRefused = 351;
    static constexpr float kRange = 59.999f;
    static constexpr uint32_t kScriptItemMoved = 0x10000;

    // Takes one transporter bomb from the weapons officer's stock: false when none is left.
    using tBombSupply = std::function<bool()>;

    tTransporterSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                       int32_t count);
    ~tTransporterSystem() override = default;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    void Update(float step) override;
    float GetHoldingCost() override;
    float PayHolding(float amount, float step) override;

    // Carries out the mission against the target; true on success.
    bool Transport();
    void LayBomb(const tVector3& point);
    bool CanTransport();
    bool IsBombReady() const { return fBombReady; }
    bool IsInTransporterRange(int32_t a, int32_t b) const;
    int32_t UseTransporters(int32_t n);
    bool AnyTransporterReady() const;
    int32_t CountReadyTransporters() const;
    // 0 and null outside 0 .. 24.
    int32_t GetTransporterStatus(int32_t i) const;
    const tMinMaxFloat* GetTransporterTimer(int32_t i) const;
    // The same, for the panels that watch it.
    tMinMaxFloat* GetTransporterTimer(int32_t i);

    void SetTransportTarget(int32_t id) { fTransportTargetID = id; }
    int32_t GetTransportTarget() const { return fTransportTargetID; }
    void SetTransporterMission(int32_t type) { fTransporterMissionType = type; }
    int32_t GetTransporterMission() const { return fTransporterMissionType; }
    void SetHitAndRunTarget(bool isWeapon, int32_t index);
    bool IsHitAndRunTargetWeapon() const { return fHitAndRunTargetIsWeapon; }
    int32_t GetHitAndRunTarget() const { return fHitAndRunTarget; }
    void SetNumberOfMen(int32_t n) { fNumberOfMen.Set(n); }
    int32_t GetNumberOfMen() const { return fNumberOfMen.Get(); }
    void SetTransporterItem(int32_t kind) { fTransporterItem = kind; }
    int32_t GetTransporterItem() const { return fTransporterItem; }
    float GetBombCooldown() const { return fBombCooldown; }
    void SetBombSupply(tBombSupply supply) { fBombSupply = std::move(supply); }

    bool HasItem(int32_t kind) const;
    int32_t GetItemCount(int32_t kind) const;
    void AddItem(int32_t kind, int32_t n);
    bool RemoveItem(int32_t kind, int32_t n);
    void SetItemCount(int32_t kind, int32_t n);
    const std::vector<tTransporterHoldItem>& GetHold() const { return fHold; }

    // -1: a's shield facing b is up; 1: only b's shield facing a is up (out: that
    // shield); 0: nothing blocks, or b has no shield group.
    int32_t CheckTransportShields(int32_t a, int32_t b, tShieldSystem** out);

private:
    tShieldGroup* ShieldGroupOf(int32_t id) const;
    bool IsErratic() const;
    void Warn(int32_t variant);
    bool Marines(int32_t target, int32_t ready);
    bool Raid(int32_t target);
    bool TakeItem(int32_t target);
    bool GiveItem(int32_t target);
    bool GiveItemDirect(int32_t target);
    bool GiveItemByMessage(int32_t target);
    // The shield test for a take or a local give: a friendly target lowers its own
    // shield. The own shield that faces the target comes back in out.
    int32_t FriendlyShields(int32_t target, tShieldSystem** out);
    // The shield test (friendly: with the lowering) and the range; on success the own
    // facing shield that is up drops.
    bool OpenPath(int32_t target, bool friendly);
    // One item from the giver's hold to the receiver's; spare parts pass as an emergency
    // repair between the engineering officers. False: the giver has none to give.
    static bool MoveOneItem(int32_t item, tShipSystems& from, tShipSystems& to);
    // The target's set, when the ship's target is driven here; else null.
    tShipSystems* LocalTarget(int32_t target) const;
    void QueueTransport(int32_t kind, int32_t target, int32_t value, double delay);
    void AfterSuccess(int32_t target);
    // A wild weasel out is spent by beaming.
    void SpendWildWeasel();

    int32_t fTransportTargetID = -1;
    float fBombCooldown = 0.0f;
    bool fBombReady = true;
    int32_t fTransporterMissionType = kMarines;
    bool fHitAndRunTargetIsWeapon = false;
    int32_t fHitAndRunTarget = 0;
    tGuardedCount fNumberOfMen;
    int32_t fTransporterItem = 0;
    std::vector<tTransporterHoldItem> fHold;
    std::array<tMinMaxFloat, kTransporterCount> fTransporterTimer;
    std::array<int32_t, kTransporterCount> fTransporterStatus{};
    tBombSupply fBombSupply;
};
