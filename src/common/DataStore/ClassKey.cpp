/*
 * Turns class key texts into qualified names and check words, and finds a class again by its check
 * word. A key enters the process-wide list on its first CRC call, not on construction, so
 * FindByCRC sees only keys whose CRC was asked for. The list holds plain pointers, so a listed key
 * must stay alive.
 */
#include "common/DataStore/ClassKey.h"

#include "common/DataStore/CRC32.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace nDataStore {

namespace {

struct tKnownClasses {
    std::mutex fMutex;
    std::vector<const tClassKey*> fKeys;
};

tKnownClasses& KnownClasses()
{
    static tKnownClasses* known = new tKnownClasses;  // lives to the very end of the run
    return *known;
}

}  // namespace

std::string QualifiedNameOf(std::string_view keyText)
{
    if (!IsValidClassKeyText(keyText))
        return std::string();
    std::vector<std::string_view> names;
    // Drops the four-character prefix and the final '@': ".?AVtStreamable@nDataStore@@" leaves
    // "tStreamable@nDataStore@". Each name now ends in '@', so the find below always succeeds.
    std::string_view rest = keyText.substr(4, keyText.size() - 5);
    while (!rest.empty()) {
        const std::size_t at = rest.find('@');
        names.push_back(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    std::string result;
    // The key text puts the innermost name first, the qualified name puts it last.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!result.empty())
            result += "::";
        result += *it;
    }
    return result;
}

tClassKey::tClassKey(const char* keyText, const std::type_info& type)
    : fKeyText(keyText),
      fType(&type),
      fQualifiedName(QualifiedNameOf(keyText))
{
}

uint32_t tClassKey::CRC() const
{
    // Pairs with the release store below: a thread that sees the flag also sees the CRC.
    if (fHasCRC.load(std::memory_order_acquire))
        return fCRC.load(std::memory_order_relaxed);
    const uint32_t crc = tCRC32().Update(0xFFFFFFFFu, fKeyText, static_cast<int32_t>(std::strlen(fKeyText)));
    tKnownClasses& known = KnownClasses();
    std::lock_guard<std::mutex> guard(known.fMutex);
    // Several threads may get here with the same CRC; the check under the lock lists the key once.
    if (!fHasCRC.load(std::memory_order_relaxed)) {
        fCRC.store(crc, std::memory_order_relaxed);
        fHasCRC.store(true, std::memory_order_release);
        known.fKeys.push_back(this);
    }
    return crc;
}

const tClassKey* tClassKey::FindByCRC(uint32_t crc)
{
    tKnownClasses& known = KnownClasses();
    std::lock_guard<std::mutex> guard(known.fMutex);
    for (const tClassKey* key : known.fKeys)
        if (key->fCRC.load(std::memory_order_relaxed) == crc)
            return key;
    return nullptr;
}

}  // namespace nDataStore
