#pragma once
// tEntityShip: the world object of every ship, fighter, shuttle, base, monster and
// planet-like hull. It adds to the physical entity a copy of its specification row, its
// identity (race, hull, class type, class name), the flight model, the records of its
// last movement orders, ten weapon-group slots, a shield-hit display and its system
// set, which it owns and reaches the world through (tShipWorldServices, bound to the
// entity manager the ship lives in).
//
// Files of their own: the flight model, speed and movement orders and their senders
// (EntityShipMovement.cpp), ship stacking (EntityShipStacking.cpp), model, hard points,
// weapon groups and drawing (EntityShipModel.cpp, EntityShipDraw.cpp), the ship from its
// specification (ShipFromSpec.cpp).
//
// Stacking is presentation: its height lives in fStackHeight and enters only the
// drawing transform, never fVelocity nor the transform of hard and hit points.
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/specs/ShipSpecs.h"
#include "network/msg/NetMsgEntity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class tBaseWeapon;
class tCloakSystem;
class tEntityControlShip;
class tEntity_Transporter;
class tMinMaxFloat;
class tShipHitDisplay;
class tShipSystems;
class tShipWorldServices;
class tView3D;

// The AI officers' weapon record of a ship: made with it (by the AI when one is bound),
// stepped every 1/32 s and when handed out; its contents belong to the AI.
class tShipCombatRecord {
public:
    virtual ~tShipCombatRecord() = default;
    virtual void Step() { ++fSteps; }
    uint64_t Steps() const { return fSteps; }

private:
    uint64_t fSteps = 0;
};

class tEntityShip : public tPhysicalEntity {
public:
    static constexpr int32_t kClassNameSize = 32;
    static constexpr int32_t kGroupSlots = 10;
    static constexpr int32_t kGroupSize = kWeaponMounts;
    static constexpr int32_t kVoiceCueSlots = 5;
    // The kind code of every ship (GetClassType).
    static constexpr int32_t kShipKind = 1;
    // System-set kinds asked of the factory.
    static constexpr int32_t kSystemsShip = 0;
    static constexpr int32_t kSystemsFighter = 1;
    static constexpr float kSubStep = 0.03125f;
    static constexpr int32_t kHiddenIntelligence = 13;

    using tWeaponGroup = std::array<tBaseWeapon*, kGroupSize>;

    tEntityShip();
    // A ship of that manager's world before it is registered there (its clocks, its
    // maker's services).
    explicit tEntityShip(tEntityMgr& manager);
    // A ship that only flies: no system set is made for it.
    struct tFlightOnly {};
    tEntityShip(tEntityMgr& manager, tFlightOnly);
    ~tEntityShip() override;

    // The entity, when it is a ship; else null.
    static tEntityShip* Of(tEntity* entity);
    tEntityShip* AsShipObject() final { return this; }

    // tEntity slots.
    void PostUpdate() override;
    // Forwards to the entity presentation (EntityPresentation.h): entity/draw draws the
    // ship, its traits and its shield-hit flash.
    void Draw(tView3D* view) override;
    void Update(float dt) override;
    void Stream(tFieldStream& stream, uint32_t mode) override;
    void SetTargetID(int32_t id) override { fTargetID = id; }
    void TakeFromAI() override;
    // The command messages (EntityShipMessages.cpp).
    void HandleMessage(const tNetMsg_Header& header, std::span<const uint8_t> data) override;
    int32_t GetClassType() const override { return kShipKind; }
    uint16_t GetHeading() const override { return fRotY; }
    int32_t GetHullType() const override { return fHullType; }
    int32_t GetShipClassType() const override { return fClassType; }

    // Damage and destruction (EntityShipDamage.cpp).
    void ApplyDamage(uint16_t facing, uint16_t amount, uint32_t key, uint8_t kind, int32_t sourceID) override;
    void Destroy() override;
    // Something ran into the ship: planets (collisions on), stars and asteroids hit it.
    void OnCollision(int32_t id) override;
    // No explosion, no wreck: the kill message carries 0.
    void DestroyQuietly();
    // One voice report per hull band, to the ship and to the attacker's player.
    void HullReport(int32_t sourceID);
    // What the system set's damage totals have grown by since last told goes to the
    // team's tallies 2 (shield) and 1 (internal).
    void TellTeamDamage();
    // The controller's blast against the targetable neighbours.
    void Blast();

