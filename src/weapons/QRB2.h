#pragma once
// The QRB field generator: each of its one to four banks raises a spherical field
// around its own ship from the ship's shared QRB capacitor (up to 5 points a bank,
// which set the field's damage pool). A field forms over 0.125 turn, then lives for one
// turn; a bank recovers for 1.5 turns. The firing-mode byte holds the radius setting
// (bits 0 to 2) and the level setting (bits 4 to 7).
#include "network/msg/NetMsgId.h"
#include "shipsys/seams/ShipEntityFacts.h"
#include "weapons/BaseWeapon.h"

#include <array>
#include <cstdint>
#include <vector>

namespace nWeapons {
struct tQRBGenerators;
}
class tShipServices;

class tQRB2 : public tBaseWeapon {
public:
    static constexpr int32_t kWeaponType = 24;
    static constexpr int32_t kBanks = 4;
    static constexpr float kExpansionTime = 0.125f;
    static constexpr float kFieldDuration = 1.0f;
    static constexpr float kRecoverTime = 1.5f;
    static constexpr float kEnergyPerBank = 5.0f;

    tQRB2(tShipSystems* owner, const tSpecRecord& record);
    // Every bank's sphere is removed.
    ~tQRB2() override;

    uint32_t StreamOwnFields(tFieldStream& stream, uint32_t flags, uint32_t mode) override;
    void Update(float step) override;
    // Off line only: charges and fields stay.
    void SetOffLine() override;
    void SetMode(uint8_t mode) override;
    float GetPowerConsumption() override;
    float TakeEnergy(float energy, float step) override;
    void ResetChargeFields() override;
    void OnElementsLost() override;
    void SetLastElementIndex(int32_t index) override;
    float GetExpectedDamage(uint8_t bracket, int32_t unused, int32_t dieShift) override;
    float GetMinDamage(uint8_t bracket) override;
    float GetMaxDamage(uint8_t bracket) override;
    int32_t CheckRange() override;
    bool IsReady() const override;
    float GetTimeToCharge(uint8_t bank) const override;
    int32_t Fire(bool all) override;
    float GetHoldEnergy(int8_t element, uint8_t option) override;
    float GetArmEnergy(int8_t element, uint8_t option) override;
    void BuildRangeTable() override;
    // Raises ready banks around the ship with that target, without the cloak and
    // erratic-maneuvers tests of Fire: 0 when a bank was raised, else 512 (32 without
    // a ship or in a nebula).
    int32_t FireAt(int32_t targetID, bool all);

    int32_t GetRadiusSetting() const;
    // The radius setting a mode byte holds.
    static int32_t RadiusSettingOf(uint8_t mode);
    int32_t GetLevelSetting() const;
    void SetRadiusSetting(int32_t setting);
    void SetLevelSetting(int32_t level);
    // The radius of the current setting; with the ship's radius added.
    float GetRadius() const;
    float GetFieldRadius() const;
    static float GetExpansionTime(float = 0.0f) { return kExpansionTime; }
    static float GetFieldDuration() { return kFieldDuration; }
    // The damage points left in the working banks' active fields.
    int32_t GetActiveFieldStrength() const;
    // The same sum, as the AI asks for it.
    int32_t GetActiveStrength() const { return GetActiveFieldStrength(); }
    // The larger setting of banks 0 and 1 among those with a sphere; -1 for none.
    int32_t GetActiveRadiusSetting() const;
    // The fields raised with setting s soak up damage d; answers what is left and adds
    // the soaked points to absorbed when given.
    int32_t AbsorbDamage(int32_t damage, int32_t setting, int32_t* absorbed);
    int32_t CountRecoveringBanks() const;
    // Raises bank b's field; answers its damage points (0: the capacitor held too little).
    int32_t ActivateBank(int32_t bank, int32_t targetID);
    // The active field of a bank hits what is inside it; its pool pays.
    void DamageStep(int32_t bank);
    // DamageStep of every bank in turn, the owner's generators gathered once for them
    // (hits only queue messages: no mount changes between the banks). Until a bank's
    // field hits something, nothing its sweeps ask of the world changes: the next bank's
    // sweep takes the lists, facts and distances the last one met.
    void DamageBanks();
    // Hands up to damage points to the team's threats, the ship's threats and the
    // mines and Vortane shots around the ship within radius; answers the points used.
    int32_t ApplyFieldDamage(int32_t damage, float radius);
    // Destroys the bank's sphere entity where it still stands.
    void RemoveSphere(int32_t bank);

