#pragma once
// tFleetGroup: the fleet of the local player's team, made by its team object on first
// use with the team's present ships entered. It keeps the members in order (the leader
// at the front once promoted), each with a fleet mode, a stance, flags (bit 0 stealth
// allowed, bit 1 active) and whether it may fire; a leader, the group target, the
// formation, a fire-control table that spreads the fleet's fire over its targets, and
// the guided seekers its sensors keep under control.
//
// It lives on the machine of the local team only and decides only there: every chance
// (the lock-on rolls, the drop of an unguided seeker) comes from the AI manager's
// machine-local generator, a seeker is damaged only where it is driven (the damage
// message tells every machine), and the lost-seeker sound and voice are local.
#include "ai/helm/AIFleetView.h"
#include "ai/officers/WeaponFireControl.h"
#include "entity/teams/TeamMgr.h"

#include <cstdint>
#include <vector>

class tEntity;

namespace nAI {

class tAIManager;

// What this machine plays when the fleet loses a seeker; nothing by default.
class tFleetPresentation {
public:
    virtual ~tFleetPresentation() = default;
    virtual void PlaySound(const char* name, float volume) { (void)name, (void)volume; }
    virtual void SubmitVoice(int32_t event) { (void)event; }
};

// The facts of a target the fire control weighs.
struct tFleetTargetFacts {
    bool fIsShip = false;
    // (total system health + 127) >> 7.
    int32_t fStrength = 0;
    // The condition fraction, 0 to 1.
    float fFraction = 0.0f;
    // Every one of the six shield facings reports a non-zero strength.
    bool fAllShieldsUp = false;
};

class tFleetGroup : public tTeamFleet, public tAIFleetView, public tWeaponFireControl {
public:
    static constexpr uint16_t kNone = 65535;
    static constexpr uint32_t kFlagStealth = 1;
    static constexpr uint32_t kFlagActive = 2;
    static constexpr uint32_t kModeNone = 0;
    static constexpr uint32_t kModeKill = 1;
    static constexpr uint32_t kModeDefend = 2;
    static constexpr uint32_t kModeCapture = 3;
    static constexpr uint32_t kModeTow = 4;
    static constexpr uint32_t kStanceHold = 3;
    static constexpr uint8_t kTableLife = 101;
    static constexpr float kAssignFactor = 1.2f;
    static constexpr float kCrippled = 0.15f;
    static constexpr float kCaptureFraction = 0.25f;
    static constexpr int32_t kCaptureMargin = 20;
    static constexpr int32_t kKillOverkill = -5;
    static constexpr int32_t kSeekerDamage = 100;
    static constexpr float kDropChance = 0.02f;
    static constexpr float kLostVolume = 0.25f;
    static constexpr int32_t kLostVoiceEvent = 24;

    struct tShipEntry {
        int32_t fShipID = -1;
        uint32_t fFlags = 0;
        uint32_t fMode = kModeNone;
        uint32_t fStance = 1;
        uint32_t fWeaponsFree = 0;
        int32_t fGroupTargetCopy = -1;
    };
    struct tFireControl {
        int32_t fTargetID = -1;
        int32_t fInitial = 0;
        int32_t fRemaining = 0;
        int32_t fAssigned = 0;
        bool fAllShieldsUp = false;
        float fFraction = 0.0f;
    };

    tFleetGroup(tAIManager& ai, int32_t team);
    // Tells the members' captains and the admiral that the group is gone.
    ~tFleetGroup() override;
    tFleetGroup(const tFleetGroup&) = delete;
    tFleetGroup& operator=(const tFleetGroup&) = delete;

    int32_t GetTeam() const { return fTeam; }
    // What this machine plays on a lost seeker (null: nothing); not owned.
    void SetPresentation(tFleetPresentation* presentation) { fPresentation = presentation; }

    // tTeamFleet: a ship joining the team (flag set: only when it is fleet eligible), one
    // leaving it, and a seeker a member's sensor takes under control.
    void AddShip(int32_t id, int32_t flag) override;
    void DropShip(int32_t id) override { RemoveShip(id); }
    bool AddSeeker(int32_t id) override;
    // The fleet panel's view: the members in order, and the lead row with the formation
    // number, which also becomes the formation's variant (its kind kept).
    std::vector<int32_t> GetShipIds() const override;
    bool IsMember(int32_t id) const override { return Contains(id); }
    void GetLeadAndFormation(int32_t& lead, int32_t& formation) const override;
    bool SetLeadAndFormation(int32_t lead, int32_t formation) override;

