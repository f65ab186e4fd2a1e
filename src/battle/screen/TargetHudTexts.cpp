/*
 * Composes the target's name, hull and range texts as a plain snapshot, then moves them into
 * values that a connector finds by name. The connector is given pointers to members of
 * tTargetHudTexts, so mRegister and the destructor bracket the time in which it may use them.
 */
#include "battle/screen/TargetHudTexts.h"

#include "battle/screen/BattleMarkers.h"
#include "battle/screen/MarkerNames.h"
#include "entity/core/Entity.h"
#include "entity/ship/EntityShip.h"
#include "ui/VQXAppConnector.h"

#include <cstdio>

namespace tState_Namespace_Tactical {
namespace nTargetHudTexts {

// A ship at this visibility or worse is not seen at all.
constexpr int32_t kUnseen = 13;
constexpr int32_t kHudRangeVariant = 6;

std::string Text(const tString& text)
{
    // A null pointer becomes an empty string, since a std::string must not be built from null.
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

}  // namespace nTargetHudTexts

using namespace nTargetHudTexts;

tTargetTexts TargetTextsOf(tEntity& target, tEntity& reference, const tTargetTextVariant& strings)
{
    tTargetTexts texts;
    texts.fName = GetMarkerName(target, strings);
    // Level 12 still gets its hull name; from 13 on, and for a target that is no ship, fClass
    // stays empty.
    if (tEntityShip* ship = target.AsShipObject(); ship != nullptr && ship->GetIntelligenceLevel() < kUnseen)
        texts.fClass = Text(strings("HullName", ship->GetHullType()));
    double range = 0.0, speed = 0.0;
    tBattleMarkers::RangeAndSpeed(target, reference, range, speed);
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", range);
    texts.fRange = Text(strings("HUDText", kHudRangeVariant)) + number;
    return texts;
}

tTargetHudTexts::~tTargetHudTexts()
{
    if (fConnector == nullptr)
        return;
    for (const char* name : {kNameName, kClassName, kRangeName})
        if (fConnector->FindNamedObject(name) != nullptr)
            fConnector->TakeNamedObject(name);
}

void tTargetHudTexts::mRegister(tVQXAppConnector* connector)
{
    // A second call is ignored, so the object stays tied to the connector that the destructor
    // clears.
    if (connector == nullptr || fConnector != nullptr)
        return;
    fConnector = connector;
    connector->SetNamedObject(&fName, kNameName);
    connector->SetNamedObject(&fClass, kClassName);
    connector->SetNamedObject(&fRange, kRangeName);
}

void tTargetHudTexts::mSet(const tTargetTexts& texts)
{
    if (texts.fName != fShown.fName)
        fName.Set(tString(texts.fName.c_str()));
    if (texts.fClass != fShown.fClass)
        fClass.Set(tString(texts.fClass.c_str()));
    if (texts.fRange != fShown.fRange)
        fRange.Set(tString(texts.fRange.c_str()));
    // The baseline of the next comparison; it starts empty, so an empty first text causes no
    // write.
    fShown = texts;
}

}  // namespace tState_Namespace_Tactical
