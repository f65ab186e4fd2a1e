#pragma once
// Battle messages executed by their target entity. Members hold the fields in wire
// order unless said otherwise; their meaning belongs to the code that sends and runs
// them. Ids in brackets are the catalogue's (NetMsgCatalogue.h).
#include "network/msg/NetMsgClass.h"

#include <cstdint>

// [1 absolute, 2 relative] Id 1 carries a speed order (a negative one stops the ship)
// or the speed allocation's cut: a ceiling on the order in force when it runs, which
// lowers a faster order to the speed the power pays and never raises a slower one. A cut
// to s travels as -1 - s, below every order but the stop -1, which is the ceiling 0: the
// same stop.
struct tNetMsg_kAdjustSpeed {
    float fSpeed = 0;

    static tNetMsg_kAdjustSpeed Cut(float speed) { return {-1.0f - (speed > 0.0f ? speed : 0.0f)}; }
    bool IsCut() const { return fSpeed <= -1.0f; }
    // The ceiling of a cut.
    float CutSpeed() const { return -1.0f - fSpeed; }

    QV_NET_MESSAGE(tNetMsg_kAdjustSpeed);
};

// [3]
struct tNetMsg_kBreakDown {
    int16_t fHeading = 0;
    uint8_t fFlag = 0;
    QV_NET_MESSAGE(tNetMsg_kBreakDown);
};

// [4] the sender's flight state: position, angles and the flight values.
struct tNetMsg_kCorrectPos {
    tVector3 fPosition{};
    int16_t fRotX = 0, fRotY = 0, fRotZ = 0;
    float fRollRate = 0, fYawRate = 0, fPitchRate = 0;
    float fDesiredThrust = 0, fCurrentThrust = 0, fMaxSpeed = 0, fAccelerationRate = 0;
    QV_NET_MESSAGE(tNetMsg_kCorrectPos);
};

// [5]
struct tNetMsg_kCaptureShip {
    int32_t fValue = 0;
    QV_NET_MESSAGE(tNetMsg_kCaptureShip);
};

// [6]
struct tNetMsg_kCreateDirect {
    int32_t fTargetID = 0, fNewEntityID = 0;
    uint8_t fWeaponKind = 0, fWeaponIndex = 0, fMode = 0;
    int32_t fMaxDamage = 0;
    uint8_t fSpecialDamageFlags = 0;
    QV_NET_MESSAGE(tNetMsg_kCreateDirect);
};

// [7] the pulsar fire: the direct fire's fields and table, told apart by the id.
struct tNetMsg_kCreateQXLFire : tNetMsg_kCreateDirect {
    static constexpr const char* kName = "tNetMsg_kCreateQXLFire";
};

// [8]
struct tNetMsg_kCreateQRB {
    int32_t fTargetID = 0, fNewEntityID = 0;
    uint8_t fWeaponIndex = 0, fMode = 0;
    int32_t fValue = 0;
    uint8_t fSpecialDamageFlags = 0;
    float fSize = 0;
    QV_NET_MESSAGE(tNetMsg_kCreateQRB);
};

// [9] two 32-bit values and a position.
struct kNetMsg_CreatePhysicalEntity {
    int32_t fWord1 = 0, fWord2 = 0;
    tVector3 fPosition{};
    QV_NET_MESSAGE(kNetMsg_CreatePhysicalEntity);
};

// [10]
struct tNetMsg_kCreateSeeker {
    int32_t fTargetID = 0, fNewEntityID = 0;
    uint8_t fWeaponKind = 0, fWeaponIndex = 0, fMode = 0;
    int16_t fMaxDamage = 0;
    uint8_t fSpecialDamageFlags = 0;
    QV_NET_MESSAGE(tNetMsg_kCreateSeeker);
};

