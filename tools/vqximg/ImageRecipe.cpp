/*
 * Turns the lines of a recipe into an image in memory. The format, size and depth lines may come
 * in any order; once the third is in, the pixels, the mask and, up to 8 bits, the palette are
 * allocated, and drawing lines are refused until then. After that the lines are carried out from
 * top to bottom, later ones painting over earlier ones. The words of the current line and its
 * number are kept in the painter, where the parsing helpers and the error messages pick them up.
 * The first error ends the drawing and no image is returned.
 */
#include "tools/vqximg/ImageRecipe.h"

#include "tools/common/ToolSupport.h"

#include <algorithm>

namespace nVqxImg {
namespace {

// 3 × 5 glyphs, rows top first, three bits a row (most significant bit left).
struct tTinyGlyph {
    char fCharacter;
    uint16_t fRows[5];
};

// The '1' with rows 2, 6, 2, 2, 7 reads .#. ##. .#. .#. ### from top to bottom. Letters are upper
// case only, as mText converts before looking up, and the blank glyph lets a label contain spaces.
constexpr tTinyGlyph kTinyFont[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {' ', {0, 0, 0, 0, 0}},
};

// Returns a pointer into the constant table, or null for a character without a glyph, which mText
// turns into an error.
const tTinyGlyph* FindTiny(char c)
{
    for (const tTinyGlyph& glyph : kTinyFont) {
        if (glyph.fCharacter == c)
            return &glyph;
    }
    return nullptr;
}

// A painter serves for one recipe: the header state is never reset and Draw moves the finished
// image out.
class tPainter {
public:
    explicit tPainter(const std::string& file) : fFile(file) {}

    tImage Draw(const std::string& text)
    {
        for (const nTools::tLine& line : nTools::SplitLines(text)) {
            if (nTools::IsComment(line.fText))
                continue;
            fLine = line.fNumber;
            fWords = nTools::SplitWords(line, fFile);
            mCommand();
        }
        // An incomplete header belongs to no single line, so the line number is dropped and the
        // message names only the file.
        fLine = 0;
        // A complete header allocates at least one pixel, so an empty vector means that one of the
        // three lines is absent.
        if (fImage.fPixels.empty())
            nTools::Fail(fFile + ": no format, size and depth lines");
        return std::move(fImage);
    }

private:
    // Callers rely on this not returning: mText, for one, uses its glyph pointer right after the
    // null check.
    [[noreturn]] void mFail(const std::string& text) { nTools::FailAt(fFile, fLine, text); }

    // The count includes the verb, so "size 37 11" is three words.
    void mWords(size_t count, const char* form)
    {
        if (fWords.size() != count)
            mFail(std::string("expected \"") + form + "\"");
    }

    // The narrowing cast loses nothing as long as callers pass limits that fit 32 bits, as those
    // in this class do.
    int32_t mNumber(size_t index, int64_t low, int64_t high, const char* what)
    {
        return static_cast<int32_t>(nTools::ParseNumber(fWords[index], low, high, what, fFile, fLine));
    }

