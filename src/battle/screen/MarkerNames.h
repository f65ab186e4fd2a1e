#pragma once
// What the battle overlay's markers and readouts call an entity, and how full its
// health bar is: what the player's sensors let him know of it. Main thread only.
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <functional>
#include <string>

class tEntity;

namespace tState_Namespace_Tactical {

// Names are cut to this many characters.
constexpr size_t kMarkerNameLimit = 127;

// A variant of a string-table entry ("HullName", "AsteroidName").
using tStringVariant = std::function<tString(const char* key, int32_t variant)>;
// The string table's own variants.
tString StringTableVariant(const char* key, int32_t variant);

// A body's own name, or the asteroid name of its type; a planet or special ship's own
// name, or its hull's name; any other ship by how well it is seen: below 2 its own name
// (its class name when it has none), below 10 its class name, below 13 its hull's name,
// else nothing.
std::string GetMarkerName(tEntity& entity, const tStringVariant& strings = StringTableVariant);
// The condition of a ship seen below visibility 9, else 0 (an outline only).
float MarkerHealthFraction(tEntity& entity);

}  // namespace tState_Namespace_Tactical