    // tPhysicalEntity slots.
    int32_t GetHealth() const override;
    float GetHealthFraction() const override;
    const tMatrix4& GetTransform(bool force) override;
    const tMatrix4& GetDrawTransform() override;
    tVector3 DrawnOrigin() const override;
    bool IsMobile() const override;
    bool IsCloaked() const override;
    void SetTractoredBy(int32_t id, int32_t mode) override;
    void ClearTractoredBy(int32_t id) override;
    float GetMass() const override { return fMass; }
    bool CanBeTractored() const override { return IsMobile(); }
    float GetSpeed() const override;
    float GetMeasuredSpeed() const override { return fMeasuredSpeed; }
    float GetYawRate() const override { return fYawRate; }
    int32_t GetControllerHeading(bool relative) const override;

    // The ship's own slots, in order.
    // Forwards to the entity presentation, as Draw does.
    virtual void BuildDrawMatrix(tView3D* view);
    virtual bool IsLowProfile() const;
    // The head-up display pulls the markers of such a ship toward the top-down camera.
    bool IsMarkerClamped() const { return IsLowProfile(); }
    virtual void Die(bool quiet);
    virtual int32_t GetIntelligenceLevel() const { return fIntelligenceLevel; }
    virtual int32_t GetIntelligenceOn(tEntity* entity);
    virtual void MoveTractored(tVector3& delta, float dt);
    virtual void FlightStep(tVector3& delta, float dt);
    virtual float GetCloakVisibility() const;
    virtual int16_t GetERZInfluence() const { return fERZInfluence; }
    virtual void SendDeepScan(int32_t targetID) { (void)targetID; }
    // The ship leaves the battle once its warp-out delay has run out: not drawn, not
    // targetable, no longer driven by the AI, top speed 0 (EntityShipDamage.cpp).
    virtual void LeaveBattle();
    // A mine laid (position, id, type, beam flag) and a bomb transported (type, id,
    // position, value; the value plays no part): EntityShipHelpers.cpp.
    virtual void LayMine(const tVector3& position, int32_t mineID, int32_t type, int32_t beamFlag);
    virtual void TransportBomb(int32_t type, int32_t mineID, const tVector3& position, int32_t value);
    // A transport to the ship targetID (mode 0 boarders, 1 a raid on weapon mount index,
    // 2 a raid on system index, 3 item index, 4 the beam alone): EntityShipBoarding.cpp.
    virtual void TransportMen(int32_t mode, int32_t targetID, int32_t index, int32_t secondID, int32_t flag);

    // The system set (null: a fighter without its set yet, or a failed factory).
    tShipSystems* GetSystems() const { return fSystems; }
    // The helm (null before the model is loaded).
    tEntityControlShip* GetHelm() const;
    // The set's speed value: the ordered speed, whose value x 10 is the desired thrust;
    // null without a set.
    tMinMaxFloat* GetSpeedValue() const;
    tShipWorldServices& GetShipServices() const { return *fShipServices; }
    tCloakSystem* GetCloakSystem() const;
    // The cloak as its system last reported it (the cloak-status message sets it): a
    // state (non-zero cloaked), a stage 0 to 11 and a fully-visible flag.
    struct tCloakReport {
        int32_t fState = 0;
        int32_t fStage = 0;
        bool fFullyVisible = false;
    };
    void SetCloakReport(const tCloakReport& report) { fCloak = report; }
    const tCloakReport& GetCloakReport() const { return fCloak; }

