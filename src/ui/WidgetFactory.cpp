#include "ui/WidgetFactory.h"

#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Edit/TextEdit.h"
#include "ui/BattleButtons.h"
#include "ui/BayButtons.h"
#include "ui/ButtonGroups.h"
#include "ui/DragBar.h"
#include "ui/DropList.h"
#include "ui/FleetEntry.h"
#include "ui/Gauge.h"
#include "ui/HotkeyWidgets.h"
#include "ui/ListBox.h"
#include "ui/MapControl.h"
#include "ui/MessageBoxes.h"
#include "ui/PushButtons.h"
#include "ui/QuickTips.h"
#include "ui/ScrollBar.h"
#include "ui/SettingBars.h"
#include "ui/Toggles.h"
#include "ui/VQXStatic.h"
#include "ui/WeaponButtons.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

// The stage falls back to the asset kind's object when a creator makes nothing.
tObjBase* StandIn()
{
    // The function's address doubles as the mark of an unfilled row: IsStandInCreator and
    // RegisterLateWidgetClass compare creators against it.
    return nullptr;
}

// Each class gets its own instantiation, so two rows naming the same class hold the same function
// pointer. The object comes from a plain new, and the caller receives the only pointer to it.
template <class T>
tObjBase* Make()
{
    return new T;
}

// A row's index is also its slot in LateCreators. The row count and kWidgetClassCount must change
// together: an extra row does not compile, while a missing one leaves a last entry of null
// pointers, whose name would reach strcmp.
constexpr std::array<tWidgetClass, kWidgetClassCount> kClasses{{
    {"Gauge", "tGauge", Make<tGauge>},
    {"VGauge", "tVertGauge", Make<tVertGauge>},
    {"CaptureGauge", "tCaptureGauge", Make<tCaptureGauge>},
    {"VarButton", "tVariableBtn", Make<tVariableBtn>},
    {"WeapButton", "tWeaponButton", Make<tWeaponButton>},
    {"A3WeapStatus", "tA3WeaponButton", Make<tA3WeaponButton>},
    {"RepairButton", "tRepairBtn", Make<tRepairBtn>},
    {"ArcButton", "tArcButton", Make<tArcButton>},
    {"A3WpPnlBtn", "tA3WpPnlBtn", Make<tA3WpPnlBtn>},
    {"ShieldButton", "tShieldBtn", Make<tShieldBtn>},
    {"HitNRunButton", "tHitNRunBtn", Make<tHitNRunBtn>},
    {"ShuttleButton", "tFlashShuttle", Make<tFlashShuttle>},
    {"TransButton", "tTransporterButton", Make<tTransporterButton>},
    {"TransGauge", "tTransporterGauge", Make<tTransporterGauge>},
    {"VBtnGrp", "tVarButtonGroup", Make<tVarButtonGroup>},
    {"TallyBtn", "tTallyButton", Make<tTallyButton>},
    {"FlashBtn", "tFlashButton", Make<tFlashButton>},
    {"FlashPToggle", "tFlashPToggle", Make<tFlashPToggle>},
    {"FlashWeaponBtn", "tFlashWeaponButton", Make<tFlashWeaponButton>},
    {"FlashVarBtn", "tFlashVarButton", Make<tFlashVarButton>},
    {"TallyGroup", "tTallyGroup", Make<tTallyGroup>},
    {"MarineGrp", "tMarineGroup", Make<tMarineGroup>},
    {"FleetEntry", "tFleetEntry", Make<tFleetEntry>},
    {"VQXRadio", "tVQXRadio", Make<tVQXRadio>},
    {"MultiSelGrp", "tMultiSelGroup", Make<tMultiSelGroup>},
    {"NonSelectBtn", "tNonSelectableBtn", Make<tNonSelectableBtn>},
    {"QuickChargeBtn", "tQuickChargeBtn", Make<tQuickChargeBtn>},
    {"DragBar", "tDragBar", Make<tDragBar>},
    {"ShipSpeedBar", "tShipSpeedBar", Make<tShipSpeedBar>},
    {"AmbientLightBar", "tAmbientLightBar", Make<tAmbientLightBar>},
    {"PushToggle", "tPushToggle", Make<tPushToggle>},
    {"DisToggle", "tDisableToggle", Make<tDisableToggle>},
    {"MultiStateText", "tMultiStateText", Make<tMultiStateText>},
    {"MultiStateSel", "tMultiStateSel", Make<tMultiStateSel>},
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
    {"A3_2DMapCntl", "t2DMapControl", Make<t2DMapControl>},
    {"MetaMapCntl", "tMetaMapControl", StandIn},
    {"MouseOverBtn", "tMouseOverBtn", Make<tMouseOverBtn>},
    {"CloakBtn", "tCloakButton", Make<tCloakButton>},
    {"DropList", "tDropList", Make<tDropList>},
    {"QTRect", "tQuickTipRectangle", Make<tQuickTipRectangle>},
    {"FireButton", "tVQXFireButton", Make<tVQXFireButton>},
    {"HKEntry", "tHKEntry", Make<tHKEntry>},
    {"HKButton", "tHKButton", Make<tHKButton>},
    {"VQXPushBtn", "tVQXPushBtn", Make<tVQXPushBtn>},
    {"VQXStatic", "tVQXStatic", Make<tVQXStatic>},
    {"VQXText", "tVQXStatic", Make<tVQXStatic>},
}};

