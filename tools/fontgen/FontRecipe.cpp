/*
 * Turns the text of a recipe into a list of font requests and stops at the first fault, naming
 * file and line. ParseRecipe takes the lines in order: dpi and face lines change the recipe at
 * once, while a font line is checked word by word and appended as one request. A font can
 * therefore use only a face that is preset or declared above it. The checks rely on FailAt not
 * returning, since the code after them uses the values they guard. FontKey stands apart from the
 * parsing and packs face, style and size into one number.
 */
#include "tools/fontgen/FontRecipe.h"

#include "tools/common/ToolSupport.h"
#include "tools/fontgen/ArtFontFile.h"

#include <set>

namespace nFontGen {
namespace {

// No slash, backslash, colon or space gets through, so the name stays a single path component
// below the output folder. The empty name is refused first because the loop would let it pass.
bool IsPlainName(const std::string& name)
{
    if (name.empty())
        return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    }
    return true;
}

// Splits at the first dash, so "32-126" gives 32 and 126. A second dash would end up in the word
// for the last character, which ParseNumber has to judge.
void ParseRange(const std::string& word, tFontRequest& request, const std::string& file)
{
    const size_t dash = word.find('-');
    if (dash == std::string::npos)
        nTools::FailAt(file, request.fLine, "range \"" + word + "\" is not first-last");
    request.fFirst = static_cast<int32_t>(
        nTools::ParseNumber(word.substr(0, dash), 0, 65535, "first character", file, request.fLine));
    request.fLast = static_cast<int32_t>(
        nTools::ParseNumber(word.substr(dash + 1), 0, 65535, "last character", file, request.fLine));
    // Equal ends pass: 65-65 asks for a single character.
    if (request.fLast < request.fFirst)
        nTools::FailAt(file, request.fLine, "the last character is below the first");
}

}  // namespace

uint32_t FontKey(int32_t face, int32_t style, int32_t size)
{
    // The result when a field does not fit in a byte: face 1, style 1, size 12. Fields are not
    // clamped one by one, so a single bad field replaces all three.
    uint32_t key = 0x1010C;
    // Tested before the casts, because a negative or larger value would spill into the
    // neighbouring bytes of the key.
    if (face >= 0 && face < 256 && style >= 0 && style < 256 && size >= 0 && size < 256)
        key = static_cast<uint32_t>(size) | static_cast<uint32_t>(face) << 8 | static_cast<uint32_t>(style) << 16;
    // Style 0 becomes plain: face 2 at size 8 gives 0x208 and leaves as 0x10208.
    if ((key & 0xFF0000) == 0)
        key |= 0x10000;
    return key;
}