    // Setters and getters of the specification manager, panels and AI.
    void SetCurrentThrust(float value) { fCurrentThrust = value; }
    void SetDesiredThrust(float value) { fDesiredThrust = value; }
    void SetYawRate(float value) { fYawRate = value; }
    void SetPitchRate(float value) { fPitchRate = value; }
    void SetRollRate(float value) { fRollRate = value; }
    void SetAcclRate(float value) { fAcclRate = value; }
    void SetMaxSpeed(float value) { fMaxSpeed = value; }
    void SetMaxSpeedYaw(float value) { fMaxSpeedYaw = value; }
    void SetInertia(const tVector3& value) { fInertia = value; }
    void SetOrientInertia(const tVector3& value) { fOrientInertia = value; }
    void SetCountdown1(float value) { fCountdown1 = value; }
    void SetCountdown2() { fCountdown2 = kSubStep; }
    float GetCurrentThrust() const { return fCurrentThrust; }
    float GetDesiredThrust() const { return fDesiredThrust; }
    float GetAcclRate() const { return fAcclRate; }
    float GetMaxSpeed() const { return fMaxSpeed; }
    float GetMaxSpeedYaw() const { return fMaxSpeedYaw; }
    float GetPitchRate() const { return fPitchRate; }
    float GetRollRate() const { return fRollRate; }
    tVector3* GetInertia() { return &fInertia; }
    tVector3* GetOrientInertia() { return &fOrientInertia; }
    tShipSpecs* GetSpecs() { return &fSpecs; }
    const tShipSpecs* GetSpecs() const { return &fSpecs; }
    const char* GetClassName() const { return fClassName; }
    // The special flag a create-ship message's flag word sets (bit 0x1000).
    uint8_t GetSpecFlag() const { return fSpecFlag; }
    void SetSpecFlag(bool flag) { fSpecFlag = flag ? 1 : 0; }
    float GetCountdown1() const { return fCountdown1; }
    float GetCountdown2() const { return fCountdown2; }
    float GetDecelFactor() const { return fDecelFactor; }
    void SetDecelFactor(float value) { fDecelFactor = value; }
    float GetSavedMaxSpeed() const { return fSavedMaxSpeed; }
    float GetWarpOutDelay() const { return fWarpOutDelay; }
    int32_t GetWarpOutStarted() const { return fWarpOutStarted; }
    void SetWarpOutStarted(int32_t value) { fWarpOutStarted = value; }
    int32_t GetRace() const { return fRace; }
    void SetRace(int32_t race) { fRace = race; }
    // The name of the ship's own schematic scenes; empty while its control record names none.
    const std::string& GetSchematicName() const { return fSchematicName; }
    void SetSchematicName(const std::string& name) { fSchematicName = name; }
    int32_t GetClassTypeOfShip() const { return fClassType; }
    int32_t GetSizeClass() const { return fSizeClass; }
    void SetSizeClass(int32_t value) { fSizeClass = value; }
    int32_t GetSpecialRole() const { return fSpecialRole; }
    void SetSpecialRole(int32_t value) { fSpecialRole = value; }
    // The plasma-I delays in turns: after a launch, and after a defence launch (one
    // impulse). The ship's step lowers both, not below 0.
    float GetPlasmaILaunchDelay() const { return fPlasmaILaunchDelay; }
    void SetPlasmaILaunchDelay(float turns) { fPlasmaILaunchDelay = turns; }
    float GetPlasmaIDefenceDelay() const { return fPlasmaIDefenceDelay; }
    void StartPlasmaIDefenceDelay() { fPlasmaIDefenceDelay = 0.03125f; }
    void SetYearsAvailable(int32_t first, int32_t last)
    {
        fFirstYearAvailable = first;
        fLastYearAvailable = last;
    }
    int32_t GetFirstYearAvailable() const { return fFirstYearAvailable; }
    int32_t GetLastYearAvailable() const { return fLastYearAvailable; }
    int32_t GetTurnMode() const { return fTurnMode; }
    void SetIntelligenceLevel(int32_t level) { fIntelligenceLevel = level; }
    bool IsFleetEligible() const { return fFleetEligible; }
    void SetFleetEligible(bool eligible) { fFleetEligible = eligible; }
    // Point defence as the battle keys and the defence panel last switched it; the
    // stream and the hash leave it out.
    bool GetPointDefenceFlag() const { return fPointDefence != 0; }
    void SetPointDefenceFlag(bool on) { fPointDefence = on ? 1 : 0; }
    bool Explodes() const { return fExplodes; }
    void SetExplodes(bool explodes) { fExplodes = explodes; }
    int32_t GetPanelCounter() const { return fPanelCounter; }
    void SetSessionSlot(int32_t value) { fSessionSlot = value; }
    int32_t GetSessionSlot() const { return fSessionSlot; }
    // Copied from the class's row when the ship is built; the stream leaves them out.
    int32_t GetStealth() const { return fStealth; }
    void SetStealth(int32_t value) { fStealth = value; }
    int32_t GetDeckCrews() const { return fDeckCrews; }
    void SetDeckCrews(int32_t value) { fDeckCrews = value; }
    float GetCreationTime() const { return fCreationTime; }
    tShipHitDisplay* GetHitDisplay() const { return fHitDisplay.get(); }
    // A low-profile hull's draw matrix, which the drawing (entity/draw) builds and sets.
    const tMatrix4& GetDrawMatrix() const { return fDrawMatrix; }
    void SetDrawMatrix(const tMatrix4& matrix) { fDrawMatrix = matrix; }
    int16_t GetERXInfluence() const { return fERXInfluence; }
    tShipCombatRecord* GetCombatRecord();
    // The group slot's table (slots 1 to 4), null for the others and outside 0 to 9.
    tWeaponGroup* GetWeaponGroup(int32_t slot) const;
    // A new empty table in the slot (0 to 9), replacing the slot's own; null outside.
    tWeaponGroup* MakeWeaponGroup(int32_t slot);

