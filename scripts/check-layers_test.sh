#!/usr/bin/env bash
# Tests of scripts/check-layers.sh on a tiny tree in a temporary folder: the clean tree
# passes; a copy with one planted include fails, naming the file and line of the plant
# and nothing else.
set -euo pipefail
script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

put() {   # put FILE LINE...
    mkdir -p "$(dirname "$1")"
    local file="$1"
    shift
    printf '%s\n' "$@" >"$file"
}

# One file per layer including the layer below it; the platform, tests and test support
# use system headers; a commented-out include and standard headers are no offence.
clean="$work/clean"
put "$clean/src/platform/Files.h" '#pragma once' '#include <cstdint>'
put "$clean/src/platform/Files.cpp" '#include "platform/Files.h"' '#include <unistd.h>' '#include <sys/stat.h>' \
    '#include <boost/context/fiber.hpp>'
put "$clean/src/Vantor/Base/Part/Part.h" '#pragma once' '#include "platform/Files.h"' '// #include <unistd.h>'
put "$clean/src/Vantor/Base/File/FileTestFixture.h" '#pragma once' '#include <unistd.h>'
put "$clean/src/Vantor/Base/testing/Helper.h" '#pragma once' '#include <fcntl.h>' '#include "Vantor/Base/Part/Part.h"'
put "$clean/src/CORE/vxr3d/math/Matrix4.h" '#pragma once' '#include "Vantor/Base/Part/Part.h"'
put "$clean/src/common/DataStore/FieldStream.h" '#pragma once' '#include <vector>' \
    '#include "CORE/vxr3d/math/Matrix4.h"' '#include "platform/Files.h"'
put "$clean/src/common/DataStore/FieldStream_test.cpp" '#include <sys/wait.h>' '#include <gtest/gtest.h>' \
    '#include "common/DataStore/FieldStream.h"'
put "$clean/src/CORE/vxr3d/view3d/View3DMgr.h" '#pragma once' '#include "CORE/vxr3d/math/Matrix4.h"'
put "$clean/src/Vantor/UI/MinMaxInt.cpp" '#include "common/DataStore/FieldStream.h"' \
    '#include "CORE/vxr3d/view3d/View3DMgr.h"' '#include "Vantor/Base/Part/Part.h"'
put "$clean/src/engine/sound/SoundPart.h" '#pragma once' '#include "common/DataStore/FieldStream.h"'
put "$clean/src/ui/MinMaxFloat.h" '#pragma once' '#include "Vantor/UI/MinMaxInt.h"' '#include "engine/sound/SoundPart.h"'
put "$clean/src/entity/specs/SpecCodes.h" '#pragma once' '#include "common/DataStore/FieldStream.h"'
put "$clean/src/sound/SndMgr.h" '#pragma once' '#include "common/DataStore/FieldStream.h"'
put "$clean/src/sound/mixer/SndMgrMiles.h" '#pragma once' '#include "sound/SndMgr.h"' '#include "engine/sound/SoundPart.h"'
put "$clean/src/entity/core/Entity.h" '#pragma once' '#include "entity/specs/SpecCodes.h"' '#include "sound/SndMgr.h"'
put "$clean/src/entity/draw/EntityDrawing.h" '#pragma once' '#include "entity/core/Entity.h"' \
    '#include "CORE/vxr3d/view3d/View3DMgr.h"'
put "$clean/src/entity/core/Entity_test.cpp" '#include "entity/core/Entity.h"' '#include "entity/draw/EntityDrawing.h"'
put "$clean/src/shipsys/ShipSystem.h" '#pragma once' '#include "entity/specs/SpecCodes.h"' \
    'static constexpr int32_t kNoRace = -2;'
put "$clean/src/switch/UniqueName.h" '#pragma once' '#include "common/DataStore/FieldStream.h"'
put "$clean/src/missions/records/Strength.h" '#pragma once' '#include "common/DataStore/FieldStream.h"'
put "$clean/src/shipsys/records/DamageState.h" '#pragma once' '#include "common/DataStore/FieldStream.h"'
put "$clean/src/Meta/Servers/Values/Idiom.h" '#pragma once' '#include "common/DataStore/FieldStream.h"'
put "$clean/src/Meta/MetaDatabase/Notify.h" '#pragma once' '#include "switch/UniqueName.h"' \
    '#include "Meta/Servers/Values/Idiom.h"' '#include "missions/records/Strength.h"' \
    '#include "common/DataStore/FieldStream.h"'
# The homes of the numbers keep their constants; the campaign servers, which cannot
# include the ship tables, keep their own count.
put "$clean/src/entity/specs/ShipEnums.h" '#pragma once' 'inline constexpr int32_t kHullTypeCount = 42;' \
    'inline constexpr int32_t kPlayableRaceCount = 8;'
put "$clean/src/entity/specs/TeamRelation.h" '#pragma once' 'inline constexpr int32_t kRelationHostile = 6;' \
    'constexpr bool IsHostile(int32_t relation) { return relation == 5 || relation == 6; }'