    float GetRecoverTimer(int32_t bank) const { return fRecoverTimer[Index(bank)]; }
    float GetDurationTimer(int32_t bank) const { return fQRBDurationTimer[Index(bank)]; }
    int32_t GetDamageRemaining(int32_t bank) const { return fDamageRemaining[Index(bank)]; }
    int32_t GetSphereID(int32_t bank) const { return fSphereIDs[Index(bank)]; }
    void SetBankTimers(int32_t bank, float recover, float duration);

private:
    static std::size_t Index(int32_t bank) { return static_cast<std::size_t>(bank & (kBanks - 1)); }
    void SetupBanks();
    // What a sweep met of an entity of its lists: its facts, whether it passed the
    // sweep's first tests, and its distance from the ship once asked.
    struct tSeen {
        int32_t fID = -1;
        bool fPasses = false;
        bool fDistanceKnown = false;
        // fFacts asked (a threat list's entry has them asked once it is within reach).
        bool fFactsKnown = false;
        float fDistance = 0.0f;
        tShipEntityFacts fFacts;
    };
    // The entities of a sweep's three lists (the team's threats, the ship's, the grid's
    // around it) in the order it met them (the first fCount entries; the storage only
    // grows), where each list ends, and whether they still stand for the next sweep of
    // the pass (none of them was hit).
    struct tSeenLists {
        std::vector<tSeen> fEntries;
        std::size_t fCount = 0;
        std::array<std::size_t, 3> fEnds{};
        bool fStand = false;
        std::vector<int32_t> fFound;
    };
    // A bank's step over the owner's generators gathered by the caller; reuse: the
    // last sweep's lists may stand for this one.
    void DamageStep(int32_t bank, const nWeapons::tQRBGenerators& generators, bool reuse);
    int32_t ApplyFieldDamage(int32_t damage, float radius, const nWeapons::tQRBGenerators& generators, bool reuse);
    // What a sweep knows of the owner's fields: whether they hold points and their
    // widest setting, asked once and again only after a hit (a hit may soak points up).
    struct tFieldsSeen {
        bool fKnown = false;
        bool fActive = false;
        int32_t fSetting = -1;
    };
    // One sweep of a field: what it asks once (the owner's generators, the ship and its
    // team), what it has used of its points so far and whether it hit anything.
    struct tSweep {
        tSweep(tShipServices& services, const nWeapons::tQRBGenerators& generators)
            : fServices(services),
              fGenerators(generators)
        {
        }
        tShipServices& fServices;
        const nWeapons::tQRBGenerators& fGenerators;
        int32_t fShipID = -1;
        int32_t fTeam = -1;
        int32_t fDamage = 0;
        float fRadius = 0.0f;
        int32_t fUsed = 0;
        bool fHit = false;
        tFieldsSeen fFields;
    };
    // ApplyFieldDamage's sweeps over the lists; reuse: seen's lists as they stand.
    int32_t SweepFields(tSweep& sweep, tSeenLists& seen, bool reuse);
    // Copies list part (0 the team's threats, 1 the ship's, 2 the grid's) after the
    // entries seen has.
    void ReadList(const tSweep& sweep, int32_t part, tSeenLists& seen) const;
    // The entity's turn in the sweep; asked: its facts and first tests are those of now.
    void SweepEntity(tSweep& sweep, tSeen& entity);
    void SortBanks();
    void CollapseAllFields();
    void Collapse(int32_t bank);
    // The raising loop of Fire and FireAt; true when a bank was raised.
    bool RaiseReadyBanks(int32_t targetID, bool all);
    // The field meets an entity inside it.
    void MeetEntity(tSweep& sweep, int32_t entityID, const tShipEntityFacts& facts);
    void HitSeeker(const nWeapons::tQRBGenerators& generators, int32_t entityID, const tShipEntityFacts& facts,
                   int32_t setting);
    void HitVortaneShot(const nWeapons::tQRBGenerators& generators, int32_t entityID, const tShipEntityFacts& facts,
                        int32_t setting);
    void HitShip(const nWeapons::tQRBGenerators& generators, int32_t entityID, const tShipEntityFacts& facts,
                 int32_t available, int32_t setting, int32_t& used);
    void HitMine(const nWeapons::tQRBGenerators& generators, int32_t entityID, const tShipEntityFacts& facts,
                 int32_t setting);
    // The id-6 body of a field hit and the team's threat list after it.
    void ReportHit(int32_t entityID, int32_t damage, int32_t strength, int32_t absorbed);

    std::array<int32_t, kBanks> fSphereIDs{-1, -1, -1, -1};
    std::array<float, kBanks> fRecoverTimer{};
    std::array<float, kBanks> fQRBDurationTimer{};
    std::array<int32_t, kBanks> fDamageRemaining{};
    std::array<int32_t, kBanks> fRadiusSettings{};
    bool fBankUsedthisTimeSlice = false;
    int32_t fNumberofBanks = 1;
    int32_t fCurrentBank = 0;
    std::array<float, kBanks> fFieldRadii{};
    bool fRangeTableBuilt = false;
    // The storage of the sweeps' list copies, kept from one step to the next (a sweep
    // that starts inside another takes storage of its own, which stands for nothing).
    tSeenLists fSeen;
};
