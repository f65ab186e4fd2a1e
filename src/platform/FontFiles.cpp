/*
 * Walks the font folders for files with a font extension, opens each with FreeType and keeps the
 * faces whose family name matches as candidates. The candidates are ranked by how well their style
 * fits, and the best one's path and real style are returned. Paths are sorted before the files are
 * opened and the ranking is stable, so equal ranks fall to the first path. A failed search leaves
 * its reason in a thread-local text, which each new search clears first.
 */
#include "platform/FontFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ft2build.h>
#include <sstream>
#include <system_error>
#include FT_FREETYPE_H

#include "platform/TextCase.h"

namespace nPlatform {
namespace {

thread_local std::string tlFontFilesError;

struct tCandidate {
    std::string fPath;
    bool fBold = false;
    bool fItalic = false;
    bool fPlain = false;  // no width or weight variant beside bold and italic
};

// The extension is compared in lower case, so "Copy.TTF" counts. A .ttc file can hold several
// faces, which AddFaces goes through.
bool IsFontFileName(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = LowerAscii(c);
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc";
}

// A style name says nothing but the weight and slant ("Bold Oblique", "Book", "Regular").
bool IsPlainStyle(const char* styleName)
{
    // A missing style name reads as no words and so counts as plain, while "Condensed Bold" fails
    // at its first word. Words must match in exact case.
    std::istringstream words(styleName ? styleName : "");
    std::string word;
    while (words >> word) {
        if (word != "Bold" && word != "Italic" && word != "Oblique" && word != "Book" && word != "Regular" &&
            word != "Normal" && word != "Roman")
            return false;
    }
    return true;
}

// Holds one FreeType instance for the length of a search. Copying is barred because two owners
// would release the same library.
class tLibrary {
public:
    tLibrary() { fOk = FT_Init_FreeType(&fLibrary) == 0; }
    ~tLibrary()
    {
        if (fOk)
            FT_Done_FreeType(fLibrary);
    }
    tLibrary(const tLibrary&) = delete;
    tLibrary& operator=(const tLibrary&) = delete;
    bool fOk = false;
    FT_Library fLibrary = nullptr;
};

void AddFaces(FT_Library library, const std::string& path, std::string_view face, std::vector<tCandidate>& found)
{
    // One is only a start: the first face opened tells how many the file has, so a collection of 4
    // is read at indexes 0 to 3. A face that cannot be opened ends the file but keeps the matches
    // already found.
    FT_Long count = 1;
    for (FT_Long index = 0; index < count; ++index) {
        FT_Face handle = nullptr;
        if (FT_New_Face(library, path.c_str(), index, &handle) != 0)
            return;
        count = handle->num_faces;
        if (handle->family_name && EqualNoCase(handle->family_name, face)) {
            tCandidate candidate;
            candidate.fPath = path;
            candidate.fBold = (handle->style_flags & FT_STYLE_FLAG_BOLD) != 0;
            candidate.fItalic = (handle->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
            candidate.fPlain = IsPlainStyle(handle->style_name);
            found.push_back(candidate);
        }
        FT_Done_Face(handle);
    }
}

}  // namespace

std::vector<std::string> FontFolders()
{
    std::vector<std::string> folders{"/usr/share/fonts", "/usr/local/share/fonts"};
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A set XDG_DATA_HOME takes the place of ~/.local/share; an empty value counts as unset.
    if (dataHome && *dataHome)
        folders.push_back(std::string(dataHome) + "/fonts");
    else if (home && *home)
        folders.push_back(std::string(home) + "/.local/share/fonts");
    if (home && *home)
        folders.push_back(std::string(home) + "/.fonts");
    return folders;
}

std::optional<tFontFile> FindFontFile(std::string_view face, bool bold, bool italic)
{
    return FindFontFileIn(face, bold, italic, FontFolders());
}

std::optional<tFontFile> FindFontFileIn(std::string_view face, bool bold, bool italic,
                                        const std::vector<std::string>& folders)
{
    tlFontFilesError.clear();
    tLibrary library;
    if (!library.fOk) {
        tlFontFilesError = "The font library could not be started";
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        std::error_code error;
        // A missing folder sets error, which skips the loop and leaves the other folders to be
        // searched.
        std::filesystem::recursive_directory_iterator it(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            // Kept apart from error, so an entry whose kind cannot be read does not end the walk.
            std::error_code kindError;
            if (it->is_regular_file(kindError) && IsFontFileName(it->path()))
                paths.push_back(it->path().string());
        }
    }
    // Overlapping folders can list the same file twice.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());

    std::vector<tCandidate> found;
    for (const std::string& path : paths)
        AddFaces(library.fLibrary, path, face, found);
    if (found.empty()) {
        tlFontFilesError = "No installed font has the face \"" + std::string(face) + "\"";
        return std::nullopt;
    }
    // Exact style first, then the plain file of the family; plain names before variants;
    // then by path (found is in path order and the sort is stable).
    auto rank = [&](const tCandidate& c) {
        // For a bold request a plain bold file scores 5, a bold condensed one 4, the regular file
        // 3, a regular variant 2 and a plain bold italic 1.
        int score = 0;
        if (c.fBold == bold && c.fItalic == italic)
            score += 4;
        else if (!c.fBold && !c.fItalic)
            score += 2;
        if (c.fPlain)
            score += 1;
        return score;
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const tCandidate& a, const tCandidate& b) { return rank(a) > rank(b); });
    return tFontFile{found.front().fPath, found.front().fBold, found.front().fItalic};
}

std::string FontFileErrorText()
{
    return tlFontFilesError;
}

}  // namespace nPlatform
