// Arbitrary bytes as key names through both languages' name tables, and as a sequence of
// bindings and translations of one binding table over fake key states. A name found in a
// table reads back as a name of the same code; a translated key takes the command and data
// of a binding of that key; the main list never holds two bindings of one key with
// compatible modes, nor two of one command and data.
#include "FuzzSupport.h"
#include "app/KeyBindings.h"
#include "app/KeyNames.h"

#include <cstdint>
#include <set>
#include <string>

namespace {

void CheckNames(std::span<const tKeyNameRow> table, const std::string& name)
{
    const uint32_t code = KeyCodeFromName(table, name);
    nFuzz::Observe(code);
    const std::string back = KeyNameOf(table, code);
    if (KeyCodeFromName(table, back) != code && code >= 256)
        nFuzz::Fail("a named code reads back as another");
}

bool Compatible(uint32_t a, uint32_t b)
{
    return a == 0 || b == 0 || a == b;
}

void CheckMain(const tKeyBindings& table)
{
    const auto& main = table.mGetMain();
    for (auto a = main.begin(); a != main.end(); ++a)
        for (auto b = std::next(a); b != main.end(); ++b) {
            if (a->fKey == b->fKey && Compatible(a->fShiftMode, b->fShiftMode) &&
                Compatible(a->fControlMode, b->fControlMode))
                nFuzz::Fail("two compatible bindings of one key");
            if (a->fCommand != 0 && a->fCommand == b->fCommand && a->fData == b->fData)
                nFuzz::Fail("one command and data bound twice");
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    const std::string name = reader.Text(32);
    CheckNames(EnglishKeyNames(), name);
    CheckNames(GermanKeyNames(), name);

    std::set<int32_t> down;
    bool shift = false, control = false;
    size_t queued = 0;
    tKeyBindings table(tKeyState{[&](int32_t key) { return down.count(key) != 0; }, [&] { return shift; },
                                 [&] { return control; },
                                 [&](const tGameEvent&) {
                                     ++queued;
                                     return true;
                                 }});
    for (int step = 0; step < 64 && !reader.Empty(); ++step) {
        const uint8_t op = reader.U8() % 8;
        const uint32_t key = reader.U16() % 320;
        const uint32_t command = reader.U8() % 4;
        const uint32_t controlMode = reader.U8() % 3;
        const uint32_t shiftMode = reader.U8() % 3;
        const uint32_t word = reader.U8() % 4;
        switch (op) {
        case 0:
        case 1:
            table.mAddBinding(key, command, controlMode, shiftMode, word);
            break;
        case 2:
            table.mAddAlternateBinding(key, command, controlMode, shiftMode, word);
            break;
        case 3:
            table.mAddHeldBinding(key, command, controlMode, shiftMode, word);
            down.insert(static_cast<int32_t>(key));
            break;
        case 4: {
            tGameEvent event;
            event.fKey = static_cast<int32_t>(key);
            if (table.mTranslate(event)) {
                bool found = false;
                for (const auto& b : table.mIsAlternate() ? table.mGetAlternate() : table.mGetMain())
                    found |= b.fKey == key && b.fCommand == event.fType && b.fData == static_cast<uint32_t>(event.fKey);
                if (!found)
                    nFuzz::Fail("a translation of no binding");
            }
            break;
        }
        case 5:
            table.ToggleFlag();
            break;
        case 6:
            shift = (key & 1) != 0;
            control = (key & 2) != 0;
            table.mPollHeldKeys();
            break;
        default:
            if (auto text = table.mGetKeyName(command, word))
                nFuzz::Observe(*text);
            break;
        }
        CheckMain(table);
    }
    nFuzz::Observe(queued);
    return 0;
}
