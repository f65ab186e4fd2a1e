#pragma once
// The shuttle bay of the full set (kind 51 at hard point 16): the ship's small craft.
// It keeps five stores (plain shuttles, suicide shuttles, scatter packs, wild weasels
// and assault shuttles), 32 plain-shuttle slots (aboard, out as a live craft, or empty),
// four fighter slots (a fighter type, the fighters ready, the squadron out and a
// grade), four launch bays that recharge from 0.0 to 1.0 (only bay 0 launches), the
// squadrons being rearmed and the conversions the player ordered.
//
// A plain shuttle or a squadron leaves as a new ship: the bay queues the create-ship
// message and follows the craft by id once every machine has made it. The other craft
// leave as seekers (create-seeker, id 10, to the own ship). Orders to craft go to the
// AI as plain records. Launches and the timed update are decided on the machine that
// drives the ship; the timed update draws its next tick from the shared sequence there.
//
// Slot arguments outside 0 to 3 and shuttle indexes outside 0 to 31 are refused: a
// getter answers its neutral value, a setter changes nothing.
#include "shipsys/bay/ShuttleConversion.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "values/MinMaxFloat.h"
#include "values/Value.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class tShipSystems;
class tShipServices;
struct tSystemDescriptor;

// A count of the bay with an observable mirror that panels watch, changed together. The
// bay's four entries are the fighters ready of its four fighter slots.
class tBayCraftCount {
public:
    static constexpr float kOpenMaximum = 99999.0f;

    tBayCraftCount() { fMirror.mSetRange(0.0f, kOpenMaximum); }

    int32_t GetCount() const { return fCount; }
    // The count and its mirror both take n.
    void SetCount(int32_t n);
    // One craft leaves: false, and nothing changes, when none is aboard.
    bool TakeOne();
    // The mirror's bounds (a script's reset opens them again).
    void SetRange(float maximum, int32_t minimum);
    tMinMaxFloat& Mirror() { return fMirror; }
    const tMinMaxFloat& Mirror() const { return fMirror; }

private:
    int32_t fCount = 0;
    tMinMaxFloat fMirror;
};

// A returned squadron being rearmed: both times run at once; when both are done the
// fighters ready go to a fighter slot of the squadron's class.
struct tRearmRecord {
    float fReloadTime = 0.0f;
    float fReloadProgress = 0.0f;
    float fRearmTime = 0.0f;
    float fRearmProgress = 0.0f;
    // The squadron's full size: the maximum boxes of its excess damage system.
    int32_t fFullSize = 0;
    int32_t fCount = 0;
    std::string fClassName;
};

class tShuttleBaySystem final : public tRepairableShipSystem {
public:
    static constexpr int32_t kCraftKinds = 4;
    static constexpr int32_t kFighterSlots = 4;
    static constexpr int32_t kShuttleSlots = 32;
    static constexpr int32_t kLaunchBays = 4;

    // Launch kinds (SetLaunchKind): -1 none, the five stores, then fighter slot 0 to 3.
    static constexpr int32_t kLaunchNone = -1;
    static constexpr int32_t kLaunchShuttle = 0;
    static constexpr int32_t kLaunchSuicide = 1;
    static constexpr int32_t kLaunchWildWeasel = 2;
    static constexpr int32_t kLaunchScatterPack = 3;
    static constexpr int32_t kLaunchAssault = 4;
    static constexpr int32_t kLaunchFirstSquadron = 5;

    // Craft orders: overrun, defend the target, defend the player's ship, snipe, recall.
    static constexpr int32_t kOrderOverrun = 0;
    static constexpr int32_t kOrderDefendTarget = 1;
    static constexpr int32_t kOrderDefendPlayer = 2;
    static constexpr int32_t kOrderSnipe = 3;
    static constexpr int32_t kOrderRecall = 4;

