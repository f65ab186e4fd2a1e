#!/usr/bin/env bash
# Checks the includes under src/ of a source tree:
#   - a file includes only headers of its own folder and of the folders below it in the
#     layer table (every folder of src/ that holds code must have a row);
#   - production code outside src/platform/ includes no system, Boost or media-library
#     header: those facilities are reached through src/platform/. Tests (*_test.cpp,
#     *_test.h) and test support (a testing/ folder, headers named *Test*.h or
#     *Fixture*.h) are exempt from this rule, not from the layer table.
#   - no file outside src/network/msg/ defines a message-id constant (constexpr ... kMsg...):
#     the ids are the enumeration beside the catalogue; likewise the hull-type, race
#     and relation constants live in src/entity/specs/ (a relation is hostile by IsHostile)
#     and the entity-id bound in src/network/msg/NetEntityIds.h (the table at the end).
#   - no production file names the links carried directly on TCP (tTcpInterSwitchConnection,
#     tTcpInterSwitchServer, tTcpSocketThread): they are test support of the switch's and
#     the database's process tests; the campaign's links go over the online library's sockets.
# Prints "file:line: reason" for each offence and fails when there is any.
# Usage: scripts/check-layers.sh [root]   (default: this repository)
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
root="${root%/}"

# Folder of src/, then the folders directly below it. A folder may include itself and
# everything below the folders it names; peers (common and CORE/vxr3d; Vantor/UI and
# engine/sound) never include each other.
layers='
platform
platform/peer    platform
Vantor/Base      platform
CORE/vxr3d/math  Vantor/Base
common           CORE/vxr3d/math
lockstep         common
values           common
network/msg      common
network/transport common platform/peer
entity/specs     common
entity           network/msg sound fx/present entity/specs shipsys shipsys/records weapons
entity/draw      entity fx
entity/widgets   entity ui
CORE/vxr3d       CORE/vxr3d/math
fx/present       common
fx               fx/present common CORE/vxr3d
fx/hud           fx Vantor/UI
Vantor/UI        common values CORE/vxr3d
engine/sound     common
switch           common
online           common
ui               Vantor/UI engine/sound sound network/msg entity/specs
sound            common lockstep entity/specs
sound/mixer      sound engine/sound
app              ui sound fx fx/hud
Hullforge/app    app fx
states           app network network/session missions battle/screen ai sound/mixer
states/campaign  states MetaClient Meta/WON online/Campaigns
states/campaign/servers  states/campaign Meta/Servers/Mission Meta/Servers/Score Meta/Servers/Map Meta/Servers/Ship Meta/Servers/Services Meta/Servers/Character Meta/MetaDatabase/AsyncDatabaseProcedures
battle/screen    app entity
battle/panels    battle/screen
network          network/msg network/transport entity app missions/log Meta/MetaDatabase
network/session  network ai missions entity/widgets sound/mixer
missions/log     common
missions         network missions/records missions/log
missions/records    common
shipsys/records     common
shipsys             entity/specs network/msg values lockstep
weapons             shipsys
ai                  entity CORE/vxr3d
Meta/Servers/Values common
Meta/WON            online Meta/MetaDatabase
Meta/MetaDatabase   switch Meta/Servers/Values missions/records shipsys/records
Meta/MetaDatabase/FileDB  Meta/MetaDatabase
online/Campaigns    online Meta/MetaDatabase
Meta/MetaDatabase/Single  Meta/MetaDatabase/FileDB
Meta/Servers        switch Meta/MetaDatabase Meta/Servers/Values Meta/WON
Meta/Servers/Time   Meta/Servers
Meta/Servers/Notify Meta/Servers
Meta/Servers/Messenger Meta/Servers
Meta/Servers/News   Meta/Servers
Meta/Servers/Character Meta/Servers
Meta/Servers/Economy Meta/Servers
Meta/Servers/Ship   Meta/Servers
Meta/Servers/Mission Meta/Servers
Meta/Servers/Score  Meta/Servers
Meta/Servers/Map    Meta/Servers
Meta/Servers/Security Meta/Servers
Meta/Servers/Chat   Meta/Servers
Meta/Servers/Info   Meta/Servers online
Meta/Servers/Services Meta/Servers/Time Meta/Servers/Notify Meta/Servers/Messenger Meta/Servers/News Meta/Servers/Character Meta/Servers/Economy Meta/Servers/Security Meta/Servers/Chat Meta/Servers/Info
Meta/MetaDatabase/AsyncDatabaseProcedures  Meta/MetaDatabase/Single Meta/Servers
MetaClient          missions Meta/Servers Meta/MetaDatabase/FileDB online
Meta/ServerHost     Meta/Servers/Mission Meta/Servers/Score Meta/Servers/Map Meta/Servers/Ship Meta/Servers/Services Meta/Servers/Time Meta/Servers/Notify Meta/Servers/Messenger Meta/Servers/News Meta/Servers/Character Meta/Servers/Economy Meta/Servers/Security Meta/Servers/Chat Meta/Servers/Info Meta/MetaDatabase/AsyncDatabaseProcedures Meta/WON
'

