#pragma once
// The recipe fontgen reads: which fonts to render from which installed faces.
//
//   dpi <n>                                         resolution of the point sizes (96)
//   face <id> "<installed face name>"               face ids 1 to 3 are preset to
//                                                   "DejaVu Sans", "DejaVu Sans Mono"
//                                                   and "DejaVu Serif"
//   font <file.fnt> <face> <size> <style> <first>-<last>
//                                                   an unnamed glyph font (type 1)
//   named <file.fnt> <face> <size> <style> <first>-<last> <type 2|3> "<name>"
//                                                   a named glyph font rendered from the
//                                                   face; its key carries face 201, the
//                                                   store hands out the face by name
//   bft <Name> <face> <size> <style> <first>-<last> an anti-aliased bitmap font
//                                                   Name.bft, glyphs 0 to last
//   art <fntX.art> <face> <size> <style> <first>-<last>
//                                                   a one-bit cast font, X one of the
//                                                   letters A to K
//
// Style bits: 1 plain, 2 italic, 4 bold (style 0 counts as 1). Blank lines and '#'
// lines are comments. Every line is checked before anything is rendered.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nFontGen {

enum class tFontKind { kGlyph, kNamed, kBitmap, kArt };

struct tFontRequest {
    int fLine = 0;
    tFontKind fKind = tFontKind::kGlyph;
    std::string fFile;  // file name with extension
    int32_t fFace = 0;
    int32_t fSize = 0;
    int32_t fStyle = 0;
    int32_t fFirst = 0;
    int32_t fLast = 0;
    int32_t fType = 1;     // glyph font type 1, 2 or 3
    std::u16string fName;  // of a named font
};

struct tRecipe {
    std::string fFile;
    int32_t fDpi = 96;
    std::map<int32_t, std::string> fFaces;
    std::vector<tFontRequest> fFonts;
};

tRecipe ParseRecipe(const std::string& text, const std::string& file);

// The glyph font key: size | face << 8 | style << 16, style 0 counting as 1.
uint32_t FontKey(int32_t face, int32_t style, int32_t size);

}  // namespace nFontGen
