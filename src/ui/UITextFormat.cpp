/*
 * Turns bound values and string table templates into the text that widgets show. A bound value is
 * tested for one kind after another, and its float branch truncates to two decimals. The three
 * template setters each wrap their argument in a small callback and share one helper, which keeps
 * the rule that the caller's text changes only after a complete expansion.
 */
#include "ui/UITextFormat.h"

#include "Vantor/Base/StrMgr/FormatStr.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "values/StringValue.h"
#include "values/Value.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const char* const kUnknown = "???";

template <class F>
void FormatWith(const char* tag, int32_t index, tString& out, F addTag)
{
    if (!tStrManagerPart::IsAvailable())
        return;
    try {
        tFormatStr format;
        addTag(format);
        // The expansion goes into a local first, so an exception from the formatter cannot leave
        // out half written.
        tString result;
        format.mFormatVariant(result, tag, index);
        out = result;
    } catch (const eFormatException&) {
        // The template does not expand: the text stays as it was.
    }
}

}  // namespace

tString FormatTwoDecimals(float value)
{
    if (!std::isfinite(value))
        return tString(kUnknown);
    // The work is done on the magnitude and the sign is put back at the end: -0.5 has the whole
    // part 0, which alone could not carry the minus.
    const double magnitude = std::fabs(static_cast<double>(value));
    const double whole = std::trunc(magnitude);
    // The two decimals, truncated; the float's double is exact, so no digit is rounded up.
    const auto hundredths = static_cast<int32_t>(std::trunc((magnitude - whole) * 100.0));
    // Room for the longest case: the largest float has 39 whole digits, which with sign, point,
    // two decimals and terminator makes 44 characters.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%s%.0f.%02d", std::signbit(value) && magnitude != 0.0 ? "-" : "", whole,
                  hundredths);
    return tString(digits);
}

tString BoundValueText(const tNotifier* subject)
{
    // A null subject fails each of the three casts and falls through to the last line.
    if (const auto* text = dynamic_cast<const tValueI<tString>*>(subject))
        return text->mGetText();
    if (const auto* integer = dynamic_cast<const tValue<int32_t>*>(subject))
        return tString(std::to_string(integer->Get()).c_str());
    if (const auto* number = dynamic_cast<const tValue<float>*>(subject))
        return FormatTwoDecimals(number->Get());
    return tString(kUnknown);
}

void LookupUIString(const char* tag, int32_t index, tString& out)
{
    if (tStrManagerPart::IsAvailable())
        out = tStrManagerPart::Instance()->mGetVariant(tag, index);
}

void SetScreenTextValue(const char* tag, int32_t index, const char* argument, const tString& text, tString& out)
{
    FormatWith(tag, index, out, [&](tFormatStr& format) { format.mAddCharTag(argument, text); });
}

void SetScreenTextValueInt(const char* tag, int32_t index, const char* argument, int32_t value, tString& out)
{
    FormatWith(tag, index, out, [&](tFormatStr& format) { format.mAddIntTag(argument, value); });
}

void SetScreenTextValueFloat(const char* tag, int32_t index, const char* argument, float value, tString& out)
{
    char written[64];
    // This rounds where FormatTwoDecimals truncates: 0.999 becomes "1.00" here and "0.99" there.
    std::snprintf(written, sizeof written, "%1.2f", static_cast<double>(value));
    FormatWith(tag, index, out, [&](tFormatStr& format) { format.mAddCharTag(argument, written); });
}