# The folders that only the test code of a folder may include besides its own layers
# (with everything below them): the entity tests draw what the entities show and read
# the sample models, while the entities themselves never reach the drawing side; the
# drawing's battle test draws the HUD text boxes too; the battle probe prints what the
# battle panels show; the campaign client's test program runs the server stack in process;
# the entity and battle screen tests hear their sounds through the mixer's manager, which
# the simulation never links.
test_layers='
MetaClient       Meta/ServerHost
entity           entity/draw sound/mixer
entity/draw      fx/hud
missions         network/session
states           battle/panels
battle/screen    sound/mixer
'

# Headers that only src/platform/ may include (the name between the brackets).
system_headers='^((unistd|fcntl|dirent|pthread|semaphore|dlfcn|execinfo|syslog|termios|poll|netdb|cxxabi|link|pwd|grp|spawn|ucontext|mntent|malloc|ft2build|cpuid)\.h|(sys|arpa|netinet|net|linux|sanitizer|boost|SDL2|GL|epoxy|AL|enet|freetype|cryptopp|libsecret)/.*|SDL[A-Za-z0-9_]*\.h)$'

declare -A below=()   # folder -> the folders directly below it
folders=()
while read -r folder lower; do
    [[ -n "$folder" ]] || continue
    folders+=("$folder")
    below["$folder"]="$lower"
done <<<"$layers"

declare -A allowed=()   # folder -> " folder lower lower-still ... "
closure() {
    local folder="$1" result=" $1 " lower name
    local -A seen=(["$1"]=1)
    for lower in ${below[$folder]}; do
        [[ -n "${allowed[$lower]+set}" ]] || closure "$lower"
        # Each folder once: the closures of two rows share most of their folders.
        for name in ${allowed[$lower]}; do
            [[ -n "${seen[$name]+set}" ]] && continue
            seen["$name"]=1
            result+="$name "
        done
    done
    allowed["$folder"]="$result"
}
for folder in "${folders[@]}"; do
    closure "$folder"
done

declare -A test_allowed=()   # folder -> what its test code may include besides
while read -r folder extra; do
    [[ -n "$folder" ]] || continue
    for lower in $extra; do
        test_allowed["$folder"]+="${allowed[$lower]} "
    done
done <<<"$test_layers"

