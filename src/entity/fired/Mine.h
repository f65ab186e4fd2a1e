#pragma once
// tEntity_Mine: a space mine laid by a ship. It arms once its layer is more than 20
// units away (tested every 0.03 s), then, on the machine that controls it, watches the
// 10 units around it and goes off when a fast enough ship or a fast drone or shuttle
// passes, dealing its damage to everything targetable within 20 units. Shot to pieces
// it goes off the same way; it ends by itself 10 game seconds after it was laid (100
// under the alternative rules). Only the controlling machine decides that it goes off; it
// ends where its kill message runs, on every machine in the same frame (the controller
// waits for its own kill and checks no more meanwhile).
#include "entity/core/PhysicalEntity.h"

#include <cstdint>
#include <vector>

class tEntityMgr;
class tWorldHasher;

class tEntity_Mine : public tPhysicalEntity {
public:
    static constexpr int32_t kClassType = 19;
    static constexpr const char* kModel = "assets/models/XMn/XMn.mod";
    static constexpr uint8_t kTypeShown = 0x1;
    static constexpr uint8_t kTypeNuclear = 0x2;
    static constexpr float kCheckInterval = 0.03f;
    static constexpr double kLife = 10.0;
    static constexpr double kRulesModeExtraLife = 90.0;
    static constexpr float kTriggerSpeed = 40.0f;
    static constexpr float kCloakedTriggerSpeed = 60.0f;
    static constexpr int32_t kBlastSound = 210;
    static constexpr uint8_t kBlastKind = 8;
    // Damage of this kind ends the mine without setting it off.
    static constexpr uint8_t kQuietKind = 5;
    static constexpr const char* kNuclearText = "Nuclear Space Mine Detonated!";

    // A mine of that manager's world, not yet registered; its life starts now.
    explicit tEntity_Mine(tEntityMgr& manager);
    const tEntity_Mine* AsMineObject() const final { return this; }

    static float GetTriggerRadius() { return 10.0f; }
    static float GetBlastRadius() { return 20.0f; }

    // After SetType: the nuclear values, untargetable, shown or hidden by the rules.
    void Setup();

    int32_t GetClassType() const override { return kClassType; }
    void PostUpdate() override;
    void Destroy() override;
    void ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID) override;
    // Only the "EntityMine:" block.
    void Stream(tFieldStream& stream, uint32_t mode) override;
    // The streamed fields and the expiry time.
    void HashState(tWorldHasher& hash, uint32_t parts) const override;

    // Scans the trigger area; when something sets the mine off, damages everything
    // targetable in the blast radius. The mine ends when it hit someone or when explode
    // is false; else it stays as it was. True when it went off.
    virtual bool CheckTrigger(bool explode);
    virtual void SetParentID(int32_t id) { fParentID = id; }
    virtual int32_t GetParentID() const { return fParentID; }
    virtual void SetType(uint8_t type) { fType = type; }
    virtual uint8_t GetType() const { return fType; }
    virtual bool IsActivated() const { return fActivated; }
    virtual int8_t GetMineDamage() const { return fMineDamage; }

    int32_t GetMineHealth() const { return fHealth; }
    double GetExpiryTime() const { return fExpiryTime; }
    float GetCheckAccumulator() const { return fPercentOfTimeSinceLastCheck; }

private:
    void Arm();
    bool IsTriggeredBy(tEntity& entity, bool& stop) const;

    int8_t fMineDamage = 10;
    // The mine's own hit points; the physical entity's health stays at its maximum.
    int32_t fHealth = 256;
    bool fActivated = false;
    int32_t fParentID = -1;
    float fPercentOfTimeSinceLastCheck = 0.0f;
    uint8_t fType = 0;
    double fExpiryTime = 0.0;
    // The blast's victims, kept between checks so that a check allocates nothing.
    std::vector<int32_t> fVictims;
};

// A new mine of the manager's world, or null when memory is short.
tEntity_Mine* AllocateMine(tEntityMgr& manager);