// [11] ends with a point.
struct tNetMsg_kCreateSeekerAtPoint {
    int32_t fTargetID = 0, fNewEntityID = 0;
    uint8_t fWeaponKind = 0, fMode = 0;
    int32_t fMaxDamage = 0;
    uint8_t fSpecialDamageFlags = 0;
    tVector3 fPoint{};
    QV_NET_MESSAGE(tNetMsg_kCreateSeekerAtPoint);
};

// [12] a ship made on every machine from one specification row. Two vectors, the
// heading, the id (-1 asks for one), the flags, team and script values, then a C text
// of at most 31 characters, the row streamed into the buffer and a second name. The
// variable members lie before some fixed ones in memory; the wire puts them last.
struct tNetMsg_kCreateShipFromSpec {
    static constexpr uint32_t kSpecBytes = 480;
    static constexpr int32_t kNameSize = 32;
    // flags: sets the new ship's flag byte.
    static constexpr int32_t kFlagByteBit = 0x1000;

    tVector3 fPosition{};
    // The new ship faces along (facing point - position) when that has a length.
    tVector3 fFacingPoint{};
    // 8192 units to the turn.
    uint16_t fHeading = 0;
    char fShipName[kNameSize] = {};
    tNetByteBuffer<kSpecBytes> fSpecification;
    tString fSecondName;
    int32_t fEntityID = 0;
    // 1: the driving machine hands the ship to the AI; 0: it takes it from the AI.
    uint8_t fAIFlag = 0;
    // 1: a player's ship, registered as such where it is driven.
    uint8_t fPlayerFlag = 0;
    int32_t fTeam = 0;
    // Not 0: announced to the mission script with the companion value, recorded by the AI.
    int32_t fScriptAssignment = 0;
    int32_t fScriptCompanion = -2;
    int32_t fFlags = 0;
    // The ship factory's last argument.
    int32_t fFactoryValue = 0;
    QV_NET_MESSAGE(tNetMsg_kCreateShipFromSpec);
};

// [14] the damage, decided on the machine that controls the deciding entity: the
// attacker's 13-bit bearing seen from the target, the points, the key the deciding
// machine drew for the hit, the damage kind and the attacker (-1 none).
struct tNetMsg_kDamage {
    uint16_t fFacing = 0;
    uint16_t fAmount = 0;
    uint32_t fKey = 0;
    uint8_t fKind = 0;
    int32_t fSourceID = -1;
    QV_NET_MESSAGE(tNetMsg_kDamage);
};

// [15]
struct tNetMsg_kEnableShipModeChange {
    int32_t fValue = 0;
    uint8_t fMode = 0;
    QV_NET_MESSAGE(tNetMsg_kEnableShipModeChange);
};

// [16] engage 1 starts a tractor link from the addressed entity to the target, any
// other value ends it; the mode and the last byte belong to the tractor system.
struct tNetMsg_kTractorChangeMessage {
    int32_t fTargetID = -1;
    uint8_t fEngage = 0, fMode = 0, fExtra = 0;
    QV_NET_MESSAGE(tNetMsg_kTractorChangeMessage);
};

// [20] every sender sets the byte to 1; receivers read nothing of it.
struct tNetMsg_kKillEntity {
    uint8_t fFlag = 1;
    QV_NET_MESSAGE(tNetMsg_kKillEntity);
};

// [21]
struct tNetMsg_kHoldPosition {
    int32_t fEntityID = 0;
    QV_NET_MESSAGE(tNetMsg_kHoldPosition);
};

// [22]
struct tNetMsg_kLayMine {
    tVector3 fPosition{};
    int32_t fMineID = 0;
    uint8_t fMineType = 0, fBeamFlag = 0;
    QV_NET_MESSAGE(tNetMsg_kLayMine);
};

// [23]
struct tNetMsg_kMoveInDirection {
    int16_t fDirection = 0;
    uint8_t fFlag = 0;
    QV_NET_MESSAGE(tNetMsg_kMoveInDirection);
};

// [24] a position.
struct tNetMsg_kMoveTo {
    tVector3 fPosition{};
    QV_NET_MESSAGE(tNetMsg_kMoveTo);
};