    // The speed at or below which a wild weasel may leave.
    static constexpr float kWeaselSpeed = 40.0f;
    // A recalled craft this close (surface distance) comes aboard.
    static constexpr float kRecoveryDistance = 0.5f;
    // The craft row of a race of this index or higher does not exist.
    static constexpr int32_t kRacesWithShuttles = 9;
    static constexpr int32_t kSpecialRoleWithoutCount = 18;

    // Reads the first descriptor only (none: no health); the count is ignored.
    tShuttleBaySystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                      int32_t count);
    // Every craft still out is ended (by its driving machine); the conversions go with
    // the bay.
    ~tShuttleBaySystem() override;

    int32_t GetTotalBPV() const override;
    void Update(float step) override;
    // Both pending lists (the squadrons being rearmed and the conversions) moved on by the
    // seconds, as a ship leaving the battle finishes what it had begun.
    void AdvancePending(float seconds);
    // The needs of the running conversions (only on the player's ship) + 0.5 a weasel.
    float GetHoldingCost() override;
    // The offer less the holding cost, never below 0.0.
    float PayHolding(float amount, float step) override;

    virtual void ResetFighterSlots();
    virtual void SetReplacementShuttles(int32_t count);
    virtual tValue<int32_t>* GetShuttleCountValue();
    virtual tValue<int32_t>* GetWildWeaselCountValue();
    virtual int32_t GetShuttleCount() const;
    virtual int32_t GetBaseShuttles() const;
    virtual int32_t GetMaxShuttles() const;
    virtual int32_t GetWildWeaselCount() const;
    virtual int32_t GetScatterPackCount() const;
    virtual int32_t GetSuicideShuttleCount() const;
    // The shuttles aboard of a conversion kind (tShuttleConversionBase): plain, suicide,
    // scatter pack, sensor decoy (wild weasel) or assault; 0 for any other kind.
    int32_t CountShuttlesOfKind(int32_t kind) const;
    virtual int32_t GetFighterGrade(int32_t slot) const;
    virtual void SetFighterGrade(int32_t slot, int32_t grade);
    virtual std::string GetFighterType(int16_t slot) const;
    // Stores the type, then ResetFighterSlots.
    virtual void SetFighterType(int16_t slot, std::string type);
    // The fighter kind code of the slot, 1 (patrol) to 4 (assault): its grade, a slot of
    // grade 0 (which launches plain shuttles) counting as patrol; 0 outside the slots.
    int32_t GetFighterKind(int32_t slot) const;
    virtual int32_t GetSquadronID(int32_t slot) const;
    virtual int32_t GetShuttleID(int32_t index) const;
    virtual int32_t GetFightersOut(int32_t slot) const;
    virtual int32_t GetShuttleOut(int32_t index) const;
    // The order to the squadron of the slot; on the player's ship its voice too.
    virtual void OrderSquadron(int32_t slot, int32_t order);
    virtual void OrderShuttle(int32_t index, int32_t order);
    // The count (notified), and every shuttle slot reset: the first n aboard.
    virtual void SetShuttleCount(int32_t count);
    virtual void SetBaseShuttles(int32_t count);
    virtual void SetMaxShuttles(int32_t count);
    virtual void SetAssaultShuttleCount(int32_t count);
    virtual int32_t GetAssaultShuttleCount() const;
    virtual void SetWildWeaselCount(int32_t count);
    virtual void SetScatterPackCount(int32_t count);
    virtual void SetSuicideShuttleCount(int32_t count);
    virtual void SetFightersReady(int32_t slot, int32_t count);
    virtual void SetFighterCountB(int32_t slot, int32_t count);
    virtual void SetFighterCountC(int32_t slot, int32_t count);
    virtual int32_t GetFightersReady(int32_t slot) const;
    virtual int32_t GetFighterCountB(int32_t slot) const;
    virtual int32_t GetFighterCountC(int32_t slot) const;
    // The bay owns the entry from here on (null is ignored).
    virtual void AddConversion(std::unique_ptr<tShuttleConversionBase> entry);
    // The n-th entry in the order they came, or null.
    virtual tShuttleConversionBase* GetConversion(int16_t n) const;
    // The key the n-th entry is kept under (keys are never reused in a bay's life), or
    // -1; the entry of a key, or null once it is gone; removing deletes the entry
    // (false when the key names none).
    int32_t GetConversionKey(int16_t n) const;
    tShuttleConversionBase* FindConversion(int32_t key) const;
    bool RemoveConversion(int32_t key);
    virtual const tRearmRecord* GetRearmRecord(int16_t n) const;

    void SetLaunchKind(int32_t kind) { fLaunchKind = kind; }
    int32_t GetLaunchKind() const { return fLaunchKind; }
    void SetCraftOrder(int32_t order) { fCraftOrder = order; }
    int32_t GetCraftOrder() const { return fCraftOrder; }
    void SetLaunchRate(int32_t rate) { fLaunchRate = rate; }
    int32_t GetLaunchRate() const { return fLaunchRate; }
    int32_t GetReplacementShuttles() const { return fReplacementShuttles; }
    int32_t GetSpareFighters() const { return fSpareFighters; }
    void SetSpareFighters(int32_t count) { fSpareFighters = count; }
    bool IsWeaselPending() const { return fWeaselPending; }
    int32_t GetShuttleInBay(int32_t index) const;
    int32_t GetSquadronRecall(int32_t slot) const;
    // The last order the squadron of the fighter slot was given, which the panels show;
    // -1 before any and outside the slots.
    int32_t GetSlotValue(int32_t slot) const;
    int32_t GetShuttleRecall(int32_t index) const;
    const std::set<int32_t>& GetPendingCraft() const { return fPendingCraft; }
    std::size_t GetRearmCount() const { return fRearmQueue.size(); }
    std::size_t GetConversionCount() const { return fConversions.size(); }
    // The readiness of a launch bay 0 to 3 (null outside).
    tMinMaxFloat* GetBayReadiness(int32_t bay);
    // Bay 0's readiness as the fraction of its range it has reached: 1.0 when a craft
    // may leave; 0.0 for an empty range.
    float GetLaunchReadiness() const;

    // The launches; each answers whether a craft left.
    bool LaunchSelected();
    bool LaunchShuttle();
    bool LaunchSuicideShuttle();
    bool LaunchWildWeasel();
    bool LaunchScatterPack();
    bool LaunchAssaultShuttle();
    // The ready fighters of the slot, without further checks.
    bool LaunchSquadron(int32_t slot);
    bool LaunchAllSquadrons();
    // The common launch check; shows the player why a launch is refused.
    bool CanLaunch();
    // Everything aboard at once: the suicide shuttles' bombs to the weapons officer, the
    // assault shuttles' marines to the bridges, the scatter packs' drones to the first
    // drone rack, then every recalled craft.
    void RecoverAll();
    int32_t CountShuttlesOut() const;
    // One pass towards bay 0 of the readiest bay.
    void SortBays();

    // The entries the ship's own code reaches: fighter slot 0 to 3's fighters ready.
    // The count of slot 0 to 3; 0 for any other.
    int32_t GetCraftCount(int32_t kind) const;
    // The entry of slot 0 to 3; null for any other.
    tBayCraftCount* GetCraftEntry(int32_t kind);
    // Every slot's fighters ready become count (a dying ship's bay empties with 0).
    void Clear(int32_t count);