# Sets folder to the longest folder of the table that holds the path (relative to
# src/), or to nothing: the longest of the path's leading folders that has a row.
folder_of() {
    local candidate="$1"
    folder=""
    while [[ "$candidate" == */* ]]; do
        candidate="${candidate%/*}"
        [[ -n "$candidate" ]] || break
        if [[ -n "${below[$candidate]+set}" ]]; then
            folder="$candidate"
            return
        fi
    done
}

[[ -d "$root/src" ]] || { echo "check-layers: no src/ folder under $root" >&2; exit 2; }

failures=0
fail() {
    echo "$1: $2"
    failures=$((failures + 1))
}

sources=(--include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inl')

# Every file of code sits in a folder of the table.
while IFS= read -r -d '' file; do
    path="${file#"$root"/src/}"
    folder_of "$path"
    [[ -n "$folder" ]] || fail "src/$path:1" "its folder is not in the layer table of scripts/check-layers.sh"
done < <(find "$root/src" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inl' \) \
    -print0 | sort -z)

# The folders directly under src/ (a header "a/b.h" takes part in the layer check only
# when src/a is one), then the table as "folder<TAB>allowed<TAB>allowed to its tests" lines.
top_folders=$'\n\n.\n..\n'
for entry in "$root"/src/* "$root"/src/.[!.]* "$root"/src/..?*; do
    if [[ -d "$entry" ]]; then
        top_folders+="${entry##*/}"$'\n'
    fi
done
table=""
for folder in "${folders[@]}"; do
    table+="$folder"$'\t'"${allowed[$folder]}"$'\t'"${test_allowed[$folder]:-}"$'\n'
done

# The include lines, checked in one awk pass (a shell loop over them costs minutes).
# Prints the offences and writes their count to descriptor 3.
check_includes() {
    QV_ROOT="$root" QV_SYSTEM_HEADERS="$system_headers" QV_TOP_FOLDERS="$top_folders" QV_TABLE="$table" awk '
        BEGIN {
            root = ENVIRON["QV_ROOT"] "/src/"
            system_headers = ENVIRON["QV_SYSTEM_HEADERS"]
            count = split(ENVIRON["QV_TOP_FOLDERS"], names, "\n")
            for (i = 1; i <= count; i++) top[names[i]] = 1
            count = split(ENVIRON["QV_TABLE"], rows, "\n")
            for (i = 1; i <= count; i++) {
                if (rows[i] == "") continue
                split(rows[i], cells, "\t")
                allowed[cells[1]] = cells[2]
                test_allowed[cells[1]] = cells[3]
            }
            failures = 0
        }
        # The longest folder of the table that holds the path (relative to src/), or "".
        function folder_of(path,    candidate, at) {
            if (path in folder_cache) return folder_cache[path]
            candidate = path
            while ((at = last_slash(candidate)) > 1) {
                candidate = substr(candidate, 1, at - 1)
                if (candidate in allowed) return folder_cache[path] = candidate
            }
            return folder_cache[path] = ""
        }
        function last_slash(text,    at, next_at) {
            at = 0
            while ((next_at = index(substr(text, at + 1), "/")) > 0) at += next_at
            return at
        }
        # Tests and the headers and sources that support them.
        function is_test_code(path,    name) {
            name = substr(path, last_slash(path) + 1)
            return name ~ /_test\.cpp$/ || name ~ /_test\.h$/ || name ~ /Test.*\.h$/ || name ~ /Fixture.*\.h$/ ||
                   path ~ /^testing\// || path ~ /\/testing\//
        }
        function fail(at, reason) {
            print at ": " reason
            failures++
        }
        match($0, /^[^:]+:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]/) {
            rest = substr($0, RLENGTH + 1)
            if (!match(rest, /^[^>"]+[>"]/)) next
            header = substr(rest, 1, RLENGTH - 1)
            path = substr($0, 1, index($0, ":") - 1)
            line = substr($0, length(path) + 2)
            line = substr(line, 1, index(line, ":") - 1)
            if (index(path, root) == 1) path = substr(path, length(root) + 1)
            at = "src/" path ":" line
            own = folder_of(path)
            if (own == "") next   # reported above
            if (header ~ system_headers) {
                if (own != "platform" && own !~ /^platform\// && !is_test_code(path))
                    fail(at, "includes <" header ">, which only src/platform/ may use")
                next
            }
            # Only headers of our own folders take part in the layer check.
            slash = index(header, "/")
            if (slash == 0 || !(substr(header, 1, slash - 1) in top)) next
            folder = folder_of(header)
            if (folder == "")
                fail(at, "includes \"" header "\", whose folder is not in the layer table")
            else if (index(allowed[own], " " folder " ") == 0 &&
                     !(is_test_code(path) && index(test_allowed[own], " " folder " ") > 0))
                fail(at, "includes \"" header "\": " own " may not include " folder)
        }
        END { print failures > "/dev/fd/3" }'
}
{
    include_failures="$({ grep -rnE "${sources[@]}" '^[[:space:]]*#[[:space:]]*include' "$root/src" || true; } |
        sort -t: -k1,1 -k2,2n | check_includes 3>&1 >&4)"
} 4>&1
failures=$((failures + include_failures))

# Numbers with one home each, as a table: no constant of that kind anywhere else, and no
# relation tested against the hostile codes but through IsHostile. Each row names the home
# (a file, or a folder ending in "/"), where the rule holds ("all": src/, fuzz/ and bench/;
# "reach": the files of src/ whose folder may include the home, since a folder that cannot,
# the campaign servers', keeps its own tables), the offending lines (grep -E) and the reason.
# A constant's pattern is a constexpr of that kind of name given a number of its own.
number_literal='[[:space:]]*(=[[:space:]]*|\{[[:space:]]*)-?[0-9]+[[:space:]]*[;,}]'
# A race is 0 or more: the records' markers below 0 ("no race", "cleared") are theirs.
race_literal='[[:space:]]*(=[[:space:]]*|\{[[:space:]]*)[0-9]+[[:space:]]*[;,}]'
id_bound_literal='[[:space:]]*(=[[:space:]]*|\{[[:space:]]*)(0[xX]0*4000|16384|0[xX]0*3[fF]{3}|16383)[[:space:]]*[;,}]'
one_home() {   # one_home HOME WHERE PATTERN REASON
    local home="$1" where="$2" pattern="$3" reason="$4" match path home_folder="" searched
    if [[ "$where" == all ]]; then
        searched=("$root/src" "$root/fuzz" "$root/bench")
    else
        searched=("$root/src")
        folder_of "${home#src/}"
        home_folder="$folder"
    fi
    while IFS= read -r match; do
        [[ "$match" =~ ^([^:]+):([0-9]+): ]] || continue
        path="${BASH_REMATCH[1]#"$root"/}"
        if [[ "$home" == */ ]]; then
            [[ "$path" == "$home"* ]] && continue
        else
            [[ "$path" == "$home" ]] && continue
        fi
        if [[ "$where" == reach ]]; then
            folder_of "${path#src/}"
            [[ -n "$folder" && "${allowed[$folder]}" == *" $home_folder "* ]] || continue
        fi
        fail "$path:${BASH_REMATCH[2]}" "$reason"
    done < <(grep -rnE "${sources[@]}" "$pattern" "${searched[@]}" 2>/dev/null | sort -t: -k1,1 -k2,2n)
}
one_home src/network/msg/ all \
    'constexpr[^=;(]*[[:space:]]k(Net)?Msg[A-Z][A-Za-z0-9_]*[[:space:]]*[={]' \
    'defines a message-id constant: name the id by tNetMsgId (network/msg/NetMsgId.h)'
one_home src/entity/specs/ShipEnums.h reach \
    "constexpr[^=;(]*[[:space:]]k[A-Za-z0-9_]*(Hull|Hulls|HullType|HullTypes|HullCount|HullTypeCount)$number_literal" \
    'defines a hull-type constant: name it by tHullType or the counts of entity/specs/ShipEnums.h'
one_home src/entity/specs/ShipEnums.h reach \
    "constexpr[^=;(]*[[:space:]]k[A-Za-z0-9_]*(Race|Races|RaceCount)$race_literal" \
    'defines a race constant: name it by tRace or the counts of entity/specs/ShipEnums.h'
one_home src/entity/specs/TeamRelation.h reach \
    "constexpr[^=;(]*[[:space:]]k[A-Za-z0-9_]*(Relation|Relations)$number_literal" \
    'defines a relation constant: name it by tTeamRelation (entity/specs/TeamRelation.h)'
one_home src/entity/specs/TeamRelation.h reach \
    '[Rr]elation[A-Za-z0-9_]*(\([^()]*\))?[[:space:]]*==[[:space:]]*[56]([^0-9]|$)' \
    'tests a relation against a hostile code: ask IsHostile (entity/specs/TeamRelation.h)'
one_home src/network/msg/NetEntityIds.h reach \
    "constexpr[^=;(]*[[:space:]]k[A-Za-z0-9_]*(Id|ID)[A-Za-z0-9_]*$id_bound_literal" \
    'defines an entity-id bound: take it from nEntityIds (network/msg/NetEntityIds.h)'

# The links carried directly on TCP are test support: production code names them nowhere.
while IFS= read -r match; do
    [[ "$match" =~ ^([^:]+):([0-9]+): ]] || continue
    path="${BASH_REMATCH[1]#"$root"/}"
    name="${path##*/}"
    [[ "$path" == */testing/* || "$name" == *_test.cpp || "$name" == *_test.h ]] && continue
    fail "$path:${BASH_REMATCH[2]}" "names a link carried directly on TCP, test support only: use the online library's links (Meta/WON)"
done < <(grep -rnE "${sources[@]}" 'tTcp(InterSwitchConnection|InterSwitchServer|SocketThread)\b' "$root/src" 2>/dev/null | sort -t: -k1,1 -k2,2n)

if ((failures > 0)); then
    echo "check-layers: $failures include(s) or constant(s) break the layering" >&2
    exit 1
fi
