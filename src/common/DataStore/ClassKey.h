#pragma once
// Class key texts: every streamable or switch class carries its key text, written by
// hand once (".?AVtShip@@", ".?AVtStreamable@nDataStore@@", ".?AU..." for structs),
// so that stored files and peers agree whatever the compiler. Class check words,
// allocator ids and the plain qualified names come from it.
//
// In the class body:   QV_CLASS_KEY(tShip, ".?AVtShip@@")
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

namespace nDataStore {

// A well-formed key: ".?AV" or ".?AU", a name, scope names each ended by '@',
// and a final '@'.
constexpr bool IsValidClassKeyText(std::string_view text)
{
    if (text.size() < 7 || (text.substr(0, 4) != ".?AV" && text.substr(0, 4) != ".?AU"))
        return false;
    if (text.substr(text.size() - 2) != "@@")
        return false;
    std::string_view rest = text.substr(4, text.size() - 5);  // "tName@scope@"
    while (!rest.empty()) {
        const std::size_t at = rest.find('@');
        if (at == 0 || at == std::string_view::npos)
            return false;
        rest.remove_prefix(at + 1);
    }
    return true;
}

class tClassKey {
public:
    tClassKey(const char* keyText, const std::type_info& type);

    const char* KeyText() const { return fKeyText; }
    // "nDataStore::tStreamable" for ".?AVtStreamable@nDataStore@@".
    const std::string& QualifiedName() const { return fQualifiedName; }
    // The in-process identity of the class that declared the key.
    const std::type_info& Type() const { return *fType; }

    // The CRC-32 of the key text from 0xFFFFFFFF; computed once. The first time the
    // key joins the classes known by check word.
    uint32_t CRC() const;

    // A class whose check word has been computed in this process, or null.
    static const tClassKey* FindByCRC(uint32_t crc);

    tClassKey(const tClassKey&) = delete;
    tClassKey& operator=(const tClassKey&) = delete;

private:
    const char* fKeyText;
    const std::type_info* fType;
    std::string fQualifiedName;
    mutable std::atomic<uint32_t> fCRC{0};
    mutable std::atomic<bool> fHasCRC{false};
};

// The plain qualified name of a key text ("" for a malformed one).
std::string QualifiedNameOf(std::string_view keyText);

}  // namespace nDataStore

// Declares the class key of the class being defined: a static StaticClassKey() and
// ClassKey(), which overrides the virtual one of its streamable or allocated base.
// Leaves the access public.
#define QV_CLASS_KEY(tClass, keyText)                                                                                  \
    static_assert(::nDataStore::IsValidClassKeyText(keyText), "malformed class key text");                             \
                                                                                                                       \
public:                                                                                                                \
    static const ::nDataStore::tClassKey& StaticClassKey()                                                             \
    {                                                                                                                  \
        /* kept to the very end of the run: check words are looked up at exit too */                                   \
        static const ::nDataStore::tClassKey& key = *new ::nDataStore::tClassKey(keyText, typeid(tClass));             \
        return key;                                                                                                    \
    }                                                                                                                  \
    const ::nDataStore::tClassKey& ClassKey() const                                                                    \
    {                                                                                                                  \
        return StaticClassKey();                                                                                       \
    }
