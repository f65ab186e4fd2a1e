/*
 * Splits a tag spec at ':' into fields, decides from the first four what each one is, then copies
 * them into a tTagSpec. Classification runs left to right because the role of a later field
 * depends on the kinds already given, and the second field can still settle what the first one is.
 * Values are stored once all four kinds are known, and a spec that yields no name is refused.
 */
#include "Vantor/Base/StrMgr/TagSpec.h"

#include "Vantor/Base/StrMgr/FormatException.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum class eKind { kNone, kName, kNumberMark, kTextMark, kKey, kWidth, kPrecision, kAlign };

bool IsDigits(const std::string& field)
{
    if (field.empty())
        return false;
    for (char c : field)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsAlign(const std::string& field)
{
    return field == "L" || field == "R";
}

// Decimal digits into a signed 8-bit value, wrapping as the narrow field does.
int8_t ToInt8(const std::string& digits)
{
    // The sum wraps modulo 2^32, which leaves the low eight bits right: 300 gives 44 and 200 gives
    // -56.
    uint32_t value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<uint32_t>(c - '0');
    return static_cast<int8_t>(static_cast<uint8_t>(value));
}

}  // namespace

tTagSpec ParseTagSpec(const char* spec)
{
    if (!spec || !*spec)
        throw kFormatNoSpec;
    tTagSpec out;
    out.fSpec.assign(spec, strnlen(spec, tTagSpec::kMaxText));

    std::vector<std::string> fields(1);
    for (char c : out.fSpec) {
        if (c == ':') {
            if (fields.size() == tTagSpec::kMaxFields)
                break;
            fields.emplace_back();
        } else if (fields.back().size() < tTagSpec::kMaxText) {
            fields.back() += c;
        }
    }
    // Taken before the resize below, which pads the list to four and would hide that there was no
    // ':'.
    const bool onlyField = fields.size() == 1;
    fields.resize(std::max<size_t>(fields.size(), 4));  // the first four are classified
    eKind kinds[4] = {eKind::kNone, eKind::kNone, eKind::kNone, eKind::kNone};
    const std::string* f = fields.data();

    if (!f[0].empty()) {
        if (onlyField)
            kinds[0] = eKind::kName;
        else if (f[0] == "#")
            kinds[0] = eKind::kNumberMark;
        else if (f[0] == "$")
            kinds[0] = eKind::kTextMark;
    }
    if (!f[1].empty()) {
        if (IsDigits(f[1])) {
            kinds[1] = eKind::kWidth;
            // "count:3" makes the first field the name; in "#:3" it stays a mark, so no name is
            // found and the parse throws.
            if (kinds[0] == eKind::kNone && !f[0].empty())
                kinds[0] = eKind::kName;
        } else if (IsAlign(f[1])) {
            kinds[1] = eKind::kAlign;
            if (!f[0].empty())
                kinds[0] = eKind::kName;
        } else {
            kinds[1] = eKind::kName;
            if (kinds[0] == eKind::kNone && !f[0].empty())
                kinds[0] = eKind::kKey;
        }
    }
    if (!f[2].empty()) {
        // A number after a width is the precision, as in "speed:6:2"; after a name it is the
        // width, as in "$RANK:level:5".
        if (IsDigits(f[2]))
            kinds[2] = kinds[1] == eKind::kWidth ? eKind::kPrecision : eKind::kWidth;
        else if (IsAlign(f[2]) && kinds[1] == eKind::kWidth)
            kinds[2] = eKind::kAlign;
    }
    if (!f[3].empty()) {
        if (IsDigits(f[3]))
            kinds[3] = eKind::kPrecision;
        else if (IsAlign(f[3]) && (kinds[2] == eKind::kWidth || kinds[2] == eKind::kPrecision))
            kinds[3] = eKind::kAlign;
    }

    for (int i = 0; i < 4; ++i) {
        switch (kinds[i]) {
        case eKind::kName:
            out.fName = f[i];
            break;
        case eKind::kWidth:
            out.fWidth = ToInt8(f[i]);
            break;
        case eKind::kPrecision:
            out.fPrecision = ToInt8(f[i]);
            break;
        case eKind::kAlign:
            out.fAlign = f[i][0];
            break;
        default:
            break;
        }
    }
    // A first field that became the name can give a key too: "$RANK:7" has the name "$RANK" and
    // the key "RANK".
    if (kinds[0] == eKind::kKey || (f[0].size() > 1 && f[0][0] == '$'))
        out.fKey = f[0][0] == '$' ? f[0].substr(1) : f[0];
    if (out.fName.empty())
        throw kFormatNoName;

    if (kinds[0] == eKind::kNumberMark)
        out.fCategory = tTagSpec::kNumber;
    else if (kinds[0] == eKind::kTextMark)
        out.fCategory = tTagSpec::kText;
    else if (kinds[0] == eKind::kKey && kinds[1] == eKind::kName)
        out.fCategory = tTagSpec::kKeyed;
    return out;
}