    // Position and angles.
    void SetPosition(const tVector3& position)
    {
        fLastPos = fCurrPos;
        fCurrPos = position;
        FollowInGrid();
    }
    void GetAngles(uint16_t& x, uint16_t& y, uint16_t& z) const
    {
        x = fRotX;
        y = fRotY;
        z = fRotZ;
    }
    void SetAngles(uint16_t x, uint16_t y, uint16_t z);
    void SetHeading(uint16_t y) { fRotY = y & 0x1FFF; }

    // Identity.
    // Cut to 31 characters; "B-" names lose a last digit.
    void SetClassName(const char* text);
    // Hull 14 also gets the doomsday mouth trait.
    void SetHullType(int32_t type);
    // A fighter or shuttle gets a fresh fighter set unless the previous class type was 0.
    void SetClassType(int32_t type);
    bool IsFighterOrShuttle() const;
    bool IsSmallCraft() const;

    // The flight model's parameters and speed orders (EntityShipMovement.cpp).
    void SetTurnMode(int32_t mode);
    void SetSpeed(float value);
    void SetSpeedTwin(float value) { SetSpeed(value); }
    // The speed a cut to ceiling leaves: the lower of it and the ordered speed.
    float CutSpeedOrder(float ceiling) const;
    void SpeedUp();
    void SlowDown();
    void OrderMoveInDirection(const tNetMsg_kMoveInDirection& message);
    void OrderMoveTo(const tNetMsg_kMoveTo& message);
    void OrderOrbit(const tNetMsg_kOrbit& message);
    void OrderHoldPosition(const tNetMsg_kHoldPosition& message);
    void StartPositionCorrection(const tVector3& offset);
    void StartAngleCorrection(float dx, float dy, float dz);
    const tNetMsg_kMoveInDirection& LastMoveInDirection() const { return *fLastMoveInDirection; }
    const tNetMsg_kMoveTo& LastMoveTo() const { return *fLastMoveTo; }
    const tNetMsg_kOrbit& LastOrbit() const { return *fLastOrbit; }
    const tNetMsg_kHoldPosition& LastHoldPosition() const { return *fLastHoldPosition; }

    // Ship stacking (EntityShipStacking.cpp): runs in PostUpdate while the process-wide
    // switch is on.
    void StepStacking();
    float GetStackHeight() const { return fStackHeight; }
    void SetStackHeight(float height) { fStackHeight = height; }

