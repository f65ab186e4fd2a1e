/*
 * Builds the text and the health fraction that an entity's marker shows. GetMarkerName turns null
 * name pointers into empty strings, so that one emptiness test decides each fallback, and passes
 * what it picks through Cut. Table texts come only through the strings callback, so a caller can
 * supply its own source.
 */
#include "battle/screen/MarkerNames.h"

#include "Vantor/Base/StrMgr/StringTag.h"
#include "entity/core/Entity.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"

namespace tState_Namespace_Tactical {
namespace nMarkerNames {

constexpr int32_t kAsteroidType = 3;

std::string MarkerText(const tString& text)
{
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

std::string Cut(std::string name)
{
    if (name.size() > kMarkerNameLimit)
        name.resize(kMarkerNameLimit);
    return name;
}

std::string OwnName(tEntity& entity)
{
    const tPhysicalEntity* body = entity.AsPhysicalEntityObject();
    const char* name = body != nullptr ? body->GetInstanceName() : nullptr;
    return name != nullptr ? name : "";
}

}  // namespace nMarkerNames

using namespace nMarkerNames;

tString StringTableVariant(const char* key, int32_t variant)
{
    return tStringTag(key).mGetVariant(variant);
}

std::string GetMarkerName(tEntity& entity, const tStringVariant& strings)
{
    tEntityShip* ship = entity.AsShipObject();
    if (ship == nullptr) {
        std::string name = OwnName(entity);
        if (name.empty())
            name = MarkerText(strings("AsteroidName", entity.GetClassType() == kAsteroidType ? 0 : 1));
        return Cut(name);
    }
    const std::string own = OwnName(entity);
    // Kept as a lambda so that the string table is asked only in the branches that use the hull's
    // name.
    const auto hullName = [&] { return MarkerText(strings("HullName", ship->GetHullType())); };
    if (entity.HasClassBits8Or512())
        return Cut(own.empty() ? hullName() : own);
    const char* className = ship->GetClassName();
    const std::string classText = className != nullptr ? className : "";
    const int32_t seen = ship->GetIntelligenceLevel();
    // The tests run upwards, so each needs only its upper bound: level 1 gives the own name, 9 the
    // class name, 12 the hull's name and 13 an empty string.
    if (seen < 2)
        return Cut(own.empty() ? classText : own);
    if (seen < 10)
        return Cut(classText);
    if (seen < 13)
        return Cut(hullName());
    return {};
}

float MarkerHealthFraction(tEntity& entity)
{
    const tEntityShip* ship = entity.AsShipObject();
    // Level 8 still gives the real fraction; level 9 gives 0, as does an entity that is no ship.
    if (ship == nullptr || ship->GetIntelligenceLevel() >= 9)
        return 0.0f;
    return ship->GetHealthFraction();
}

}  // namespace tState_Namespace_Tactical
