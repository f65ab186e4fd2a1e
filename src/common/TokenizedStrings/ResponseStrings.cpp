/*
 * Enters fixed English texts into a map at construction and looks them up by key. The shared
 * instance is a local static, which the language builds once even if several threads ask for it
 * first, and a lookup leaves the map unchanged. Copy construction and assignment are defined only
 * to throw.
 */
#include "common/TokenizedStrings/ResponseStrings.h"

#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"

namespace {

constexpr const char* kSource = "TokenizedStrings\\ResponseStrings";
constexpr int kCopyLine = 45;
constexpr int kAssignLine = 52;
constexpr int kKeyLine = 91;
constexpr int kSizeLine = 115;

// English, then German; only the first row is entered.
constexpr const char* kTexts[2][tResponseStrings::kOnePastLastKey] = {
    {"Move Complete", "Another move already in progress.", "Invalid Move Destination.",
     "You are unable to move. You have missions that must either be played or forfeited"},
    {"Bewegung abgeschlossen", "Eine andere Bewegung wird durchgef\xfchrt.", "Ung\xfcltiges Bewegungsziel.",
     "Sie d\xfcrfen sich erst bewegen, wenn Sie eine Mission durchspielen oder aufgeben."},
};

}  // namespace

tResponseStrings& tResponseStrings::Instance()
{
    static tResponseStrings strings;
    return strings;
}

tResponseStrings::tResponseStrings()
{
    for (int32_t key = 0; key < kOnePastLastKey; ++key)
        fStringMap[key] = kTexts[0][key];
    QV_VALIDATE_TEXT_AT(fStringMap.size() == kOnePastLastKey, "fStringMap.size() == kOnePastLastKey", kSource,
                        kSizeLine);
}

tResponseStrings::tResponseStrings(const tResponseStrings&)
{
    throw nException::tInvalidAccess("tResponseStrings::tResponseStrings", kSource, kCopyLine);
}

tResponseStrings& tResponseStrings::operator=(const tResponseStrings&)
{
    // Thrown before the map is touched, so the object assigned to keeps its texts.
    throw nException::tInvalidAccess("tResponseStrings::operator=", kSource, kAssignLine);
}

const std::string& tResponseStrings::GetString(int32_t key) const
{
    // Static, because the returned reference has to outlive the call.
    static const std::string kNone;
    // Only the upper bound is reported: key 4 is logged and -1 is not, and both then miss the map
    // and get the empty text.
    QV_VALIDATE_TEXT_AT(key < kOnePastLastKey, "key < kOnePastLastKey", kSource, kKeyLine);
    const auto found = fStringMap.find(key);
    return found != fStringMap.end() ? found->second : kNone;
}