tRecipe ParseRecipe(const std::string& text, const std::string& file)
{
    tRecipe recipe;
    recipe.fFile = file;
    recipe.fFaces = {{1, "DejaVu Sans"}, {2, "DejaVu Sans Mono"}, {3, "DejaVu Serif"}};
    std::set<std::string> files;
    for (const nTools::tLine& line : nTools::SplitLines(text)) {
        // Blank lines have to go here as well, since words[0] is read below without a check.
        if (nTools::IsComment(line.fText))
            continue;
        const std::vector<std::string> words = nTools::SplitWords(line, file);
        const std::string& verb = words[0];
        const int at = line.fNumber;
        if (verb == "dpi") {
            if (words.size() != 2)
                nTools::FailAt(file, at, "expected \"dpi <n>\"");
            // A recipe has one resolution, so a later dpi line also replaces it for the fonts
            // above.
            recipe.fDpi = static_cast<int32_t>(nTools::ParseNumber(words[1], 24, 1200, "dpi", file, at));
            continue;
        }
        if (verb == "face") {
            if (words.size() != 3 || words[2].empty())
                nTools::FailAt(file, at, "expected face <id> \"<installed face name>\"");
            // Ids end at 200, which keeps them clear of 201, the face that named fonts carry in
            // their keys.
            const auto id = static_cast<int32_t>(nTools::ParseNumber(words[1], 1, 200, "face id", file, at));
            // A repeated id replaces the earlier name, presets included. Requests store the id and
            // not the name, so fonts already parsed follow the change.
            recipe.fFaces[id] = words[2];
            continue;
        }
        tFontRequest request;
        request.fLine = at;
        // The verb counts too: verb, file, face, size, style and range make six words. A named
        // line adds the type and the quoted name.
        size_t expected = 6;
        if (verb == "font") {
            request.fKind = tFontKind::kGlyph;
        } else if (verb == "named") {
            request.fKind = tFontKind::kNamed;
            expected = 8;
        } else if (verb == "bft") {
            request.fKind = tFontKind::kBitmap;
        } else if (verb == "art") {
            request.fKind = tFontKind::kArt;
        } else {
            nTools::FailAt(file, at, "unknown line \"" + verb + "\" (expected dpi, face, font, named, bft or art)");
        }
        // Must come before the fields are read, because it is what makes the fixed indices up to
        // words[7] valid.
        if (words.size() != expected)
            nTools::FailAt(file, at, "expected " + std::to_string(expected) + " words on a " + verb + " line");
        request.fFile = words[1];
        if (!IsPlainName(request.fFile))
            nTools::FailAt(file, at,
                           "file name \"" + request.fFile + "\" may hold only letters, digits, '_', '-', '.'");
        // A bft line gives the bare name, so Sans8 becomes Sans8.bft. This happens before the
        // duplicate check, which therefore compares whole file names.
        if (request.fKind == tFontKind::kBitmap)
            request.fFile += ".bft";
        else if (request.fKind == tFontKind::kArt) {
            if (!IsArtFontName(request.fFile))
                nTools::FailAt(file, at, "a cast font is named fntA.art to fntK.art");
        } else if (!request.fFile.ends_with(".fnt"))
            nTools::FailAt(file, at, "a glyph font's file name ends in .fnt");
        // Only the comparison uses the lowered name; the request keeps its spelling. Without it,
        // two names that differ in case alone would overwrite each other on a file system that
        // ignores case. Lowering A to Z is enough, as IsPlainName lets no other letters through.
        std::string folded = request.fFile;
        for (char& c : folded)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (!files.insert(folded).second)
            nTools::FailAt(file, at, "a second font named \"" + request.fFile + "\"");
        request.fFace = static_cast<int32_t>(nTools::ParseNumber(words[2], 1, 200, "face id", file, at));
        if (!recipe.fFaces.contains(request.fFace))
            nTools::FailAt(file, at, "face " + words[2] + " has no face line");
        request.fSize = static_cast<int32_t>(nTools::ParseNumber(words[3], 1, 255, "size", file, at));
        request.fStyle = static_cast<int32_t>(nTools::ParseNumber(words[4], 0, 255, "style", file, at));
        ParseRange(words[5], request, file);
        if (request.fKind == tFontKind::kArt && request.fLast > 255)
            nTools::FailAt(file, at, "a cast font holds the characters 0 to 255");
        if (request.fKind == tFontKind::kNamed) {
            request.fType = static_cast<int32_t>(nTools::ParseNumber(words[6], 2, 3, "type", file, at));
            for (char32_t c : nTools::DecodeUtf8(words[7], file, at)) {
                // Such a character would need two 16-bit units. With them refused, the length of
                // fName equals the number of characters, which the limits below depend on.
                if (c >= 0x10000)
                    nTools::FailAt(file, at, "a font name holds only 16-bit characters");
                request.fName.push_back(static_cast<char16_t>(c));
            }
            if (request.fName.empty())
                nTools::FailAt(file, at, "a named font needs a name");
            if (request.fType == 2 && request.fName.size() > 16)
                nTools::FailAt(file, at, "a type 2 name is at most 16 characters");
            if (request.fName.size() > 1000)
                nTools::FailAt(file, at, "a font name is at most 1000 characters");
        }
        recipe.fFonts.push_back(std::move(request));
    }
    return recipe;
}

}  // namespace nFontGen