    // Membership. The first ship added leads; a ship with a captain joins, and so does a
    // captain-less leader (the player's ship), so that the others find their slots.
    uint16_t AddMember(int32_t id);
    bool RemoveShip(int32_t id);
    uint16_t GetShipCount() const { return static_cast<uint16_t>(fShips.size()); }
    int32_t GetShipAt(uint16_t index) const;
    uint16_t IndexOf(int32_t id) const;
    bool Contains(int32_t id) const { return IndexOf(id) != kNone; }
    uint16_t GetActiveCount() const;
    uint16_t GetFormationIndex(int32_t id) const;
    bool SetLeader(int32_t id, bool moveToFront);
    const std::vector<tShipEntry>& Ships() const { return fShips; }

    // Per-ship settings; false or 0 for a ship that is not a member. Stances outside 0 to
    // 3 and modes outside 0 to 4 are refused.
    bool SetMode(int32_t id, uint32_t mode);
    uint32_t GetMode(int32_t id) const;
    bool SetStance(int32_t id, uint32_t stance);
    bool SetActive(int32_t id, bool on);
    bool SetShipFlagBit0(int32_t id, bool on);
    bool GetStealth(int32_t id) const;
    bool SetWeaponsFree(int32_t id, uint32_t value);
    uint32_t GetWeaponsFree(int32_t id) const override;
    bool IsShipAIControlled(int32_t id) const;
    // Kinds 0 to 5, variants 0 to 3; others refused.
    bool SetFormation(uint32_t kind, uint32_t variant);
    uint32_t GetFormation() const { return fFormation; }
    uint32_t GetFormationVariant() const { return fFormationVariant; }

    // Group queries.
    int32_t GetGroupTarget();
    int32_t StoredGroupTarget() const { return fGroupTarget; }
    bool MayActIndependently(int32_t id) const;
    // The group never orders a member to fire.
    bool HasFireOrder(int32_t id) const
    {
        (void)id;
        return false;
    }
    // The member's slot for the leader standing at position; false (position unchanged)
    // without a leader that is a member and exists, or for a ship not a member.
    bool GetFormationPosition(int32_t id, tVector3& position) const;
    bool MayFire(int32_t shooter, int32_t target, int32_t damage, int32_t& strength, bool heavy);
    // tWeaponFireControl: the same with the volley's rating truncated to whole points.
    bool MayFire(int32_t shooter, int32_t target, float damage, bool heavy) override;
    const std::vector<tFireControl>& FireControl() const { return fFireControl; }
    uint16_t GetFreeSeekerCapacity() const;
    const std::vector<int32_t>& Seekers() const { return fSeekers; }
    uint16_t GetSeekerCapacity() const { return fSeekerCapacity; }

    // Per frame, from the admiral.
    void Update();

    // tAIFleetView.
    int32_t GetLeader() const override { return fLeaderID; }
    bool IsActive(int32_t ship) const override;
    int32_t GetStance(int32_t ship) const override;
    tVector3 GetFormationPosition(int32_t ship, const tVector3& leaderPosition) const override;

protected:
    // The target's facts as the fire control reads them; without full, only whether it
    // is a ship and its fraction (the strength and the shields take longer to read).
    virtual tFleetTargetFacts TargetFacts(int32_t id, bool full) const;

private:
    tShipEntry* Entry(int32_t id);
    const tShipEntry* Entry(int32_t id) const;
    // The captain's orders for the member's mode against the group target.
    void CommandForMode(const tShipEntry& entry);
    void UpdateLeader();
    void UpdateGroupTarget();
    void RefreshFireControl();
    void UpdateSeekers();
    bool SomeSensorHolds(int32_t seekerID, int32_t controller);
    // Removes seekers beyond the capacity, the oldest first.
    void DropOverCapacity();
    // 100 points from the leader, only where the seeker is driven.
    void DamageSeeker(int32_t id);

    tAIManager& fAI;
    int32_t fTeam;
    tFleetPresentation* fPresentation = nullptr;
    std::vector<tShipEntry> fShips;
    std::vector<tFireControl> fFireControl;
    int32_t fLeaderID = -1;
    uint32_t fFormation = 2;
    uint32_t fFormationVariant = 0;
    // The fleet panel's lead row.
    int32_t fLeadRow = 0;
    int32_t fGroupTarget = -1;
    uint32_t fGroupMode = kModeKill;
    uint16_t fSpacingAlong = 15;
    uint16_t fSpacingAcross = 25;
    uint32_t fDefaultStance = 1;
    uint8_t fTick = 0;
    std::vector<int32_t> fSeekers;
    uint16_t fSeekerCapacity = 0;
};

}  // namespace nAI
