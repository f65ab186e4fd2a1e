#pragma once
// Finding an installed font file by its face name ("DejaVu Sans Mono") and style, the
// way a font dialog would, without a font configuration service: the font folders are
// scanned and each font file's own family and style names are read. Results, never
// exceptions; what went wrong stays for this thread in FontFileErrorText.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nPlatform {

struct tFontFile {
    std::string fPath;
    // The style the file itself has. A caller asking for bold or italic gets the plain
    // file of the family when the family has no such file, and draws the style itself.
    bool fBold = false;
    bool fItalic = false;
};

// The folders scanned, in order: /usr/share/fonts, /usr/local/share/fonts, the user's
// data folder's fonts ($XDG_DATA_HOME/fonts or ~/.local/share/fonts) and ~/.fonts.
std::vector<std::string> FontFolders();

// The file of that face (family name compared without regard to ASCII case) and style,
// searched in FontFolders. Of several files of a family and style the plainest (style
// name "Book", "Regular" or nothing besides the weight and slant) is taken, then the
// first by path, so the answer does not depend on the order of the folder listing.
// None: no readable font file has that family.
std::optional<tFontFile> FindFontFile(std::string_view face, bool bold = false, bool italic = false);

// The same in the given folders (searched with their subfolders).
std::optional<tFontFile> FindFontFileIn(std::string_view face, bool bold, bool italic,
                                        const std::vector<std::string>& folders);

// "No installed font has the face <face>" and the like, for this thread's last failure.
std::string FontFileErrorText();

}  // namespace nPlatform