private:
    static bool IsSlot(int32_t slot) { return slot >= 0 && slot < kFighterSlots; }
    static bool IsShuttleIndex(int32_t index) { return index >= 0 && index < kShuttleSlots; }

    // The timed part of the update: dt gathers until 100000 µs have passed since the
    // next-check time (or a step of a whole turn comes).
    bool Throttle(float step, float& work);
    void RefreshCraft();
    // The boxes begun of a craft's excess damage system (0 without one), and whether the
    // craft still exists; joins the craft to the bay's ship when it is not yet.
    bool FollowCraft(int32_t id, int32_t& out, bool squadron, int32_t slotOrIndex);
    void AdvanceRearm(float step);
    void Recharge(float step);
    void CheckRecovery(bool forced);
    bool MayTakeAboard(int32_t id, bool forced);
    void TakeSquadronAboard(int32_t slot, int32_t id);
    void TakeShuttleAboard(int32_t index, int32_t id);
    void QueueRearm(int32_t squadronID);
    void AdvanceConversions(float step);
    void EmptyBays();

    void LaunchShuttleSlot(int32_t index);
    void CreateCraft(int32_t slot, int32_t count, int32_t grade);
    // The row name of a craft, empty for none (or one over 31 characters).
    std::string CraftRowName(int32_t slot, int32_t count, int32_t grade) const;
    // A scatter pack, suicide or assault shuttle from its store.
    bool LaunchSeekerCraft(int32_t& store, uint8_t weaponKind, uint8_t droneType, int16_t warhead, bool spendsWeasel);
    void QueueSeeker(int32_t targetID, int32_t newID, uint8_t weaponKind, uint8_t droneType, int16_t warhead);
    bool IsTargetHostile() const;
    bool HasLockOn();
    // The order to a craft; recall is the slot's recall id. False when nothing happened.
    bool GiveOrder(int32_t craftID, int32_t& recall, int32_t order);
    // A "ShuttleWarning" or another keyed text on the player's ship.
    void Warn(const char* key, int32_t variant, float guard) const;
    void PlayOnPlayerShip(int32_t sound) const;
    bool IsBayZeroReady() const;

    int32_t fReplacementShuttles = 0;
    std::set<int32_t> fPendingCraft;
    std::vector<std::unique_ptr<tRearmRecord>> fRearmQueue;
    int32_t fLaunchRate = 1;
    tValue<int32_t> fShuttleCount{0};
    int32_t fBaseShuttles = 0;
    int32_t fMaxShuttles = 0;
    tValue<int32_t> fWildWeaselCount{0};
    int32_t fScatterPackCount = 0;
    int32_t fSuicideShuttleCount = 0;
    int32_t fAssaultShuttleCount = 0;
    // The fighters ready of each slot, with their mirrors.
    std::array<tBayCraftCount, kCraftKinds> fFightersReady{};
    std::array<int32_t, kFighterSlots> fFighterCountB{};
    std::array<int32_t, kFighterSlots> fFighterCountC{};
    std::array<int32_t, kFighterSlots> fFightersOut{};
    std::array<int32_t, kShuttleSlots> fShuttleInBay{};
    std::array<int32_t, kShuttleSlots> fShuttleID{};
    std::array<int32_t, kShuttleSlots> fShuttleOut{};
    std::array<int32_t, kFighterSlots> fFighterGrade{};
    std::array<std::string, kFighterSlots> fFighterTypeName;
    std::array<int32_t, kFighterSlots> fSquadronRecall{};
    std::array<int32_t, kShuttleSlots> fShuttleRecall{};
    std::array<int32_t, kFighterSlots> fSquadronID{};
    // Shown only: never streamed and never read by the battle.
    std::array<int32_t, kFighterSlots> fSquadronOrder{};
    std::array<tMinMaxFloat, kLaunchBays> fBayReadiness;
    int32_t fLaunchKind = kLaunchNone;
    int32_t fCraftOrder = kOrderDefendPlayer;
    bool fWeaselPending = false;
    int32_t fScatterPackBPV = 0;
    int32_t fSuicideBPV = 0;
    int32_t fShuttleBPV = 0;
    int32_t fWildWeaselBPV = 0;
    // Keyed by arrival, so map order is the order the panel added them.
    std::map<int32_t, std::unique_ptr<tShuttleConversionBase>> fConversions;
    int32_t fNextConversionKey = 0;
    int32_t fSpareFighters = 0;
};
