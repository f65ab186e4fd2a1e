/*
 * Expands text templates. Registering parses a spec into a tag object and puts it into a bag that
 * is searched newest first; formatting cuts the pattern into pieces, appends literals as they
 * stand and has each reference look up its tag by name and expand it. Errors leave as exceptions.
 * The stored pattern is replaced before expansion starts, the stored result and the caller's
 * string only after every piece has succeeded.
 */
#include "Vantor/Base/StrMgr/FormatStr.h"

#include "Vantor/Base/StrMgr/StringTag.h"
#include "Vantor/Base/StrMgr/TagInfo.h"

#include <string>
#include <vector>

namespace {

struct tPiece {
    std::u16string fText;
    bool fReference;
};

// Cuts a pattern into literal and reference pieces; "%%" becomes a literal "%".
std::vector<tPiece> CutPattern(const tString& pattern)
{
    std::vector<tPiece> pieces;
    std::u16string piece;
    bool inside = false;
    // Cutting "100%%!" gives the literals "100", "%" and "!". An empty literal is dropped, so two
    // references side by side leave no piece between them.
    auto close = [&](bool reference) {
        if (reference && piece == u"%%")
            pieces.push_back({u"%", false});
        else if (reference || !piece.empty())
            pieces.push_back({piece, reference});
        piece.clear();
    };
    const int32_t length = pattern.mLength();
    // Reaching kMaxPieces ends the cut, and the rest of the pattern adds nothing.
    for (int32_t i = 0; i < length && pieces.size() < tFormatStr::kMaxPieces; ++i) {
        const char16_t c = pattern[i];
        if (i == length - 1) {
            // The last character closes whatever piece is open.
            piece += c;
            close(inside);
        } else if (c != u'%') {
            piece += c;
        } else if (!inside) {
            close(false);
            piece = u"%";
            inside = true;
        } else {
            piece += c;
            close(true);
            inside = false;
        }
    }
    return pieces;
}

std::string Narrow(const std::u16string& text)
{
    tString wide(text.c_str(), static_cast<int32_t>(text.size()));
    const char* chars = wide.mGetChars();
    return chars ? chars : "";
}

}  // namespace

tFormatStr::tFormatStr() = default;

tFormatStr::~tFormatStr() = default;

tFormatStr& tFormatStr::operator=(const tFormatStr& other)
{
    // Without this check the reset below would destroy the tags that are to be copied.
    if (&other == this)
        return *this;
    fTags.reset();
    fPattern = tString();
    fResult = tString();
    if (other.fTags) {
        // Oldest first, so that the copy hides and shows the same tags as the original.
        std::vector<const tTagInfo*> tags;
        tBaseItemBag* cursor = nullptr;
        while (const tTagInfo* tag = other.fTags->mNextTag(cursor))
            tags.push_back(tag);
        for (auto it = tags.rbegin(); it != tags.rend(); ++it)
            (*it)->mCopyTo(*this);
    }
    fPattern = other.fPattern;
    fResult = other.fResult;
    return *this;
}

void tFormatStr::mRegister(std::unique_ptr<tTagInfo> tag, const char* spec)
{
    if (!spec)
        throw kFormatNoSpec;
    // Until release() the unique_ptr owns the tag, so a throw here frees it.
    tag->mParseSpec(spec);
    if (!tag->mIsValid())
        throw kFormatNoName;
    if (!fTags)
        fTags = std::make_unique<tTagBag>();
    // The name is copied out first: release() empties tag, and the order in which the two
    // arguments are evaluated is not fixed.
    const std::string name = tag->fName;
    fTags->mAddTag(tag.release(), name.c_str());
}

void tFormatStr::mAddIntTag(const char* spec, int32_t value)
{
    mRegister(std::make_unique<tIntTag>(value), spec);
}

void tFormatStr::mAddDoubleTag(const char* spec, double value)
{
    mRegister(std::make_unique<tDoubleTag>(value), spec);
}

void tFormatStr::mAddCharTag(const char* spec, const tString& value)
{
    mRegister(std::make_unique<tCharTag>(value), spec);
}

void tFormatStr::mAddCharTag(const char* spec, const char* value)
{
    mAddCharTag(spec, tString(value));
}

void tFormatStr::mAddStringTag(const char* spec, tStringTag& entry)
{
    mAddCharTag(spec, entry.mGetString());
}

void tFormatStr::mFormat(tString& out, const tString& pattern)
{
    fPattern = pattern;
    tString result;
    for (const tPiece& piece : CutPattern(fPattern)) {
        if (!piece.fReference) {
            result += tString(piece.fText.c_str(), static_cast<int32_t>(piece.fText.size()));
            continue;
        }
        tFormatTag reference;
        // Drops both percent signs: "%count:3%" is parsed as "count:3".
        reference.mParseSpec(Narrow(piece.fText.substr(1, piece.fText.size() - 2)).c_str());
        if (!fTags || !fTags->mFindTag(reference.fTarget, reference.fName.c_str()))
            throw kFormatUnknownTag;
        result += reference.mExpand();
    }
    fResult = result;
    out = fResult;
}

void tFormatStr::mFormat(tString& out, const char* pattern)
{
    mFormat(out, tString(pattern));
}

void tFormatStr::mFormat(tString& out, tStringTag& pattern)
{
    mFormat(out, pattern.mGetString());
}

void tFormatStr::mFormatVariant(tString& out, tStringTag& entry, int32_t n)
{
    const int32_t count = entry.mGetVariantCount();
    // One try per alternative, and one for n itself when it lies outside them.
    for (int32_t tried = 0, at = n; tried <= count; ++tried) {
        // Any exception counts as a failure of this alternative; out keeps its old text, since
        // mFormat assigns it last.
        try {
            mFormat(out, entry.mGetVariant(at));
            return;
        } catch (...) {
        }
        // With three alternatives and n = 2 the tries are 2, 0, 1; with n = 7 they are 7, 0, 1, 2,
        // which is why the loop allows count + 1 rounds.
        at = at + 1 >= count ? 0 : at + 1;
        if (at == n)
            break;
    }
    throw kFormatNoAlternative;
}

void tFormatStr::mFormatVariant(tString& out, const char* key, int32_t n)
{
    tStringTag entry(key);
    mFormatVariant(out, entry, n);
}