put "$clean/src/network/msg/NetEntityIds.h" '#pragma once' 'inline constexpr int32_t kIdBound = 0x4000;'
put "$clean/src/Meta/Servers/Ship/ShipRelayS.h" '#pragma once' 'static constexpr int32_t kNumberOfRaces = 17;' \
    '#include "Meta/MetaDatabase/Notify.h"'
put "$clean/src/app/Main.cpp" '#include "ui/MinMaxFloat.h"' '#include "CORE/vxr3d/math/Matrix4.h"' \
    '#include "platform/Files.h"'

failures=0
check() {   # check NAME CONDITION-TEXT: reports the result of the last test
    if [[ "$2" == ok ]]; then
        echo "ok      $1"
    else
        echo "FAILED  $1: $2"
        failures=$((failures + 1))
    fi
}

output="$("$script" "$clean" 2>&1)" && status=0 || status=$?
if [[ $status -eq 0 && -z "$output" ]]; then
    check "a clean tree passes" ok
else
    check "a clean tree passes" "status $status, output: $output"
fi

output="$("$script" "$work/none" 2>&1)" && status=0 || status=$?
if [[ $status -eq 2 && "$output" == *"no src/ folder"* ]]; then
    check "a root without src/ is refused" ok
else
    check "a root without src/ is refused" "status $status, output: $output"
fi

