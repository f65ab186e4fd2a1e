#pragma once
// fontgen: renders the fonts of a recipe (FontRecipe.h) with the installed faces.
//
//   fontgen <recipe> --glyphs <folder> --list <fonts.txt> --bft <folder> [--art <folder>]
//       glyph fonts go to <folder>/assets/fonts/<file> (the tree that vqxzip turns into
//       the fonts archive), the font list names each as "assets/fonts/<file>" in recipe
//       order, bitmap fonts go to the .bft folder and cast fonts (fnt%c.art) to the
//       --art folder, which a recipe with art lines needs
//   fontgen --dump <file.fnt|file.bft> [character]
//       the file's header and glyph widths, or one glyph drawn in '#' and '.'
//
// Glyph fonts are one bit deep: each character's cell is its advance wide and the font's
// ascent plus descent high, the baseline at the ascent; ink outside the cell is cut.
// Control characters (below 32, 127 to 159) and characters the face lacks get empty
// cells of width 0. Bold and italic come from the family's own files when it has them,
// else are drawn over the plain face. A face that is not installed fails naming it.
#include "tools/fontgen/ArtFontFile.h"
#include "tools/fontgen/FontFileFormat.h"
#include "tools/fontgen/FontRecipe.h"

#include <ostream>
#include <string>
#include <vector>

namespace nFontGen {

// The file for a request, rendered.
tGlyphFontFile RenderGlyphFont(const tRecipe& recipe, const tFontRequest& request);
tBitmapFontFile RenderBitmapFont(const tRecipe& recipe, const tFontRequest& request);
// A cast font: each glyph its ink box, the bearing its offset from the pen, the line
// spacing the face's line height.
tArtFontFile RenderArtFont(const tRecipe& recipe, const tFontRequest& request);

// Renders and writes everything; nothing is written unless every font renders.
void Generate(const tRecipe& recipe, const std::string& glyphFolder, const std::string& listPath,
              const std::string& bitmapFolder, const std::string& artFolder = {});

std::string Dump(const std::string& path, const std::string& character);

int Run(const std::vector<std::string>& args, std::ostream& out);

}  // namespace nFontGen
