/*
 * Turns integers, floating-point numbers and texts into the strings that a template's references
 * stand for. mExpand checks a reference against its target's category, which mIsValid may have
 * adjusted, then has the target format its value with the reference's key and precision at hand.
 * Width can apply twice: the value tag pads to its own, then the reference pads the result to its
 * own.
 */
#include "Vantor/Base/StrMgr/TagInfo.h"

#include "Vantor/Base/StrMgr/FormatException.h"
#include "Vantor/Base/StrMgr/FormatStr.h"
#include "Vantor/Base/StrMgr/StringTag.h"
#include "Vantor/Base/StrMgr/TagSpec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void tTagInfo::mParseSpec(const char* spec)
{
    tTagSpec parsed = ParseTagSpec(spec);
    fSpec = parsed.fSpec;
    fName = parsed.fName;
    fCategory = parsed.fCategory;
    fWidth = parsed.fWidth;
    fPrecision = parsed.fPrecision;
    fAlign = parsed.fAlign;
    mTakeKey(parsed.fKey);
}

void tTagInfo::mPad(tString& text) const
{
    while (text.mLength() < fWidth) {
        if (fAlign == 'R') {
            tString padded(u' ');
            padded += text;
            text = padded;
        } else {
            text += u' ';
        }
    }
}

// ---- integers ----

bool tIntTag::mIsValid()
{
    if (fCategory == tTagSpec::kText)
        fCategory = tTagSpec::kKeyed;
    return !fName.empty();
}

tString tIntTag::mFormatValue(const tFormatTag& ref)
{
    tString text;
    if (ref.fKey.empty()) {
        FormatDecimalInt(text, fValue, 1);
    } else {
        if (!fKey.empty()) {
            // Only the part before the first hyphen counts: for a reference key RANK-A, the tag
            // keys RANK and RANK-B fit, while RANKS does not.
            const std::string head = ref.fKey.substr(0, ref.fKey.find('-'));
            const bool fits =
                fKey.compare(0, head.size(), head) == 0 && (fKey.size() == head.size() || fKey[head.size()] == '-');
            if (!fits)
                throw kFormatKeyMismatch;
        }
        tStringTag entry(ref.fKey.c_str());
        text = entry.mGetVariant(fValue);
    }
    mPad(text);
    return text;
}

void tIntTag::mCopyTo(tFormatStr& target) const
{
    target.mAddIntTag(fSpec.c_str(), fValue);
}

// ---- floating point ----

std::string FormatTruncatedFixed(double value, int digits)
{
    if (!std::isfinite(value)) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%g", value);
        return buffer;
    }
    std::string text;
    // Taking the sign off first makes truncation work on the size alone: -2.75 with 1 digit gives
    // "-2.7".
    if (value < 0) {
        text = "-";
        value = -value;
    }
    const double whole = std::trunc(value);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    text += buffer;
    text += '.';
    double fraction = value - whole;
    double k = 1;
    for (int i = 0; i < digits; ++i, k *= 10) {
        // For a fraction of 0.75 the first step gives 7 and leaves about 0.05, and the second
        // gives 5. The clamp keeps rounding errors in that remainder from producing a character
        // outside 0 to 9.
        const int digit = static_cast<int>(std::clamp(k * fraction * 10, 0.0, 9.0));
        text += static_cast<char>('0' + digit);
        fraction -= digit / (k * 10);
    }
    return text;
}

bool tDoubleTag::mIsValid()
{
    if (fCategory == tTagSpec::kPlain)
        fCategory = tTagSpec::kNumber;
    return fCategory == tTagSpec::kNumber && !fName.empty();
}

tString tDoubleTag::mFormatValue(const tFormatTag& ref)
{
    // The tag's own precision comes before the reference's; negative means not given, and 1 is the
    // fallback.
    const int digits = fPrecision >= 0 ? fPrecision : ref.fPrecision >= 0 ? ref.fPrecision : 1;
    tString text(FormatTruncatedFixed(fValue, digits));
    mPad(text);
    return text;
}

void tDoubleTag::mCopyTo(tFormatStr& target) const
{
    target.mAddDoubleTag(fSpec.c_str(), fValue);
}

// ---- texts ----

bool tCharTag::mIsValid()
{
    if (fCategory == tTagSpec::kPlain)
        fCategory = tTagSpec::kText;
    return fCategory == tTagSpec::kText && !fName.empty();
}

tString tCharTag::mFormatValue(const tFormatTag&)
{
    tString text(fValue);
    mPad(text);
    return text;
}

void tCharTag::mCopyTo(tFormatStr& target) const
{
    target.mAddCharTag(fSpec.c_str(), fValue);
}

// ---- references ----

tString tFormatTag::mExpand()
{
    const int32_t target = fTarget->fCategory;
    // Number and text targets take no key, and a keyed target cannot do without one.
    if (!fKey.empty()) {
        if (target == tTagSpec::kNumber || target == tTagSpec::kText)
            throw kFormatKeyMismatch;
    } else {
        if (target == tTagSpec::kKeyed)
            throw kFormatKeyMismatch;
        if (fCategory == tTagSpec::kText && target != tTagSpec::kText)
            throw kFormatNotText;
    }
    tString text = fTarget->mFormatValue(*this);
    mPad(text);
    return text;
}

tString tFormatTag::mFormatValue(const tFormatTag&)
{
    return mExpand();
}