    uint32_t mColour(size_t index)
    {
        const std::string& word = fWords[index];
        // The form is checked in full first because stoul would accept signs and leading blanks
        // and stop quietly at a bad digit. Six hex digits also keep the result within 0xFFFFFF.
        if (word.size() != 7 || word[0] != '#' ||
            word.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            mFail("colour \"" + word + "\" is not #rrggbb");
        return static_cast<uint32_t>(std::stoul(word.substr(1), nullptr, 16));
    }

    // A pixel value in the terms of the image's depth: #rrggbb at 24 bits, otherwise an index, 0
    // to 15 at depth 4. The depth must therefore be known before this is called.
    uint32_t mValue(size_t index)
    {
        if (fImage.fDepth == 24)
            return mColour(index);
        return static_cast<uint32_t>(mNumber(index, 0, (int64_t{1} << fImage.fDepth) - 1, "palette index"));
    }

    void mNeedImage()
    {
        if (fImage.fPixels.empty())
            mFail("format, size and depth come first");
    }

    void mHeader()
    {
        const std::string& verb = fWords[0];
        if (verb == "format") {
            mWords(2, "format bmp|os2|pcx|cur");
            const std::string& name = fWords[1];
            if (fHaveFormat)
                mFail("a second format line");
            fHaveFormat = true;
            if (name == "bmp")
                fImage.fFormat = tImageFormat::kBmp;
            else if (name == "os2")
                fImage.fFormat = tImageFormat::kOs2;
            else if (name == "pcx")
                fImage.fFormat = tImageFormat::kPcx;
            else if (name == "cur")
                fImage.fFormat = tImageFormat::kCursor;
            else
                mFail("format \"" + name + "\" is none of bmp, os2, pcx, cur");
        } else if (verb == "size") {
            mWords(3, "size <width> <height>");
            // Zero stands for "not given yet", which works because the smallest width and depth
            // accepted are 1.
            if (fImage.fWidth != 0)
                mFail("a second size line");
            fImage.fWidth = mNumber(1, 1, 4096, "width");
            fImage.fHeight = mNumber(2, 1, 4096, "height");
        } else {
            mWords(2, "depth 1|4|8|24");
            if (fImage.fDepth != 0)
                mFail("a second depth line");
            fImage.fDepth = mNumber(1, 1, 24, "depth");
            if (fImage.fDepth != 1 && fImage.fDepth != 4 && fImage.fDepth != 8 && fImage.fDepth != 24)
                mFail("depth is 1, 4, 8 or 24");
        }
        // Tested after each header line but true just once, on the third, because repeated lines
        // are refused. Limits that combine format, size and depth can be checked only here.
        if (fHaveFormat && fImage.fWidth != 0 && fImage.fDepth != 0) {
            if (fImage.fFormat == tImageFormat::kPcx && fImage.fDepth != 8 && fImage.fDepth != 24)
                mFail("a PCX image is 8 or 24 bits deep");
            if (fImage.fFormat == tImageFormat::kCursor && (fImage.fWidth > 256 || fImage.fHeight > 256))
                mFail("a cursor is at most 256 pixels wide and high");
            // The image starts with value 0 everywhere and an opaque mask. The factors are widened
            // before multiplying.
            fImage.fPixels.assign(static_cast<size_t>(fImage.fWidth) * static_cast<size_t>(fImage.fHeight), 0);
            fImage.fMask.assign(fImage.fPixels.size(), 0);
            // Depth 4 gets 16 entries, all black until palette lines set them. At 24 bits the
            // palette stays empty.
            if (fImage.fDepth <= 8)
                fImage.fPalette.assign(size_t{1} << fImage.fDepth, 0);
        }
    }

    // The area of words[index..index+3], cut to the image (may come out empty).
    void mArea(size_t index, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1)
    {
        // The far edges are computed before anything is cut, so x -5 with width 10 covers columns
        // 0 to 4. Clamping x0 first would move the area instead. The far edges are exclusive, and
        // an area wholly outside ends with equal edges, so the callers' loops do nothing.
        x0 = mNumber(index, -65536, 65536, "x");
        y0 = mNumber(index + 1, -65536, 65536, "y");
        x1 = x0 + mNumber(index + 2, 0, 65536, "width");
        y1 = y0 + mNumber(index + 3, 0, 65536, "height");
        x0 = std::clamp(x0, 0, fImage.fWidth);
        y0 = std::clamp(y0, 0, fImage.fHeight);
        x1 = std::clamp(x1, 0, fImage.fWidth);
        y1 = std::clamp(y1, 0, fImage.fHeight);
    }

    // from + (to - from) × step / steps, by channel for colours.
    uint32_t mMix(uint32_t from, uint32_t to, int64_t step, int64_t steps)
    {
        // A gradient one pixel long, or of no length, arrives with 0 or -1 steps. It takes the
        // first value, and the division below is avoided.
        if (steps <= 0)
            return from;
        // Signed 64-bit arithmetic lets a ramp fall as well as rise. From 0 to 255 in 36 steps,
        // step 1 gives 7, step 18 gives 127 and step 36 gives exactly 255.
        auto mix = [&](uint32_t a, uint32_t b) {
            return static_cast<uint32_t>(static_cast<int64_t>(a) +
                                         (static_cast<int64_t>(b) - static_cast<int64_t>(a)) * step / steps);
        };
        if (fImage.fDepth <= 8)
            return mix(from, to);
        // Colours are mixed one channel at a time, because a ramp over the whole number would
        // carry from blue into green and red. With step between 0 and steps, each result stays
        // within its eight bits.
        uint32_t result = 0;
        for (int shift = 0; shift < 24; shift += 8)
            result |= mix((from >> shift) & 0xFF, (to >> shift) & 0xFF) << shift;
        return result;
    }

    // Each glyph pixel a square of scale × scale pixels; glyphs 4 × scale apart.
    void mText(int32_t x, int32_t y, uint32_t value, const std::string& text, int32_t scale)
    {
        for (char c : text) {
            // Subtracting 32 turns an ASCII lower-case letter into its capital.
            const tTinyGlyph* glyph = FindTiny(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
            if (!glyph)
                mFail(std::string("the label font has no '") + c + "'");
            // At scale 2 a glyph covers 10 rows of 6 pixels, and pixel row 7 shows glyph row 3.
            for (int32_t row = 0; row < 5 * scale; ++row) {
                for (int32_t column = 0; column < 3 * scale; ++column) {
                    const int32_t px = x + column, py = y + row;
                    // 4 is the leftmost of the three bits. Unset bits leave the background alone,
                    // and positions outside the image are skipped singly, so a label may hang over
                    // an edge.
                    if ((glyph->fRows[row / scale] & (4 >> (column / scale))) != 0 && px >= 0 && py >= 0 &&
                        px < fImage.fWidth && py < fImage.fHeight)
                        fImage.mAt(px, py) = value;
                }
            }
            x += 4 * scale;
        }
    }

    // Carries out the line held in fWords. Header lines branch off before mNeedImage, since they
    // are what creates the image; the branches after it can rely on size and depth being set.
    void mCommand()
    {
        const std::string& verb = fWords[0];
        if (verb == "format" || verb == "size" || verb == "depth") {
            mHeader();
            return;
        }
        mNeedImage();
        int32_t x0, y0, x1, y1;
        if (verb == "palette") {
            if (fImage.fDepth > 8)
                mFail("a 24-bit image has no palette");
            if (fWords.size() == 2 && fWords[1] == "gray") {
                // The count is at least 2, so the division is defined. At depth 4 the greys are 17
                // apart, and the last entry is 255 at each depth.
                const size_t count = fImage.fPalette.size();
                for (size_t i = 0; i < count; ++i) {
                    const auto grey = static_cast<uint32_t>(i * 255 / (count - 1));
                    fImage.fPalette[i] = grey << 16 | grey << 8 | grey;
                }
                return;
            }
            // mWords adds the outer quotes, so the ones inside make the message show two
            // separately quoted forms.
            mWords(3, "palette gray\" or \"palette <index> #rrggbb");
            fImage.fPalette[mValue(1)] = mColour(2);
        } else if (verb == "fill") {
            mWords(6, "fill <x> <y> <w> <h> <value>");
            mArea(1, x0, y0, x1, y1);
            const uint32_t value = mValue(5);
            for (int32_t y = y0; y < y1; ++y)
                for (int32_t x = x0; x < x1; ++x)
                    fImage.mAt(x, y) = value;
        } else if (verb == "gradient") {
            mWords(8, "gradient <x> <y> <w> <h> h|v <from> <to>");
            mArea(1, x0, y0, x1, y1);
            if (fWords[5] != "h" && fWords[5] != "v")
                mFail("a gradient runs h or v");
            const bool across = fWords[5] == "h";
            const uint32_t from = mValue(6), to = mValue(7);
            // Length and start are read again from the words because mArea has cut the area, and
            // cutting must not change the ramp. With x -10 and width 21 there are 20 steps, and
            // image column 0 is at step 10, halfway. One less than the length makes the last pixel
            // reach the end value.
            const int32_t steps = (across ? mNumber(3, 0, 65536, "width") : mNumber(4, 0, 65536, "height")) - 1;
            const int32_t start = across ? mNumber(1, -65536, 65536, "x") : mNumber(2, -65536, 65536, "y");
            for (int32_t y = y0; y < y1; ++y)
                for (int32_t x = x0; x < x1; ++x)
                    fImage.mAt(x, y) = mMix(from, to, (across ? x : y) - start, steps);
        } else if (verb == "noise") {
            mWords(8, "noise <seed> <x> <y> <w> <h> <from> <to>");
            uint32_t state = static_cast<uint32_t>(mNumber(1, 0, 0x7FFFFFFF, "seed"));
            mArea(2, x0, y0, x1, y1);
            const uint32_t from = mValue(6), to = mValue(7);
            for (int32_t y = y0; y < y1; ++y) {
                for (int32_t x = x0; x < x1; ++x) {
                    // The state wraps modulo 2^32, so a seed and area repeat the same pattern.
                    // Seed 1 gives state 2745024, whose bits 16 to 30 are 41, a step of 41 in
                    // 32767. Pixels cut off by the image edge draw no number, so moving the area
                    // over an edge changes the pattern. At 24 bits one draw serves the three
                    // channels, which keeps the noise between the two colours.
                    state = state * 214013u + 2531011u;
                    fImage.mAt(x, y) = mMix(from, to, (state >> 16) & 0x7FFF, 0x7FFF);
                }
            }
        } else if (verb == "grid") {
            mWords(5, "grid <columns> <rows> <line value> <number value>");
            const int32_t columns = mNumber(1, 1, fImage.fWidth, "columns");
            const int32_t rows = mNumber(2, 1, fImage.fHeight, "rows");
            const uint32_t line = mValue(3), number = mValue(4);
            // The limits above keep a cell at least one pixel wide and high. Division rounds down:
            // 37 pixels in 3 columns give cells of 12, and column 36 is left as it was.
            const int32_t cellWidth = fImage.fWidth / columns, cellHeight = fImage.fHeight / rows;
            for (int32_t row = 0; row < rows; ++row) {
                for (int32_t column = 0; column < columns; ++column) {
                    const int32_t left = column * cellWidth, top = row * cellHeight;
                    for (int32_t x = left; x < left + cellWidth; ++x)
                        fImage.mAt(x, top) = line;
                    for (int32_t y = top; y < top + cellHeight; ++y)
                        fImage.mAt(left, y) = line;
                    // Numbers start at 1 and run along the rows. They are cut at the image edge,
                    // not at the cell's, so a long one can reach into the next cell.
                    mText(left + 2, top + 2, number, std::to_string(row * columns + column + 1), 1);
                }
            }
        } else if (verb == "cells") {
            mWords(8, "cells <x> <y> <w> <h> <columns> <count> <first value>");
            const int32_t left = mNumber(1, 0, fImage.fWidth, "x"), top = mNumber(2, 0, fImage.fHeight, "y");
            const int32_t width = mNumber(3, 1, fImage.fWidth, "width");
            const int32_t height = mNumber(4, 1, fImage.fHeight, "height");
            const int32_t columns = mNumber(5, 1, fImage.fWidth, "columns");
            const int32_t count = mNumber(6, 1, 65536, "count");
            const uint32_t first = mValue(7);
            // With 256 entries, first value 250 and count 6 end at index 255 and pass, while count
            // 7 fails. At 24 bits the cell number is added to the colour as a whole, so #0000FF is
            // followed by #000100.
            if (fImage.fDepth <= 8 && first + static_cast<uint32_t>(count) > fImage.fPalette.size())
                mFail("the cells' values run past the palette");
            for (int32_t n = 0; n < count; ++n) {
                // Cells fill row by row: with 4 columns, cell 5 is the second in the second row.
                const int32_t cx = left + width * (n % columns), cy = top + height * (n / columns);
                // Unlike a filled area, a cell is not cut to the image but refused.
                if (cx + width > fImage.fWidth || cy + height > fImage.fHeight)
                    mFail("cell " + std::to_string(n) + " lies outside the image");
                for (int32_t y = cy; y < cy + height; ++y)
                    for (int32_t x = cx; x < cx + width; ++x)
                        fImage.mAt(x, y) = first + static_cast<uint32_t>(n);
            }
        } else if (verb == "label") {
            // Six words mean that a scale was given; otherwise the line must have exactly five.
            if (fWords.size() != 6)
                mWords(5, "label <x> <y> <value> \"<text>\" [<scale>]");
            const int32_t scale = fWords.size() == 6 ? mNumber(5, 1, 16, "scale") : 1;
            mText(mNumber(1, -65536, 65536, "x"), mNumber(2, -65536, 65536, "y"), mValue(3), fWords[4], scale);
        } else if (verb == "hotspot" || verb == "mask") {
            if (fImage.fFormat != tImageFormat::kCursor)
                mFail(verb + " is for a cursor only");
            if (verb == "hotspot") {
                mWords(3, "hotspot <x> <y>");
                // The hot spot has to be a pixel of the image, hence the upper limit of width
                // minus 1.
                fImage.fHotX = mNumber(1, 0, fImage.fWidth - 1, "hot spot x");
                fImage.fHotY = mNumber(2, 0, fImage.fHeight - 1, "hot spot y");
            } else {
                mWords(5, "mask <x> <y> <w> <h>");
                mArea(1, x0, y0, x1, y1);
                // Mask areas add up, as no line clears them, and the pixels below keep their
                // painted values.
                for (int32_t y = y0; y < y1; ++y)
                    for (int32_t x = x0; x < x1; ++x)
                        fImage.fMask[static_cast<size_t>(y * fImage.fWidth + x)] = 1;
            }
        } else {
            mFail("unknown line \"" + verb + "\"");
        }
    }

    std::string fFile;
    int fLine = 0;
    std::vector<std::string> fWords;
    tImage fImage;
    // Width and depth show by 0 that their line is still to come; the format needs this flag for
    // that.
    bool fHaveFormat = false;
};

}  // namespace

// Each call uses a fresh painter, so nothing carries over between recipes. The file name serves
// only for error messages and need not exist on disk.
tImage DrawRecipe(const std::string& text, const std::string& file)
{
    return tPainter(file).Draw(text);
}

}  // namespace nVqxImg
