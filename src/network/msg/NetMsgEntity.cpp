#include "network/msg/NetMsgEntity.h"

// Field tables, in wire order.

QV_NET_FIELDS(tNetMsg_kAdjustSpeed, QV_NET_FIELD(4, fSpeed))

QV_NET_FIELDS(tNetMsg_kBreakDown, QV_NET_FIELD(2, fHeading), QV_NET_FIELD(1, fFlag))

QV_NET_FIELDS(tNetMsg_kCorrectPos, QV_NET_FIELD(kNetCodeVector, fPosition), QV_NET_FIELD(2, fRotX),
              QV_NET_FIELD(2, fRotY), QV_NET_FIELD(2, fRotZ), QV_NET_FIELD(4, fRollRate), QV_NET_FIELD(4, fYawRate),
              QV_NET_FIELD(4, fPitchRate), QV_NET_FIELD(4, fDesiredThrust), QV_NET_FIELD(4, fCurrentThrust),
              QV_NET_FIELD(4, fMaxSpeed), QV_NET_FIELD(4, fAccelerationRate))

QV_NET_FIELDS(tNetMsg_kCaptureShip, QV_NET_FIELD(4, fValue))

QV_NET_FIELDS(tNetMsg_kCreateDirect, QV_NET_FIELD(4, fTargetID), QV_NET_FIELD(4, fNewEntityID),
              QV_NET_FIELD(1, fWeaponKind), QV_NET_FIELD(1, fWeaponIndex), QV_NET_FIELD(1, fMode),
              QV_NET_FIELD(4, fMaxDamage), QV_NET_FIELD(1, fSpecialDamageFlags))

QV_NET_FIELDS(tNetMsg_kCreateQRB, QV_NET_FIELD(4, fTargetID), QV_NET_FIELD(4, fNewEntityID),
              QV_NET_FIELD(1, fWeaponIndex), QV_NET_FIELD(1, fMode), QV_NET_FIELD(4, fValue),
              QV_NET_FIELD(1, fSpecialDamageFlags), QV_NET_FIELD(4, fSize))

QV_NET_FIELDS(kNetMsg_CreatePhysicalEntity, QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2),
              QV_NET_FIELD(kNetCodeVector, fPosition))

QV_NET_FIELDS(tNetMsg_kCreateSeeker, QV_NET_FIELD(4, fTargetID), QV_NET_FIELD(4, fNewEntityID),
              QV_NET_FIELD(1, fWeaponKind), QV_NET_FIELD(1, fWeaponIndex), QV_NET_FIELD(1, fMode),
              QV_NET_FIELD(2, fMaxDamage), QV_NET_FIELD(1, fSpecialDamageFlags))

QV_NET_FIELDS(tNetMsg_kCreateSeekerAtPoint, QV_NET_FIELD(4, fTargetID), QV_NET_FIELD(4, fNewEntityID),
              QV_NET_FIELD(1, fWeaponKind), QV_NET_FIELD(1, fMode), QV_NET_FIELD(4, fMaxDamage),
              QV_NET_FIELD(1, fSpecialDamageFlags), QV_NET_FIELD(kNetCodeVector, fPoint))

QV_NET_FIELDS(tNetMsg_kCreateShipFromSpec, QV_NET_FIELD(kNetCodeVector, fPosition),
              QV_NET_FIELD(kNetCodeVector, fFacingPoint), QV_NET_FIELD(2, fHeading), QV_NET_FIELD(4, fEntityID),
              QV_NET_FIELD(1, fAIFlag), QV_NET_FIELD(1, fPlayerFlag), QV_NET_FIELD(4, fTeam),
              QV_NET_FIELD(4, fScriptAssignment), QV_NET_FIELD(4, fScriptCompanion), QV_NET_FIELD(4, fFlags),
              QV_NET_FIELD(4, fFactoryValue), QV_NET_FIELD(kNetCodeText, fShipName),
              QV_NET_FIELD(kNetCodeBuffer, fSpecification), QV_NET_FIELD(kNetCodeString, fSecondName))

