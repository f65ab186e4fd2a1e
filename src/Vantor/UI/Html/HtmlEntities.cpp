/*
 * Turns the name of a character entity into its character by two linear searches, first through a
 * short list of name and code pairs, then through a table in which the position gives the code.
 */
#include "Vantor/UI/Html/HtmlEntities.h"

#include <array>
#include <utility>

namespace {

// These codes do not form one run, so each name carries its own.
constexpr std::array<std::pair<const char*, char16_t>, 11> kNamed{{{"nbsp", 160},
                                                                   {"lt", 60},
                                                                   {"gt", 62},
                                                                   {"amp", 38},
                                                                   {"quot", 34},
                                                                   {"copy", 169},
                                                                   {"reg", 174},
                                                                   {"iexcl", 161},
                                                                   {"iquest", 191},
                                                                   {"yen", 165},
                                                                   {"cent", 162}}};

// The codes 192 to 255 in order.
constexpr std::array<const char*, 64> kLatin{
    "Agrave",      "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",         "Ccedil",
    "Egrave",      "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",         "Iuml",
    "Capital Eth", "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",          "Multiply",
    "Oslash",      "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "Capital Thorn", "szlig",
    "agrave",      "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",         "ccedil",
    "egrave",      "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",         "iuml",
    "little eth",  "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",          "Division",
    "oslash",      "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "Small thorn",   "yuml"};

}  // namespace

// A name found in neither table gives 0, which tHtmlParser::mPutEntity takes as the sign to print
// the ampersand as plain text.
char16_t HTMLEntityChar(const tString& name)
{
    for (const auto& [text, code] : kNamed) {
        if (name == text)
            return code;
    }
    for (std::size_t i = 0; i < kLatin.size(); ++i) {
        // The index plus 192 is the code, so moving or inserting an entry would shift the
        // characters behind it. "eacute" stands at index 41 and gives 233; "Eacute" stands at 9
        // and gives 201.
        if (name == kLatin[i])
            return static_cast<char16_t>(192 + i);
    }
    return 0;
}
