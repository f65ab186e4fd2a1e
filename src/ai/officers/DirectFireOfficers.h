#pragma once
// The weapon officers of the families that fire at once and choose between a standard
// and stronger firing modes: disruptors (kinds 18 to 22), fusion cannons (14, 15),
// Vortanes (16, 17), Quellon tubes (11, 12) and QXLs (23). Each builds its options from
// its first weapon's arming and holding energy by mode, lets a fleet with a weapons-free
// value other than 0 and 4 choose the options, and otherwise chooses by the weapon's
// mode, the range now and whether the range will close; some refuse small craft.
//
// A mode a family sets is the weapon's own setting on the driving machine, as the
// player's panels set it: the shot's creation message carries it to every machine.
#include "ai/officers/WeaponOfficer.h"

#include <array>
#include <cstdint>

namespace nAI {

// What the five share: the options from the first weapon, the fleet's choice and the
// per-weapon choice of each family.
class tAIDirectFireOfficer : public tAIWeaponOfficer {
public:
    static constexpr float kCloseRange = 80.0f;
    static constexpr float kChargedSoon = 0.8f;

    void ChooseOptions(const tAIPlan& plan, int32_t targetId) override;

protected:
    struct tOptionRow {
        uint8_t fMode;
        int8_t fNext;
        uint8_t fExtra;
    };
    using tAIWeaponOfficer::tAIWeaponOfficer;
    // Builds the count options of the rows from the first weapon (none without one).
    void BuildOptions(const tOptionRow* rows, int32_t count);
    // The fleet's choice for a weapons-free value: the current and the chosen option.
    virtual void FleetChoice(uint32_t value, uint8_t& current, int8_t& chosen) const = 0;
    // The choice for weapon w by its mode, range r now; -1 leaves it without option.
    virtual void ChooseFor(int32_t w, const tAIPlan& plan, int32_t targetId, float range) = 0;
    // Sets the weapon's current and chosen option.
    void Choose(const tAIPlan& plan, int32_t w, uint8_t current, int8_t chosen);
    void ChooseOnly(const tAIPlan& plan, int32_t w, int8_t chosen);
    // The target is a ship that is no fighter or shuttle.
    bool IsBigShip(int32_t targetId) const;
    // The base's Fire at such a target only (even when forced); 0 otherwise.
    int32_t FireAtBigShip(const tAIPlan& plan, bool force, int32_t most);
    // Disruptor and Vortane rules for a weapon in mode 0 or 1.
    void ChooseCharged(int32_t w, const tAIPlan& plan, int32_t targetId, float range);
    // NeverCloses for the plan's path to the target, and whether the target's systems
    // outweigh the ship's by kStrongerTarget: the same for every weapon of a choosing,
    // so each is read at most once in it.
    bool NeverClosesTo(const tAIPlan& plan, int32_t targetId, float range);
    bool TargetOutweighs(int32_t targetId, float share);

private:
    // The answers read in the choosing under way (fRange 0: none yet).
    struct tCloses {
        float fRange = 0.0f;
        bool fNever = false;
    };
    std::array<tCloses, 2> fCloses{};
    int8_t fOutweighs = -1;
};

class tAIDisruptorOfficer : public tAIDirectFireOfficer {
public:
    tAIDisruptorOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID);

protected:
    // The same options and rules for the kinds in [low, high].
    tAIDisruptorOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID, int32_t low, int32_t high);
    void FleetChoice(uint32_t value, uint8_t& current, int8_t& chosen) const override;
    void ChooseFor(int32_t w, const tAIPlan& plan, int32_t targetId, float range) override;
};

// The disruptor's options and rules; the fleet's other values choose option 1, and no
// small craft is fired at.
class tAIVortaneOfficer : public tAIDisruptorOfficer {
public:
    tAIVortaneOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID);
    int32_t Fire(const tAIPlan& plan, bool force, int32_t most) override;

protected:
    void FleetChoice(uint32_t value, uint8_t& current, int8_t& chosen) const override;
};

class tAIFusionOfficer : public tAIDirectFireOfficer {
public:
    static constexpr float kStrongerTarget = 1.5f;
    tAIFusionOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID);
    int32_t Fire(const tAIPlan& plan, bool force, int32_t most) override;

protected:
    void FleetChoice(uint32_t value, uint8_t& current, int8_t& chosen) const override;
    void ChooseFor(int32_t w, const tAIPlan& plan, int32_t targetId, float range) override;
};

class tAIQuellonOfficer : public tAIDirectFireOfficer {
public:
    static constexpr float kLongRange = 130.0f;
    static constexpr float kChargedLater = 1.8f;
    tAIQuellonOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID);
    int32_t Fire(const tAIPlan& plan, bool force, int32_t most) override;
    // The base's damage less the tube's penalty at its own bracket of the sample.
    void DamagesAt(int32_t first, int32_t end, const tFiringSolution& solution, const tMomentSample& sample,
                   float* each) override;

protected:
    void FleetChoice(uint32_t value, uint8_t& current, int8_t& chosen) const override;
    void ChooseFor(int32_t w, const tAIPlan& plan, int32_t targetId, float range) override;
};

class tAIQXLOfficer : public tAIDirectFireOfficer {
public:
    static constexpr float kNearest = 40.0f;
    static constexpr float kFarthest = 410.0f;
    tAIQXLOfficer(tAIManager& manager, tAIPowerPlanner& planner, int32_t shipID);
    int32_t Fire(const tAIPlan& plan, bool force, int32_t most) override;
    // Rates nothing at 40.0 or nearer, or at 410.0 or farther.
    float Evaluate(const tAIPlan& plan, int32_t targetId, const tMomentSamples& samples, bool force) override;

protected:
    void FleetChoice(uint32_t value, uint8_t& current, int8_t& chosen) const override;
    void ChooseFor(int32_t w, const tAIPlan& plan, int32_t targetId, float range) override;
};

}  // namespace nAI