QV_NET_FIELDS(tNetMsg_kDamage, QV_NET_FIELD(2, fFacing), QV_NET_FIELD(2, fAmount), QV_NET_FIELD(4, fKey),
              QV_NET_FIELD(1, fKind), QV_NET_FIELD(4, fSourceID))

QV_NET_FIELDS(tNetMsg_kEnableShipModeChange, QV_NET_FIELD(4, fValue), QV_NET_FIELD(1, fMode))

QV_NET_FIELDS(tNetMsg_kTractorChangeMessage, QV_NET_FIELD(4, fTargetID), QV_NET_FIELD(1, fEngage),
              QV_NET_FIELD(1, fMode), QV_NET_FIELD(1, fExtra))

QV_NET_FIELDS(tNetMsg_kKillEntity, QV_NET_FIELD(1, fFlag))

QV_NET_FIELDS(tNetMsg_kHoldPosition, QV_NET_FIELD(4, fEntityID))

QV_NET_FIELDS(tNetMsg_kLayMine, QV_NET_FIELD(kNetCodeVector, fPosition), QV_NET_FIELD(4, fMineID),
              QV_NET_FIELD(1, fMineType), QV_NET_FIELD(1, fBeamFlag))

QV_NET_FIELDS(tNetMsg_kMoveInDirection, QV_NET_FIELD(2, fDirection), QV_NET_FIELD(1, fFlag))

QV_NET_FIELDS(tNetMsg_kMoveTo, QV_NET_FIELD(kNetCodeVector, fPosition))

QV_NET_FIELDS(tNetMsg_kOrbit, QV_NET_FIELD(4, fEntityID))

QV_NET_FIELDS(tNetMsg_kRotateTractor, QV_NET_FIELD(1, fDirection))

QV_NET_FIELDS(tNetMsg_kSelectTarget, QV_NET_FIELD(4, fTarget))

QV_NET_FIELDS(tNetMsg_kTransportBomb, QV_NET_FIELD(4, fMineType), QV_NET_FIELD(4, fMineID),
              QV_NET_FIELD(kNetCodeVector, fPosition), QV_NET_FIELD(4, fValue))

QV_NET_FIELDS(tNetMsg_kTransportMen, QV_NET_FIELD(4, fMode), QV_NET_FIELD(4, fTargetShipID),
              QV_NET_FIELD(4, fSecondShipID), QV_NET_FIELD(4, fIndex), QV_NET_FIELD(4, fFlag))

QV_NET_FIELDS(tNetMsg_kUpdateInternals, QV_NET_FIELD(4, fFlags), QV_NET_FIELD(kNetCodeBuffer, fInternals))

QV_NET_FIELDS(tNetMsg_kDeepScan, QV_NET_FIELD(4, fValue))

QV_NET_FIELDS(tNetMsg_kAICalculation, QV_NET_FIELD(1, fKind), QV_NET_FIELD(4, fWord1), QV_NET_FIELD(4, fWord2))

QV_NET_FIELDS(tNetMsg_kAIChangeTeamRelationshipToWar, QV_NET_FIELD(4, fAttackerID))

QV_NET_FIELDS(tNetMsg_kWarpOut, QV_NET_FIELD(4, fValue))

QV_NET_FIELDS(tNetMsg_kNotifyScriptEvent, QV_NET_FIELD(4, fMode), QV_NET_FIELD(4, fMask))

QV_NET_FIELDS(tNetMsg_kShipTargetable, QV_NET_FIELD(1, fOn))

QV_NET_FIELDS(tNetMsg_kShipCanTarget, QV_NET_FIELD(1, fOn))

QV_NET_FIELDS(tNetMsg_kSendVoice, QV_NET_FIELD(4, fShipID), QV_NET_FIELD(4, fCue), QV_NET_FIELD(1, fPrivate))

QV_NET_FIELDS(tNetMsg_kUpdateCloakStatus, QV_NET_FIELD(4, fState))

QV_NET_FIELDS(tNetMsg_kSeekerContact, QV_NET_FIELD(4, fTargetID), QV_NET_FIELD(4, fVictimID),
              QV_NET_FIELD(kNetCodeVector, fSeekerAt), QV_NET_FIELD(kNetCodeDouble, fTouchedAt))
