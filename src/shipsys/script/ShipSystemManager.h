#pragma once
// The door through which mission scripts damage, heal and set the health of a ship's
// systems, ask for it, and set triggers that report when a system's health fraction
// crosses a threshold: the counterpart of the stores manager. An order runs where the
// ship is driven: at once when that is this machine, otherwise as a message to the
// owner's machine, which runs it on arrival. Answers (91 boxes begun, 92 maximum boxes,
// 93 trigger reports) go to the host as messages.
//
// System codes: 0 to 73 the hard point of the set's table (for the orders that change
// health, 29 to 34 are the shield group's six places); -1 the ship as a whole (only for
// SetSystemPercentage); -2 every weapon (hard points 49 to 73); -3 the six shields; -4
// the engine group's five members; -5 every hard point but the excess damage system,
// visited in random order. Any other code names nothing. The spread of -2 and -5 draws
// the battle's shared sequence on the driving machine alone (other machines learn the
// results from its state broadcasts); the order in which -5's systems take an order that
// treats each alike draws the machine's own generator.
// Negative amounts and values that are not finite are refused; group systems keep the
// health their members give them, and damage or healing of a group reaches each of its
// members by the amount. HandleMessage always answers false.
#include "network/msg/NetMsgId.h"

#include <cstdint>
#include <span>
#include <vector>

class tEntityShip;
class tIndividualShipSystem;
class tShipServices;
class tShipSystems;
struct tNetMsg_Header;

struct tSystemTrigger {
    int32_t fCode = -1;
    float fThreshold = 100.0f;
    // 0 fires at or above the threshold, 1 at or below it.
    uint8_t fDirection = 1;
};

class tShipSystemManager {
public:
    static constexpr int32_t kShipCode = -1;
    static constexpr int32_t kWeaponsCode = -2;
    static constexpr int32_t kShieldsCode = -3;
    static constexpr int32_t kEnginesCode = -4;
    static constexpr int32_t kEverySystemCode = -5;
    static constexpr int32_t kFirstShieldCode = 29;
    static constexpr int32_t kLastShieldCode = 34;
    static constexpr int32_t kShieldPlaces = 6;
    static constexpr int32_t kEngineMembers = 5;
    // The damage kind of a volley the ship takes for an empty entry.
    static constexpr int32_t kVolleyKind = 7;

    explicit tShipSystemManager(tShipSystems& set);
    virtual ~tShipSystemManager();
    tShipSystemManager(const tShipSystemManager&) = delete;
    tShipSystemManager& operator=(const tShipSystemManager&) = delete;

    void SetShip(tEntityShip* ship) { fShip = ship; }
    tEntityShip* GetShip() const { return fShip; }
    // -1 until the first step or order needs it.
    int32_t GetShipID() const { return fShipID; }

    // Orders of the script host.
    void DamageSystem(int32_t code, int32_t halfBoxes);
    void HealSystem(int32_t code, int32_t halfBoxes);
    void SetSystemPercentage(int32_t code, float fraction, bool force);
    void ScaleSystemHealth(int32_t code, float factor, bool addHalf);
    void GetHealthOfSystem(int32_t code);
    void GetMaxHealthOfSystem(int32_t code);
    void GetPercentAtMark_Trigger(int32_t code, float threshold, bool direction);
    void ClearPreviousTrigger(int32_t code);

    // Runs ids 82 to 88 and 90 where the ship is driven; answers false.
    bool HandleMessage(const tNetMsg_Header& header, std::span<const uint8_t> data);
    // Every trigger whose condition holds reports and goes.
    void UpdateTriggers();

    const std::vector<tSystemTrigger>& GetTriggers() const { return fTriggers; }

private:
    tShipServices& Services() const;
    int32_t ShipID();
    bool IsDrivenHere() const;

    void DamageLocal(int32_t code, int32_t halfBoxes);
    void HealLocal(int32_t code, int32_t halfBoxes);
    void SetPercentageLocal(int32_t code, float fraction, bool force);
    void ScaleLocal(int32_t code, float factor, bool addHalf);
    void AnswerHealth(int32_t code, bool maximum);
    void AtMarkLocal(int32_t code, float threshold, bool direction);
    void ClearLocal(int32_t code);

    // The system an order that changes health works on for a code 0 to 73.
    tIndividualShipSystem* HealthTarget(int32_t code) const;
    // The members of -3 and -4 (empty when the ship lacks the group), of -2 and -5
    // by code.
    std::vector<tIndividualShipSystem*> GroupMembers(int32_t code) const;
    std::vector<int32_t> GroupCodes(int32_t code) const;
    void DealDamage(tIndividualShipSystem* system, int32_t halfBoxes);
    void SpreadDamage(int32_t code, int32_t halfBoxes);
    void SpreadHealing(int32_t halfBoxes);
    // Every system of the code, -5 in random order.
    std::vector<tIndividualShipSystem*> SystemsOf(int32_t code);

    tShipSystems& fSet;
    int32_t fShipID = -1;
    tEntityShip* fShip = nullptr;
    std::vector<tSystemTrigger> fTriggers;
};