    // Model, hard points and weapon groups (EntityShipModel.cpp).
    // Makes the helm ("ship"); a name also loads the model and its "_BRK" model; then
    // the hit display.
    void LoadModel(const char* fileName);
    void PlaceHardpoints();
    void LoadWeaponGroups();
    // Writes the groups back when they changed since the load; false when not written.
    bool SaveWeaponGroups();
    // The group file's text of the groups as they are now.
    std::string WeaponGroupsText() const;
    // "assets\WeaponGroups\" and the class name; empty for a class name outside
    // [A-Za-z0-9 _-]{1,31}, which reads and writes no file.
    std::string WeaponGroupsPath() const;
    // The mount's hard point; false when the model has none for it.
    bool GetHardpoint(int32_t mount, tVector3& out) const;

    // Queries and helpers.
    void SetTarget(int32_t id);
    // The level 0 to 10 of the shield group's facing 0 to 5; 0 without a group or
    // outside 0 to 5.
    int32_t GetShieldValue(int32_t facing) const;
    int32_t GetKnownShieldValue(int32_t facing) const;
    // What a player at intelligence level knows of a shield value.
    static int32_t KnownShieldValue(int32_t level, int32_t value);
    // The driver's field sweeps: damage soaked up by the fields of that radius setting of
    // the ship's QRB weapons in hard-point order; answers what is left.
    int32_t OfferToQRBWeapons(int32_t damage, int32_t setting, int32_t* absorbed);
    // A QRB sphere of the ship was made; GetQRBCoverage reads the standing ones.
    void NoteQRBSphere(int32_t id);
    // Whether an armed QRB sphere of the ship stands (every machine sees the same
    // spheres); max takes the largest radius setting among them.
    virtual bool GetQRBCoverage(int32_t& max);
    void PlayVoiceCue(int32_t cue);
    // Where the ship is going: its AI captain's destination, else its target's position,
    // else the helm's order point, else where it is.
    void GetDestination(tVector3& out) const;
    // The helm's order point and whether it has an order; (0, 0, 0) and false without.
    void GetControlOrder(tVector3& out, bool& flag) const;
    // The heading of the helm's order: a move-to point's bearing against the heading,
    // another order's stored heading; without one the helm's own heading.
    int32_t GetOrderHeading() const;
    // The ids of the live seekers whose target is this ship, lowest first: the same list
    // on every machine. Read only; it is gathered from the world at each call. With
    // craft, the live fighters and shuttles whose target is this ship are listed too
    // (the QRB spheres weigh them with the seekers).
    std::vector<int32_t> GetIncomingSeekers(bool withCraft = false) const;
    // The set's fire operation (the fleet panel fires with (1, 1)).
    void FireWeapons(int32_t a, uint8_t b);
    // The set's select-all-weapons operation (the fleet panel selects with 1 before it
    // fires); nothing without a set.
    void SetSystemsFlag(uint8_t flag);
    // The set's total internal health, which the systems and the AI read through the
    // ship; 0 without a set.
    int32_t GetSystemsValue() const;
    // The helm's flag byte; nothing without a helm.
    void SetControllerFlag(uint8_t flag);
    // The mission scripts' reset, on the machine that drives the ship: the bay's first
    // craft kind opens its bounds and the target tracking starts over.
    void ResetForScript();
    // The end of a mission, on the machine that drives the ship: its system set stands
    // down (shields lowered, weapons off line).
    void StandDownForMissionEnd();
    // The hull fraction the drawing shows as damage; 1.0 without a set or hull object.
    float GetHullFraction() const;

    // Values the helm reads; they are the ship's own.
    float GetScriptRange() const { return fScriptRange; }
    void SetScriptRange(float range) { fScriptRange = range; }
    const tVector3& GetScriptPoint() const { return fScriptPoint; }
    const tVector3& GetScriptPoint2() const { return fScriptPoint2; }
    void SetScriptPoints(const tVector3& first, const tVector3& second)
    {
        fScriptPoint = first;
        fScriptPoint2 = second;
    }
    double GetLastDirectionOrderTime() const { return fLastDirectionOrderTime; }
    // The speed-change rate a mission script gives the ship (0.0 from construction); kept
    // for the flight model, which no rule of it reads yet.
    float GetSpeedChangeRate() const { return fSpeedChangeRate; }
    void SetSpeedChangeRate(float rate) { fSpeedChangeRate = rate; }

private:
    // The storage is the ship's own. Three friends reach it beside the getters above: the
    // helm, which flies the ship (it reads and writes the flight fields), the world-state
    // hash (EntityShipHash.cpp, reads only), and the tests' one door
    // (entity/testing/EntityShipTestAccess.h).
    friend class tEntityControlShip;
    friend struct tShipHashFields;
    friend struct tEntityShipTestAccess;

