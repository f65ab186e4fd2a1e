#include "ui/WidgetFactory.h"

#include <array>

#include "Vantor/Base/String/String.h"
#include "ui/DragBar.h"
#include "ui/Gauge.h"
#include "ui/SettingBars.h"

namespace {

// The stage falls back to the asset kind's object when a creator makes nothing.
tObjBase* StandIn() { return nullptr; }

template <class T>
tObjBase* Make()
{
    return new T;
}

constexpr std::array<tWidgetClass, kWidgetClassCount> kClasses{{
    {"Gauge", "tGauge", Make<tGauge>},
    {"VGauge", "tVertGauge", Make<tVertGauge>},
    {"CaptureGauge", "tCaptureGauge", StandIn},
    {"VarButton", "tVariableBtn", StandIn},
    {"WeapButton", "tWeaponButton", StandIn},
    {"A3WeapStatus", "tA3WeaponButton", StandIn},
    {"RepairButton", "tRepairBtn", StandIn},
    {"ArcButton", "tArcButton", StandIn},
    {"A3WpPnlBtn", "tA3WpPnlBtn", StandIn},
    {"ShieldButton", "tShieldBtn", StandIn},
    {"HitNRunButton", "tHitNRunBtn", StandIn},
    {"ShuttleButton", "tFlashShuttle", StandIn},
    {"TransButton", "tTransporterButton", StandIn},
    {"TransGauge", "tTransporterGauge", StandIn},
    {"VBtnGrp", "tVarButtonGroup", StandIn},
    {"TallyBtn", "tTallyButton", StandIn},
    {"FlashBtn", "tFlashButton", StandIn},
    {"FlashPToggle", "tFlashPToggle", StandIn},
    {"FlashWeaponBtn", "tFlashWeaponButton", StandIn},
    {"FlashVarBtn", "tFlashVarButton", StandIn},
    {"TallyGroup", "tTallyGroup", StandIn},
    {"MarineGrp", "tMarineGroup", StandIn},
    {"FleetEntry", "tFleetEntry", StandIn},
    {"VQXRadio", "tVQXRadio", StandIn},
    {"MultiSelGrp", "tMultiSelGroup", StandIn},
    {"NonSelectBtn", "tNonSelectableBtn", StandIn},
    {"QuickChargeBtn", "tQuickChargeBtn", StandIn},
    {"DragBar", "tDragBar", Make<tDragBar>},
    {"ShipSpeedBar", "tShipSpeedBar", Make<tShipSpeedBar>},
    {"AmbientLightBar", "tAmbientLightBar", Make<tAmbientLightBar>},
    {"PushToggle", "tPushToggle", StandIn},
    {"DisToggle", "tDisableToggle", StandIn},
    {"MultiStateText", "tMultiStateText", StandIn},
    {"MultiStateSel", "tMultiStateSel", StandIn},
    {"GameSpeedBar", "tGameSpeedBar", Make<tGameSpeedBar>},
    {"TurnRateBar", "tTurnRateBar", Make<tTurnRateBar>},
    {"ChargeRateBar", "tChargeRateBar", Make<tChargeRateBar>},
    {"SoundVolBar", "tSoundVolBar", Make<tSoundVolBar>},
    {"MusicVolBar", "tMusicVolBar", Make<tMusicVolBar>},
    {"VoiceVolBar", "tVoiceVolBar", Make<tVoiceVolBar>},
    {"ScrollSpeedBar", "tScrollSpeedBar", Make<tScrollSpeedBar>},
    {"SpeedGauge", "tSpeedGauge", Make<tSpeedGauge>},
    {"PowerGauge", "tPowerGauge", Make<tPowerGauge>},
    {"SystemGauge", "tSystemGauge", Make<tSystemGauge>},
    {"A3_2DMapCntl", "t2DMapControl", StandIn},
    {"MetaMapCntl", "tMetaMapControl", StandIn},
    {"MouseOverBtn", "tMouseOverBtn", StandIn},
    {"CloakBtn", "tCloakButton", StandIn},
    {"DropList", "tDropList", StandIn},
    {"QTRect", "tQuickTipRectangle", StandIn},
    {"FireButton", "tVQXFireButton", StandIn},
    {"HKEntry", "tHKEntry", StandIn},
    {"HKButton", "tHKButton", StandIn},
    {"VQXPushBtn", "tVQXPushBtn", StandIn},
    {"VQXStatic", "tVQXStatic", StandIn},
    {"VQXText", "tVQXStatic", StandIn},
}};

}  // namespace

std::span<const tWidgetClass> WidgetClasses() { return kClasses; }

void RegisterWidgetClasses()
{
    for (const tWidgetClass& entry : kClasses)
        RegisterCreator(entry.fName, entry.fCreator);
}

bool IsStandInCreator(tCreatorFunc creator) { return creator == StandIn; }