# name | file that gets the planted line (relative to src/) | planted line | reason printed
cases='
the platform includes none of ours|platform/Files.cpp|#include "Vantor/Base/Part/Part.h"|platform may not include Vantor/Base
the engine base includes no common code|Vantor/Base/Part/Part.h|#include "common/DataStore/FieldStream.h"|Vantor/Base may not include common
the 3D maths include no 3D view|CORE/vxr3d/math/Matrix4.h|#include "CORE/vxr3d/view3d/View3DMgr.h"|CORE/vxr3d/math may not include CORE/vxr3d
the common library includes no 3D view|common/DataStore/FieldStream.h|#include "CORE/vxr3d/view3d/View3DMgr.h"|common may not include CORE/vxr3d
the 3D views include no common code|CORE/vxr3d/view3d/View3DMgr.h|#include "common/DataStore/FieldStream.h"|CORE/vxr3d may not include common
the entities include no drawing|entity/core/Entity.h|#include "entity/draw/EntityDrawing.h"|entity may not include entity/draw
the entities include no 3D view|entity/core/Entity.h|#include "CORE/vxr3d/view3d/View3DMgr.h"|entity may not include CORE/vxr3d
the ship tables include no drawing|entity/specs/SpecCodes.h|#include "entity/draw/EntityDrawing.h"|entity/specs may not include entity/draw
the ship systems include no game UI|shipsys/ShipSystem.h|#include "ui/MinMaxFloat.h"|shipsys may not include ui
the common library includes no UI|common/DataStore/FieldStream.h|#include "Vantor/UI/MinMaxInt.h"|common may not include Vantor/UI
the entities include no sound engine|entity/core/Entity.h|#include "engine/sound/SoundPart.h"|entity may not include engine/sound
the entities include no sound manager over the mixer|entity/core/Entity.h|#include "sound/mixer/SndMgrMiles.h"|entity may not include sound/mixer
the sound interface includes no sound engine|sound/SndMgr.h|#include "engine/sound/SoundPart.h"|sound may not include engine/sound
engine sound includes no UI framework|engine/sound/SoundPart.h|#include "Vantor/UI/MinMaxInt.h"|engine/sound may not include Vantor/UI
the UI framework includes no game UI|Vantor/UI/MinMaxInt.cpp|#include "ui/MinMaxFloat.h"|Vantor/UI may not include ui
the game UI includes no program|ui/MinMaxFloat.h|#include "app/Main.h"|ui may not include app
a test keeps the layers too|common/DataStore/FieldStream_test.cpp|#include "ui/MinMaxFloat.h"|common may not include ui
test support keeps the layers too|Vantor/Base/testing/Helper.h|#include "common/DataStore/FieldStream.h"|Vantor/Base may not include common
a header of a folder outside the table|app/Main.cpp|#include "Vantor/Other/Thing.h"|whose folder is not in the layer table
a file in a folder outside the table|lobby/Net.cpp|#include <vector>|its folder is not in the layer table of scripts/check-layers.sh
production code includes no POSIX header|common/DataStore/FieldStream.h|#include <unistd.h>|includes <unistd.h>, which only src/platform/ may use
production code includes no sys/ header|CORE/vxr3d/view3d/View3DMgr.h|#include <sys/mman.h>|includes <sys/mman.h>, which only src/platform/ may use
production code includes no Boost|Vantor/Base/Part/Part.h|#include <boost/context/fiber.hpp>|includes <boost/context/fiber.hpp>, which only src/platform/ may use
production code includes no SDL|ui/MinMaxFloat.h|#include <SDL2/SDL.h>|includes <SDL2/SDL.h>, which only src/platform/ may use
production code includes no sanitizer interface|app/Main.cpp|#include <sanitizer/common_interface_defs.h>|includes <sanitizer/common_interface_defs.h>, which only src/platform/ may use
the ship table codes include no entity code|entity/specs/SpecCodes.h|#include "entity/core/Entity.h"|entity/specs may not include entity
the switch includes no campaign record|switch/UniqueName.h|#include "Meta/MetaDatabase/Notify.h"|switch may not include Meta/MetaDatabase
mission records include no switch|missions/records/Strength.h|#include "switch/UniqueName.h"|missions/records may not include switch
ship records include no game code|shipsys/records/DamageState.h|#include "ui/MinMaxFloat.h"|shipsys/records may not include ui
ship records include no mission records|shipsys/records/DamageState.h|#include "missions/records/Strength.h"|shipsys/records may not include missions/records
campaign values include no mission records|Meta/Servers/Values/Idiom.h|#include "missions/records/Strength.h"|Meta/Servers/Values may not include missions/records
campaign values include no campaign record|Meta/Servers/Values/Idiom.h|#include "Meta/MetaDatabase/Notify.h"|Meta/Servers/Values may not include Meta/MetaDatabase
campaign records include no game UI|Meta/MetaDatabase/Notify.h|#include "ui/MinMaxFloat.h"|Meta/MetaDatabase may not include ui
campaign records include no server code|Meta/MetaDatabase/Notify.h|#include "Meta/Servers/Relay.h"|Meta/MetaDatabase may not include Meta/Servers
a service server includes no other|Meta/Servers/Time/ClockRelayS.h|#include "Meta/Servers/News/NewsRelayS.h"|Meta/Servers/Time may not include Meta/Servers/News
a spaced directive counts too|Vantor/UI/MinMaxInt.cpp|  #  include <pthread.h>|includes <pthread.h>, which only src/platform/ may use
a message id is no constant of its own|entity/ship/EntityShip.cpp|constexpr uint8_t kMsgKill = 20;|defines a message-id constant: name the id by tNetMsgId (network/msg/NetMsgId.h)
nor a class member|shipsys/script/ShipSystemManager.h|    static constexpr uint8_t kMsgDamage = 82;|defines a message-id constant: name the id by tNetMsgId (network/msg/NetMsgId.h)
a hull type is no constant of its own|ai/officers/PlanetKillerOfficer.h|    static constexpr int32_t kHullType = 14;|defines a hull-type constant: name it by tHullType or the counts of entity/specs/ShipEnums.h
nor a hull count|sound/MusicDirector.cpp|constexpr int32_t kShipHulls = 21;|defines a hull-type constant: name it by tHullType or the counts of entity/specs/ShipEnums.h
nor a hull in a test|entity/core/Entity_test.cpp|constexpr int32_t kFighterHull{19};|defines a hull-type constant: name it by tHullType or the counts of entity/specs/ShipEnums.h
a race count is no constant of its own|states/VesselLibrary.cpp|constexpr int32_t kTableRaces = 10;|defines a race constant: name it by tRace or the counts of entity/specs/ShipEnums.h
nor a race|shipsys/systems/TransporterSystem.cpp|constexpr int32_t kMonsterRace = 9;|defines a race constant: name it by tRace or the counts of entity/specs/ShipEnums.h
a relation is no constant of its own|missions/ScriptCallbacks.h|inline constexpr int32_t kSideRelation = 6;|defines a relation constant: name it by tTeamRelation (entity/specs/TeamRelation.h)
a relation is hostile by IsHostile only|battle/screen/BattleMarkers.cpp|        icon = relation == 6;|tests a relation against a hostile code: ask IsHostile (entity/specs/TeamRelation.h)
nor through a call|entity/core/EntityMgr.cpp|    if (fTeams->Relation(a, b) == 5) {|tests a relation against a hostile code: ask IsHostile (entity/specs/TeamRelation.h)
the entity-id bound is no constant of its own|ui/MapControl.h|    static constexpr int32_t kIdLimit = 16384;|defines an entity-id bound: take it from nEntityIds (network/msg/NetEntityIds.h)
nor beside its home|network/msg/NetSenderRule.cpp|constexpr int32_t kLastEntityID = 0x3FFF;|defines an entity-id bound: take it from nEntityIds (network/msg/NetEntityIds.h)
'
number=0
while IFS='|' read -r name file planted reason; do
    [[ -n "$name" ]] || continue
    number=$((number + 1))
    tree="$work/case$number"
    cp -r "$clean" "$tree"
    target="$tree/src/$file"
    mkdir -p "$(dirname "$target")"
    touch "$target"
    line=$(($(wc -l <"$target") + 1))
    printf '%s\n' "$planted" >>"$target"
    output="$("$script" "$tree" 2>/dev/null)" && status=0 || status=$?
    expected="src/$file:$line: "
    if [[ $status -ne 1 ]]; then
        check "$name" "status $status, output: $output"
    elif [[ "$output" != "$expected"*"$reason" ]]; then
        check "$name" "expected '$expected...$reason', got: $output"
    else
        check "$name" ok
    fi
done <<<"$cases"

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
