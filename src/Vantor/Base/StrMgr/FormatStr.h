#pragma once
// The engine's text template: named value tags registered by the caller, and patterns
// in which "%spec%" refers to a tag (with optional width, precision, alignment and a
// string-table key) and "%%" stands for "%". Errors raise eFormatException.
#include "Vantor/Base/StrMgr/FormatException.h"
#include "Vantor/Base/StrMgr/ItemBag.h"
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <memory>

class tStringTag;
class tTagInfo;

class tFormatStr {
public:
    static constexpr int kMaxPieces = 200;

    tFormatStr();
    tFormatStr(const tFormatStr&) = delete;
    virtual ~tFormatStr();
    // Replaces this template's tags, pattern and result by copies of other's.
    tFormatStr& operator=(const tFormatStr& other);

    void mAddIntTag(const char* spec, int32_t value);
    void mAddDoubleTag(const char* spec, double value);
    void mAddCharTag(const char* spec, const tString& value);
    void mAddCharTag(const char* spec, const char* value);
    // The value is the entry's text.
    void mAddStringTag(const char* spec, tStringTag& entry);

    void mFormat(tString& out, const tString& pattern);
    void mFormat(tString& out, const char* pattern);
    void mFormat(tString& out, tStringTag& pattern);
    // Expands alternative n of the entry; when it fails, the next ones in turn
    // (wrapping to 0); kFormatNoAlternative when none expands.
    void mFormatVariant(tString& out, tStringTag& entry, int32_t n);
    void mFormatVariant(tString& out, const char* key, int32_t n);

    void mGetResult(tString& out) const { out = fResult; }
    const tString& mGetPattern() const { return fPattern; }

private:
    void mRegister(std::unique_ptr<tTagInfo> tag, const char* spec);

    std::unique_ptr<tTagBag> fTags;
    tString fResult;
    tString fPattern;
};
