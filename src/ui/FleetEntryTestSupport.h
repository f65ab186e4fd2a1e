#pragma once
// Test support of the fleet control row: the cast of row 0 (its eight scenes with their
// buttons, gauges and texts, placed by the screen's placeholders at a top, 60 apart) and
// the "A3_FLEET" template's fleet-group radio, written after one 2 x 2 image; and the
// row's buttons found by name and clicked.
#include "Vantor/UI/Cast/CastTestSupport.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Control/ValueBtn.h"
#include "Vantor/UI/Core/UIEvent.h"
#include "ui/BattleButtons.h"
#include "ui/FleetEntry.h"
#include "ui/FleetWorldTestSupport.h"
#include "ui/WidgetTestSupport.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace nFleetEntryTest {

inline std::unique_ptr<tAsset> RowButton(const char* className, const char* target)
{
    auto button = std::make_unique<tValueBtnAsset>(10, 0);
    button->fClassName = className;
    button->fTargetName = target;
    button->fLargestValue = 1;
    button->fSprites.fNormal = {1, 1};
    return button;
}

inline std::unique_ptr<tAsset> RowBound(const char* name, uint16_t width, uint16_t height, const char* className = "")
{
    auto rect = std::make_unique<tGenericRectAsset>(25, 1);
    rect->fName = name;
    rect->fClassName = className;
    rect->fWidth = width;
    rect->fHeight = height;
    return rect;
}

inline std::unique_ptr<tAsset> RowText(uint16_t height = 12)
{
    auto text = std::make_unique<tStaticTextAsset>(21, 0);
    text->fClassName = "VQXStatic";
    text->fWidth = 60;
    text->fHeight = height;
    return text;
}

// The row's assets after the writer's first item, an image; the background is
// backgroundHeight tall.
inline void AddFleetRowAssets(tCastWriter& writer, int16_t top, int32_t backgroundHeight)
{
    auto add = [&](std::unique_ptr<tAsset> asset) { return writer.mAdd(std::move(asset)); };
    const uint32_t shipName = add(RowButton("", "ShipName"));
    std::vector<tGroupCell> orders, formations, modes;
    for (const char* name : {"Attack", "Capture", "Defend", "Tractor"})
        orders.push_back({add(RowButton("", name)), 0, 0, 0});
    for (const char* name : {"Loose", "Medium", "Tight"})
        formations.push_back({add(RowButton("", name)), 0, 0, 0});
    for (const char* name : {"Offline", "Normal", "Overload", "Special", "Stealth"})
        modes.push_back({add(RowButton("", name)), 0, 0, 0});
    const uint32_t stealth = add(RowButton("", "Stealth"));
    const uint32_t fire = add(RowButton("FireButton", ""));
    const uint32_t inFormation = add(RowButton("", "InFormation"));
    const uint32_t shipGauge = add(RowBound("", 40, 4, "Gauge"));
    const uint32_t targetGauge = add(RowBound("", 40, 4, "Gauge"));
    const uint32_t shipText = add(RowText());
    const uint32_t targetText = add(RowText());
    const uint32_t back = add(RowText(static_cast<uint16_t>(backgroundHeight)));
    add(nWidgetTest::SceneAsset("FCtrl_BG1", "", {{back, 0, 0, 0}}));
    add(nWidgetTest::SceneAsset("FCtrl_Ship1", "", {{shipName, 0, 0, 0}, {shipGauge, 0, 10, 0}, {shipText, 0, 12, 0}}));
    add(nWidgetTest::SceneAsset("FCtrl_Ship1_Actions", "", orders));
    add(nWidgetTest::SceneAsset("FCtrl_Target1", "", {{targetGauge, 0, 0, 0}, {targetText, 0, 6, 0}}));
    add(nWidgetTest::SceneAsset("FCtrl_Disc1", "", {{fire, 0, 0, 0}, {inFormation, 10, 0, 0}}));
    add(nWidgetTest::SceneAsset("FCtrl_Disc1_Actions", "", formations));
    add(nWidgetTest::SceneAsset("FCtrl_Weap1", "", {{stealth, 0, 0, 0}}));
    add(nWidgetTest::SceneAsset("FCtrl_Weap1_Actions", "", modes));
    // The placeholders of the screen's template, the fleet-group radio of "A3_FLEET".
    std::vector<tGroupCell> places;
    int16_t x = 0;
    for (const char* place : {"t%FCtrl_BG1", "t%FCtrl_Ship1", "t%FCtrl_Ship1_Actions", "t%FCtrl_Target1",
                              "t%FCtrl_Disc1", "t%FCtrl_Disc1_Actions", "t%FCtrl_Weap1", "t%FCtrl_Weap1_Actions"}) {
        places.push_back({add(RowBound(place, 10, 10)), static_cast<uint32_t>(x), static_cast<uint32_t>(top), 0});
        x = static_cast<int16_t>(x + 60);
    }
    add(nWidgetTest::SceneAsset("r800x600", "", places));
    const uint32_t item = add(RowButton("", "FleetItem"));
    const uint32_t fleetGroup = add(nWidgetTest::SceneAsset("FleetGroup", "VQXRadio", {{item, 0, 0, 0}}));
    add(nWidgetTest::SceneAsset("A3_FLEET", "", {{fleetGroup, 0, 0, 0}}));
}

// A click (a command event) on the row's object.
inline bool ClickRow(tFleetEntry& row, tObjBase* target)
{
    tUIEvent command;
    command.mSetType(nUIEvent::kCommand);
    command.mSetObject(4, target);
    return row.mHandleEvent(command);
}

// The value button of that name among the scene's children.
inline tValueBtn* NamedRowButton(tObjBase* scene, const char* name)
{
    for (tObjBase* child = scene->mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (auto* button = dynamic_cast<tValueBtn*>(child); button != nullptr && button->mGetName() == name)
            return button;
    return nullptr;
}

}  // namespace nFleetEntryTest
