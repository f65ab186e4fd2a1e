#pragma once
// The mission records as one header, for the mission-script plug-ins: they share the
// game's compiler and standard library, so the layouts are the ones below.
#include "missions/records/MapCell.h"
#include "missions/records/MapObject.h"
#include "missions/records/MetaLocationSpec.h"
#include "missions/records/MissionDescription.h"
#include "missions/records/MissionMapDescription.h"
#include "missions/records/MissionSetup.h"
#include "missions/records/ShipStrength.h"
#include "missions/records/Strength.h"
#include "missions/records/TeamSpec.h"