// The lists and their scroll parts, in this order: the registry keeps the first class
// of a name.
// "chatmsgbox" makes the big chat box.
constexpr std::array<std::pair<const char*, tCreatorFunc>, 11> kListClasses{{
    // The password field of the session screens.
    {"maskedEdit", Make<tMaskedTextEdit>},
    // The transport buttons of the connection screens, whose help shows on entry.
    {"helpTextButton", Make<tHelpTextButton>},
    {"selectListbox", Make<tListBox_Select>},
    {"scrollbar", Make<tScrollBar>},
    {"scrollbarbutton", Make<tScrollBarButton>},
    {"Newsmsgbox", Make<tListBox_News>},
    {"sessionNewsmsgbox", Make<tListBox_News_Session>},
    {"chatmsgbox", Make<tListBox_BigChat>},
    {"sessionChatmsgbox2", Make<tListBox_BigChat_Session>},
    {"chatmsgbox", Make<tListBox_Chat>},
    {"sessionChatmsgbox", Make<tListBox_Chat_Session>},
}};

// The creators given late, by table index; null where the table's own is registered.
std::array<tCreatorFunc, kWidgetClassCount>& LateCreators()
{
    // As a static inside the function, the array can be used while other files' static objects are
    // still being constructed. The empty braces make every slot null, meaning no late creator.
    static std::array<tCreatorFunc, kWidgetClassCount> late{};
    return late;
}

}  // namespace

std::span<const tWidgetClass> WidgetClasses()
{
    return kClasses;
}

// The main table goes first and the list table after it, which matters because the first
// registration of a name wins.
void RegisterWidgetClasses()
{
    for (size_t i = 0; i < kClasses.size(); ++i) {
        // With nothing stored, index 45 ("MetaMapCntl") registers StandIn; once a late creator is
        // in slot 45, that one is registered instead.
        const tCreatorFunc late = LateCreators()[i];
        RegisterCreator(kClasses[i].fName, late != nullptr ? late : kClasses[i].fCreator);
    }
    // These names have no late slots, so RegisterLateWidgetClass returns false for them.
    for (const auto& [name, creator] : kListClasses)
        RegisterCreator(name, creator);
}

bool IsStandInCreator(tCreatorFunc creator)
{
    return creator == StandIn;
}

bool RegisterLateWidgetClass(const char* name, tCreatorFunc creator)
{
    // strcmp needs a real string, and a null creator could not be told apart from an empty slot.
    if (name == nullptr || creator == nullptr)
        return false;
    for (size_t i = 0; i < kClasses.size(); ++i) {
        // Both conditions must hold. "Gauge" matches by name but has its own creator, so the loop
        // runs on to the end and the result is false.
        if (std::strcmp(kClasses[i].fName, name) != 0 || kClasses[i].fCreator != StandIn)
            continue;
        // The slot is written whatever the registry holds, so a call made before registration
        // takes effect when RegisterWidgetClasses runs.
        LateCreators()[i] = creator;
        if (FindCreator(name) == StandIn)
            ReplaceCreator(name, creator);
        return true;
    }
    return false;
}
