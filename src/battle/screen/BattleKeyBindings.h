#pragma once
// The battle's key map: one process-wide tKeyBindings, made by the first LoadKeyBindings
// and shared with the hot-keys screen. A load puts, in this order, the chat keys, the
// rebindable commands of the binding table on the keys "assets/specs/bindings.ini" names
// (section "Bindings", one "name=key" line per command) and the fixed bindings that no
// file changes into it; a fixed binding takes its key and its command from whatever the
// file gave them. A save writes the key of each table command back. Main thread only.
//
// A file value is read to at most 127 bytes (up to a ';') as 8-bit text and names a key
// of the current language's table (GetASCIICharacterSet: off English, on German) without
// regard to case, or else the key of its first byte; a missing or empty value binds "1",
// which the fixed digit bindings take, so such a command ends unbound.
#include "app/KeyBindings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// One rebindable command: its name in the bindings file, its command code and the key
// the delivered file gives it.
struct tBindingRow {
    std::string_view fName;
    uint32_t fCommand;
    std::string_view fDefaultKey;
};

// Game key codes of the bindings (printable keys are their character).
enum : uint32_t {
    kGameKeyReturn = 258,
    kGameKeyEscape = 259,
    kGameKeyPageUp = 261,
    kGameKeyPageDown = 262,
    kGameKeyEnd = 263,
    kGameKeyHome = 264,
    kGameKeyInsert = 269,
    kGameKeyF1 = 271,
    kGameKeyScroll = 287,
    kGameKeyPause = 288,
};

inline constexpr const char* kBindingsFile = "assets/specs/bindings.ini";
inline constexpr const char* kBindingsSection = "Bindings";
// The longest value read from the file.
inline constexpr uint32_t kBindingValueBytes = 127;

// The 90 rows in file order (two names, "Defense" and "Energy", have two rows each, which
// read the same entry).
std::span<const tBindingRow> BindingRows();

// The key map, or null before the first load.
tKeyBindings* GetBattleKeyMap();
// Makes the key map when there is none, then binds the chat keys, the file's and the
// fixed bindings. A second load gives the lists of the first when the file is unchanged.
void LoadKeyBindings();
// Sets every table command's key (its name, or a single blank when unbound) in the file's
// section and saves the file once; false, writing nothing, when the file or its section is
// missing or no key map exists, and false when the save fails (the old file then stays).
bool SaveKeyBindings();
// Makes the key map when there is none; then queues the command of each held key
// (none in chat mode).
void PollHeldKeyBindings();
// Frees the key map; the next load makes a new one.
void DestroyBattleKeyMap();
// Tests: frees the key map; the next one made reads the given key states and queue
// (none: the game-state manager's).
void ResetBattleKeyMapForTesting(std::optional<tKeyState> state = std::nullopt);
