/*
 * Turns a recipe into font files, or prints a font file as text. Run reads the arguments and calls
 * Dump or Generate. Generate takes the recipe's requests in order and picks the render function
 * and writer by kind; the three render functions share OpenFace for the face and RenderOne for a
 * single character. Finished files are held in memory and written once every request has
 * succeeded. Problems with a request are reported through FailAt with the recipe's name and line.
 */
#include "tools/fontgen/FontGen.h"

#include "platform/FontFiles.h"
#include "platform/FontRaster.h"
#include "tools/common/ToolSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

namespace nFontGen {
namespace {

// Used for both the output path and the list entry of a glyph font, so the two stay in step.
constexpr const char* kListFolder = "assets/fonts/";

// Codes 0 to 31 and 127 to 159 are treated as having no glyph, even where a face maps one.
bool IsControl(int32_t code)
{
    return code < 32 || (code >= 127 && code < 160);
}

// The rasterizer of a request's face, size and style, or a located failure.
std::unique_ptr<nPlatform::tFontRasterizer> OpenFace(const tRecipe& recipe, const tFontRequest& request)
{
    const std::string& face = recipe.fFaces.at(request.fFace);
    // Bit 4 of the style is bold and bit 2 italic, so style 6 asks for both.
    const bool bold = (request.fStyle & 4) != 0;
    const bool italic = (request.fStyle & 2) != 0;
    std::optional<nPlatform::tFontFile> file = nPlatform::FindFontFile(face, bold, italic);
    // The lines below use file without another test, so they count on FailAt not returning.
    if (!file)
        nTools::FailAt(recipe.fFile, request.fLine, "face \"" + face + "\" is not installed");
    auto raster = std::make_unique<nPlatform::tFontRasterizer>();
    if (!raster->mOpen(file->fPath) || !raster->mSetSize(request.fSize, recipe.fDpi))
        nTools::FailAt(recipe.fFile, request.fLine, nPlatform::FontRasterErrorText());
    // The file found may lack the style asked for. Only the missing part is synthesised; a file
    // that is already bold must not be emboldened a second time.
    raster->mSetSynthetic(bold && !file->fBold, italic && !file->fItalic);
    return raster;
}

// An empty result means that the character has no glyph, which callers accept as a gap. A glyph
// that exists but cannot be rendered is a failure at the recipe line instead.
std::optional<nPlatform::tRenderedGlyph> RenderOne(nPlatform::tFontRasterizer& raster, const tRecipe& recipe,
                                                   const tFontRequest& request, int32_t code,
                                                   nPlatform::tGlyphMode mode)
{
    if (IsControl(code) || !raster.mHasGlyph(static_cast<char32_t>(code)))
        return std::nullopt;
    std::optional<nPlatform::tRenderedGlyph> glyph = raster.mRender(static_cast<char32_t>(code), mode);
    if (!glyph)
        nTools::FailAt(recipe.fFile, request.fLine, nPlatform::FontRasterErrorText());
    return glyph;
}

std::string NarrowName(const std::u16string& name)
{
    std::u32string wide(name.begin(), name.end());
    return nTools::EncodeUtf8(wide);
}

}  // namespace

// Draws each character into a cell as wide as its advance and as high as ascent plus descent. The
// format has no bearing, so the ink is placed at its offset within the cell and whatever sticks
// out is cut.
tGlyphFontFile RenderGlyphFont(const tRecipe& recipe, const tFontRequest& request)
{
    std::unique_ptr<nPlatform::tFontRasterizer> raster = OpenFace(recipe, request);
    const nPlatform::tFontMetrics metrics = raster->mGetMetrics();
    tGlyphFontFile font;
    font.fType = static_cast<uint32_t>(request.fType);
    // A named font puts 201 into its key in place of the request's face number.
    font.fKey = FontKey(request.fKind == tFontKind::kNamed ? 201 : request.fFace, request.fStyle, request.fSize);
    font.fFirst = static_cast<uint16_t>(request.fFirst);
    font.fLast = static_cast<uint16_t>(request.fLast);
    font.fHeight = static_cast<uint32_t>(metrics.fAscent + metrics.fDescent);
    font.fBaseline = static_cast<uint32_t>(metrics.fAscent);
    font.fName = request.fName;
    const auto height = static_cast<int32_t>(font.fHeight);
    // The counter is wider than 16 bits, so a range that ends at 65535 still finishes.
    for (int32_t code = request.fFirst; code <= request.fLast; ++code) {
        tGlyphBits cell;
        cell.fTag = static_cast<uint16_t>(code);
        std::optional<nPlatform::tRenderedGlyph> glyph =
            RenderOne(*raster, recipe, request, code, nPlatform::tGlyphMode::kOneBit);
        // A character with no glyph or no advance keeps width 0 and an empty bitmap. Its cell is
        // still added below, because a character is found by its distance from fFirst.
        if (glyph && glyph->fAdvance > 0) {
            cell.fWidth = glyph->fAdvance;
            const uint32_t stride = tGlyphFontFile::Stride(cell.fWidth);
            cell.fBitmap.assign(stride * font.fHeight, 0);
            for (int32_t gy = 0; gy < glyph->fRows; ++gy) {
                // Converts a height above the baseline to a row counted from the top: with ascent
                // 10 and fTop 8, the first bitmap row goes to row 2.
                const int32_t y = metrics.fAscent - glyph->fTop + gy;
                for (int32_t gx = 0; gx < glyph->fWidth; ++gx) {
                    const int32_t x = glyph->fLeft + gx;
                    // The bounds come first because x and y can be negative, for instance where a
                    // glyph reaches left of the pen. Such pixels are dropped instead of landing in
                    // another row or byte.
                    if (x < 0 || x >= cell.fWidth || y < 0 || y >= height ||
                        glyph->fCoverage[static_cast<size_t>(gy * glyph->fWidth + gx)] == 0)
                        continue;
                    cell.fBitmap[static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8)] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
        }
        font.fGlyphs.push_back(std::move(cell));
    }
    return font;
}

tBitmapFontFile RenderBitmapFont(const tRecipe& recipe, const tFontRequest& request)
{
    std::unique_ptr<nPlatform::tFontRasterizer> raster = OpenFace(recipe, request);
    const nPlatform::tFontMetrics metrics = raster->mGetMetrics();
    tBitmapFontFile font;
    font.fLineHeight = metrics.fAscent + metrics.fDescent;
    font.fExtraMetric = metrics.fAscent;
    // Records are indexed by code from 0, not from fFirst. A request for 32 to 126 makes 127
    // records; the first 32, and any character without a glyph, stay all zero.
    font.fGlyphs.resize(static_cast<size_t>(request.fLast) + 1);
    for (int32_t code = request.fFirst; code <= request.fLast; ++code) {
        std::optional<nPlatform::tRenderedGlyph> glyph =
            RenderOne(*raster, recipe, request, code, nPlatform::tGlyphMode::kCoverage);
        if (!glyph)
            continue;
        tBitmapGlyphRecord& record = font.fGlyphs[static_cast<size_t>(code)];
        record.fOffsetX = glyph->fLeft;
        // Distance from the top of the line to the glyph's first row; negative if the glyph rises
        // above the ascent. Nothing is cut here, as each record carries its own box.
        record.fOffsetY = metrics.fAscent - glyph->fTop;
        record.fAdvance = glyph->fAdvance;
        record.fWidth = glyph->fWidth;
        record.fHeight = glyph->fRows;
        record.fCoverage = glyph->fCoverage;
    }
    return font;
}

tArtFontFile RenderArtFont(const tRecipe& recipe, const tFontRequest& request)
{
    std::unique_ptr<nPlatform::tFontRasterizer> raster = OpenFace(recipe, request);
    const nPlatform::tFontMetrics metrics = raster->mGetMetrics();
    tArtFontFile font;
    font.fHeight = static_cast<uint32_t>(metrics.fAscent + metrics.fDescent);
    font.fAscent = static_cast<uint32_t>(metrics.fAscent);
    // The line height of the face can be less than its ascent plus descent. Taking the larger
    // keeps the rows of one line from running into the next.
    font.fLineSpacing = static_cast<uint32_t>(std::max(metrics.fLineHeight, metrics.fAscent + metrics.fDescent));
    const auto height = static_cast<int32_t>(font.fHeight);
    for (int32_t code = request.fFirst; code <= request.fLast; ++code) {
        std::optional<nPlatform::tRenderedGlyph> glyph =
            RenderOne(*raster, recipe, request, code, nPlatform::tGlyphMode::kOneBit);
        if (!glyph)
            continue;
        // The array has 256 entries, so the last character of the request must not exceed 255.
        // Characters without a glyph keep the zero defaults.
        tArtGlyph& cell = font.fGlyphs[static_cast<size_t>(code)];
        // Clamped to the ranges WriteArtFont accepts, so an advance of 300 becomes 255 instead of
        // ending the run.
        cell.fAdvance = std::clamp(glyph->fAdvance, 0, 255);
        cell.fBearing = std::clamp(glyph->fLeft, -128, 127);
        // The width is that of the ink, not the advance. Ink that reaches outside the advance is
        // kept and placed by the bearing, so columns need no bounds test below.
        cell.fWidth = glyph->fWidth;
        cell.fInk.assign(static_cast<size_t>(cell.fWidth) * font.fHeight, 0);
        for (int32_t gy = 0; gy < glyph->fRows; ++gy) {
            const int32_t y = metrics.fAscent - glyph->fTop + gy;
            if (y < 0 || y >= height)
                continue;  // ink outside the line's rows is cut
            for (int32_t gx = 0; gx < glyph->fWidth; ++gx)
                cell.fInk[static_cast<size_t>(y) * cell.fWidth + gx] =
                    glyph->fCoverage[static_cast<size_t>(gy * glyph->fWidth + gx)] != 0 ? 1 : 0;
        }
    }
    return font;
}

// Renders every request first and writes afterwards, so a face that is missing or a glyph that
// fails leaves the output folders untouched. The files go out in recipe order and the list last.
void Generate(const tRecipe& recipe, const std::string& glyphFolder, const std::string& listPath,
              const std::string& bitmapFolder, const std::string& artFolder)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // Only the file name of the recipe goes into the list, so its text does not depend on the
    // folder the recipe was read from.
    std::string list =
        "; glyph fonts made by fontgen from " + std::filesystem::path(recipe.fFile).filename().string() + "\n";
    for (const tFontRequest& request : recipe.fFonts) {
        if (request.fKind == tFontKind::kBitmap) {
            files.emplace_back(bitmapFolder + "/" + request.fFile, WriteBitmapFont(RenderBitmapFont(recipe, request)));
        } else if (request.fKind == tFontKind::kArt) {
            // Tested here and not with the arguments, because only a recipe with a cast font needs
            // the folder.
            if (artFolder.empty())
                nTools::FailAt(recipe.fFile, request.fLine, "a cast font needs --art <folder>");
            files.emplace_back(artFolder + "/" + request.fFile, WriteArtFont(RenderArtFont(recipe, request)));
        } else {
            // With glyph folder "out", a font "a.fnt" is written to "out/assets/fonts/a.fnt" and
            // listed as "assets/fonts/a.fnt".
            files.emplace_back(glyphFolder + "/" + kListFolder + request.fFile,
                               WriteGlyphFont(RenderGlyphFont(recipe, request)));
            list += kListFolder + request.fFile + "\n";
        }
    }
    for (const auto& [path, bytes] : files)
        nTools::WriteOutput(path, bytes);
    nTools::WriteOutput(listPath, list);
}

// Gives a summary line and one line per glyph. Naming a character limits the output to that glyph
// and adds its pixels as text.
std::string Dump(const std::string& path, const std::string& character)
{
    const std::string text = nTools::ReadWholeFile(path);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    std::ostringstream out;
    std::string error;
    int32_t wanted = -1;
    if (!character.empty()) {
        const std::u32string code = nTools::DecodeUtf8(character, "argument", 1);
        // A single character stands for itself and anything longer is read as a number: "7"
        // selects U+0037, while "65" selects U+0041.
        wanted = code.size() == 1
                     ? static_cast<int32_t>(code[0])
                     : static_cast<int32_t>(nTools::ParseNumber(character, 0, 65535, "character", "argument", 1));
    }
    // Enough for the longest line: the FONT summary takes at most 87 characters, even with full
    // 32-bit values.
    char line[96];
    // A bitmap font has no magic bytes to go by, so the extension decides. Any other name is read
    // as a glyph font, whose reader checks for FONT.
    if (path.ends_with(".bft")) {
        std::optional<tBitmapFontFile> font = ReadBitmapFont(bytes, error);
        if (!font)
            nTools::Fail(path + ": " + error);
        out << "bft line height " << font->fLineHeight << " extra " << font->fExtraMetric << " glyphs "
            << font->fGlyphs.size() << "\n";
        for (size_t code = 0; code < font->fGlyphs.size(); ++code) {
            const tBitmapGlyphRecord& g = font->fGlyphs[code];
            if (wanted >= 0 && static_cast<int32_t>(code) != wanted)
                continue;
            std::snprintf(line, sizeof line, "U+%04X advance %d box %dx%d at %d,%d\n", static_cast<unsigned>(code),
                          g.fAdvance, g.fWidth, g.fHeight, g.fOffsetX, g.fOffsetY);
            out << line;
            // The test of wanted in the loop condition keeps the pixel rows out of a dump of the
            // whole font.
            for (int32_t y = 0; wanted >= 0 && y < g.fHeight; ++y) {
                for (int32_t x = 0; x < g.fWidth; ++x) {
                    const uint8_t c = g.fCoverage[static_cast<size_t>(y * g.fWidth + x)];
                    // Coverage 0 prints as a dot, 1 to 127 as a plus and 128 to 255 as a hash.
                    out << (c == 0 ? '.' : c < 128 ? '+' : '#');
                }
                out << "\n";
            }
        }
        return out.str();
    }
    std::optional<tGlyphFontFile> font = ReadGlyphFont(bytes, error);
    if (!font)
        nTools::Fail(path + ": " + error);
    std::snprintf(line, sizeof line, "FONT type %u key 0x%05X characters %u-%u height %u baseline %u", font->fType,
                  font->fKey, font->fFirst, font->fLast, font->fHeight, font->fBaseline);
    out << line;
    if (font->fType != 1)
        out << " name \"" << NarrowName(font->fName) << "\"";
    out << "\n";
    for (size_t i = 0; i < font->fGlyphs.size(); ++i) {
        const tGlyphBits& g = font->fGlyphs[i];
        // The code comes from the position in the file, not from the record's tag.
        const int32_t code = font->fFirst + static_cast<int32_t>(i);
        if (wanted >= 0 && code != wanted)
            continue;
        std::snprintf(line, sizeof line, "U+%04X width %d\n", static_cast<unsigned>(code), g.fWidth);
        out << line;
        for (uint32_t y = 0; wanted >= 0 && y < font->fHeight; ++y) {
            for (int32_t x = 0; x < g.fWidth; ++x)
                out << (font->mInk(g, x, static_cast<int32_t>(y)) ? '#' : '.');
            out << "\n";
        }
    }
    return out.str();
}

// Returns 0 when the work is done and 2 after printing the usage. Failures during the work are
// raised through the nTools functions, not returned.
int Run(const std::vector<std::string>& args, std::ostream& out)
{
    // A dump is recognised only with --dump as the first argument and one or two arguments after
    // it.
    if ((args.size() == 2 || args.size() == 3) && args[0] == "--dump") {
        out << Dump(args[1], args.size() == 3 ? args[2] : std::string());
        return 0;
    }
    std::string recipe, glyphs, list, bitmaps, art;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option that comes last has no value to take, so it is handled like an unknown
        // argument.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--glyphs" && hasValue)
            glyphs = args[++i];
        else if (args[i] == "--list" && hasValue)
            list = args[++i];
        else if (args[i] == "--bft" && hasValue)
            bitmaps = args[++i];
        else if (args[i] == "--art" && hasValue)
            art = args[++i];
        else if (recipe.empty() && !args[i].starts_with("--"))
            recipe = args[i];
        else
            recipe = glyphs = {};
    }
    // The --art folder is left out of this test; Generate asks for it when a request needs it.
    if (recipe.empty() || glyphs.empty() || list.empty() || bitmaps.empty()) {
        out << "usage: fontgen <recipe> --glyphs <folder> --list <fonts.txt> --bft <folder> [--art <folder>]\n"
               "       fontgen --dump <file.fnt|file.bft> [character]\n";
        return 2;
    }
    // The path is passed along with the text so that later messages can name the recipe file.
    Generate(ParseRecipe(nTools::ReadWholeFile(recipe), recipe), glyphs, list, bitmaps, art);
    return 0;
}

}  // namespace nFontGen