// [25]
struct tNetMsg_kOrbit {
    int32_t fEntityID = 0;
    QV_NET_MESSAGE(tNetMsg_kOrbit);
};

// [27]
struct tNetMsg_kRotateTractor {
    uint8_t fDirection = 0;
    QV_NET_MESSAGE(tNetMsg_kRotateTractor);
};

// [28]
struct tNetMsg_kSelectTarget {
    int32_t fTarget = 0;
    QV_NET_MESSAGE(tNetMsg_kSelectTarget);
};

// [34]
struct tNetMsg_kTransportBomb {
    int32_t fMineType = 0, fMineID = 0;
    tVector3 fPosition{};
    int32_t fValue = 0;
    QV_NET_MESSAGE(tNetMsg_kTransportBomb);
};

// [35]
struct tNetMsg_kTransportMen {
    int32_t fMode = 0, fTargetShipID = 0, fSecondShipID = 0, fIndex = 0, fFlag = 0;
    QV_NET_MESSAGE(tNetMsg_kTransportMen);
};

// [37] the write flags of the records (0x20, 0x40 or 0x140; bit 4 for text) and the
// ship's internal state records.
struct tNetMsg_kUpdateInternals {
    uint32_t fFlags = 0;
    tNetByteBuffer<480> fInternals;
    QV_NET_MESSAGE(tNetMsg_kUpdateInternals);
};

// [38] passed to the addressed entity's DeepScan.
struct tNetMsg_kDeepScan {
    int32_t fValue = 0;
    QV_NET_MESSAGE(tNetMsg_kDeepScan);
};

// [41] (local only)
struct tNetMsg_kAICalculation {
    uint8_t fKind = 0;
    int32_t fWord1 = 0, fWord2 = 0;
    QV_NET_MESSAGE(tNetMsg_kAICalculation);
};

// [50] (local only) to an AI captain: declare war on the attacker's team.
struct tNetMsg_kAIChangeTeamRelationshipToWar {
    int32_t fAttackerID = -1;
    QV_NET_MESSAGE(tNetMsg_kAIChangeTeamRelationshipToWar);
};

// [55]
struct tNetMsg_kWarpOut {
    int32_t fValue = 0;
    QV_NET_MESSAGE(tNetMsg_kWarpOut);
};

// [57] mode 0 ORs the mask into the entity's script-notification bits, any other
// mode replaces them. Both words travel, mode first: a body of only the mode would
// lose the mask on every peer.
struct tNetMsg_kNotifyScriptEvent {
    uint32_t fMode = 0;
    uint32_t fMask = 0;
    QV_NET_MESSAGE(tNetMsg_kNotifyScriptEvent);
};

// [61]
struct tNetMsg_kShipTargetable {
    uint8_t fOn = 0;
    QV_NET_MESSAGE(tNetMsg_kShipTargetable);
};

// [62]
struct tNetMsg_kShipCanTarget {
    uint8_t fOn = 0;
    QV_NET_MESSAGE(tNetMsg_kShipCanTarget);
};

// [101]
struct tNetMsg_kSendVoice {
    int32_t fShipID = 0, fCue = 0;
    uint8_t fPrivate = 0;
    QV_NET_MESSAGE(tNetMsg_kSendVoice);
};

// [105]
struct tNetMsg_kUpdateCloakStatus {
    int32_t fState = 0;
    QV_NET_MESSAGE(tNetMsg_kUpdateCloakStatus);
};

// [106] A seeker (the frame's target) touched what it chases (fVictimID), its target
// fTargetID or the decoy it follows, where the seeker stood then and the game time of
// the touch: sent by the machine that controls fTargetID, the one machine that decides
// the touch, and run by every machine in the same frame.
struct tNetMsg_kSeekerContact {
    int32_t fTargetID = -1;
    int32_t fVictimID = -1;
    tVector3 fSeekerAt{};
    double fTouchedAt = 0.0;
    QV_NET_MESSAGE(tNetMsg_kSeekerContact);
};