    // The wobble of erratic manoeuvres on a transform of position and rotation.
    void AddWobble(tMatrix4& matrix) const;

    std::unique_ptr<tShipHitDisplay> fHitDisplay;
    tShipSpecs fSpecs;
    int32_t fRace = -2;
    std::string fSchematicName;
    int32_t fHullType = -1;
    int32_t fClassType = -1;
    int32_t fIntelligenceLevel = 0;
    uint8_t fLaunchCounter = 0;
    uint8_t fSpecFlag = 0;
    char fClassName[kClassNameSize] = {};
    float fCurrentThrust = 0.0f;
    float fDesiredThrust = 0.0f;
    float fYawRate = 0.0f;
    float fPitchRate = 0.0f;
    float fRollRate = 0.0f;
    float fAcclRate = 10.0f;
    float fMaxSpeed = 0.0f;
    float fBestSpeedYaw = 0.0f;
    float fBestSpeed = 0.0f;
    float fMaxSpeedYaw = 0.0f;
    float fZeroSpeedYaw = 0.0f;
    tVector3 fOrientInertia{0, 0, 0};
    tVector3 fInertia{0, 0, 0};
    float fMass = 120.0f;
    tVector3 fCorrectionThrustersWork{0, 0, 0};
    tVector3 fCorrectionThrustersGoal{0, 0, 0};
    tVector3 fCorrentionThusters{0, 0, 0};
    tVector3 fFinalDest{0, 0, 0};
    tVector3 fZoneCenter{0, 0, 0};
    float fDistanceFromZone = 0.0f;
    int16_t fDir = 0;
    int16_t fERXInfluence = 0;
    int16_t fERYInfluence = 0;
    int16_t fERZInfluence = 0;
    float fCreationTime = 0.0f;
    int32_t fSpecialRole = -1;
    int32_t fFirstYearAvailable = 0;
    int32_t fLastYearAvailable = 0;
    float fDecelFactor = 4.0f;
    int32_t fSizeClass = 0;
    float fCorrectionThrustersXWork = 0.0f;
    float fCorrectionThrustersXGoal = 0.0f;
    float fCorrectionThrustersYWork = 0.0f;
    float fCorrectionThrustersYGoal = 0.0f;
    float fCorrectionThrustersZWork = 0.0f;
    float fCorrectionThrustersZGoal = 0.0f;
    float fCorrectionThrustersX = 0.0f;
    float fCorrectionThrustersY = 0.0f;
    float fCorrectionThrustersZ = 0.0f;
    float fEMDegreeCounterX = 0.0f;
    float fEMDegreeCounterY = 0.0f;
    float fEMDegreeCounterZ = 0.0f;
    double fLastSubStepTime = 0.0;
    tMatrix4 fDrawMatrix;
    // GetTransform's: the kept transform with the wobble.
    tMatrix4 fBattleMatrix;
    int32_t fSessionSlot = 0;
    int32_t fStealth = 0;
    int32_t fDeckCrews = 0;
    float fCountdown1 = 0.0f;
    float fCountdown2 = 0.0f;
    bool fShudder = false;
    bool fFleetEligible = true;
    std::unique_ptr<tNetMsg_kMoveInDirection> fLastMoveInDirection;
    std::unique_ptr<tNetMsg_kMoveTo> fLastMoveTo;
    std::unique_ptr<tNetMsg_kOrbit> fLastOrbit;
    std::unique_ptr<tNetMsg_kHoldPosition> fLastHoldPosition;
    float fDesiredPercentageX = 0.0f;
    float fDesiredPercentageY = 0.0f;
    float fDesiredPercentageZ = 0.0f;
    float fCurrentPercentageX = 0.0f;
    float fCurrentPercentageY = 0.0f;
    float fCurrentPercentageZ = 0.0f;
    int32_t fTurnMode = -1;
    std::unique_ptr<tShipCombatRecord> fCombatRecord;
    std::array<std::unique_ptr<tWeaponGroup>, kGroupSlots> fWeaponGroups;
    float fAngleRemainderX = 0.0f;
    float fAngleRemainderY = 0.0f;
    float fAngleRemainderZ = 0.0f;
    float fSavedMaxSpeed = -1.0f;
    int32_t fWarpOutStarted = 0;
    float fWarpOutDelay = 0.15f;
    float fPlasmaILaunchDelay = 0.0f;
    // The QRB spheres the ship's messages made, stale ones dropped as they are read.
    std::vector<int32_t> fQRBSpheres;
    float fPlasmaIDefenceDelay = 0.0f;
    int32_t fPanelCounter = -1;
    std::array<double, kVoiceCueSlots> fVoiceCueTimes{};
    double fLastDirectionOrderTime = 0.0;
    float fMeasuredSpeed = 0.0f;
    // Declared before the set, which holds a reference to it.
    std::unique_ptr<tShipWorldServices> fShipServices;
    tShipSystems* fSystems = nullptr;
    bool fHullReport1 = false;
    bool fHullReport2 = false;
    bool fHullReport3 = false;
    bool fHullReport4 = false;
    // The set's damage totals the team was last told of (TellTeamDamage).
    int32_t fToldShieldDamage = 0;
    int32_t fToldInternalDamage = 0;
    bool fExplodes = true;
    uint8_t fPointDefence = 0;

    // The implementation's own: the helm's script sphere, the drawing-only stacking
    // height, the script's speed-change rate and the group content as loaded (saved only
    // when it differs).
    float fScriptRange = 0.0f;
    tVector3 fScriptPoint{0, 0, 0};
    tVector3 fScriptPoint2{0, 0, 0};
    float fStackHeight = 0.0f;
    float fSpeedChangeRate = 0.0f;
    tCloakReport fCloak;
    std::string fGroupsAsLoaded;
    bool fGroupsLoaded = false;
    // The mounts' hard points in model space, found in the model by PlaceHardpoints.
    std::array<tVector3, kGroupSize> fHardpoints{};
    std::array<bool, kGroupSize> fHasHardpoint{};

    // The flight-only copy the position correction flies (made on first use, reused).
    std::unique_ptr<tEntityShip> fScratch;

protected:
    void Construct(bool withSystems = true);
    // The command messages' steps.
    bool IsDisabledForOrders() const;
    void PlayShipCue(int32_t cue);
    // A new entity, mine or bomb id a peer names: free, in range, in the owner's block.
    bool MayMakeEntity(int32_t id) const;
    tBaseWeapon* WeaponAt(int32_t index) const;
    // Registers a made entity; deleted when the manager refuses it.
    bool RegisterMade(tEntity* entity);
    void RunPositionCorrection(const tNetMsg_Header& header, std::span<const uint8_t> data);
    void RunDirectFire(bool qxl, std::span<const uint8_t> data);
    void PlayDirectFireCue(int32_t kind);
    void RunQRB(std::span<const uint8_t> data);
    void RunSeekerLaunch(std::span<const uint8_t> data);
    void RunSeekerAtPoint(std::span<const uint8_t> data);
    // The helpers' steps: a transporter beam from the ship (its fresh id, the ship's
    // position; sound -1 plays none), a mine with its cues or without.
    void AddTransporterBeam(tEntity_Transporter* beam, int32_t sound);
    bool AddMine(const tVector3& position, int32_t mineID, int32_t type, bool cues);
    void SendBoarders(tEntityShip& target, int32_t count, int32_t flag);
    void GiveItem(tEntityShip& target, int32_t item, int32_t secondID);
    void Raid(tEntityShip& target, int32_t mode, int32_t index, int32_t secondID);
    // Parts of the flight step.
    void StepErraticManeuvers(float dt);
    void DecayDrift(float dt);
    // Replaces the set by one of kind from the factory (the old one deleted when owned).
    void RemakeSystems(int32_t kind);
};
