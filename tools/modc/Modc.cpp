/*
 * Compiles text models to binary ones, draws a hull picture on request and can print a compiled
 * model as text. Run sorts the arguments into source and output pairs and options, then works in
 * two passes: it parses each source and keeps the results in memory, and only then writes files.
 * SizeKey runs in the first pass, so a model outside the data folder also stops the run before
 * anything is written.
 */
#include "tools/modc/Modc.h"

#include "tools/common/ToolSupport.h"
#include "tools/modc/ModelSource.h"
#include "tools/modc/ModelWriter.h"
#include "tools/modc/Profile.h"

#include <cctype>
#include <charconv>
#include <filesystem>

namespace nModc {

std::string SizeKey(const std::string& modPath, const std::string& root)
{
    // Works on the path text alone: neither path has to exist, "." and ".." are folded away first,
    // and symbolic links are not followed.
    const std::filesystem::path relative = std::filesystem::absolute(modPath).lexically_normal().lexically_relative(
        std::filesystem::absolute(root).lexically_normal());
    std::string key = relative.generic_string();
    // The relative path is empty when the two have no common root, such as different drives, and
    // starts with ".." when the model lies beside or above the folder.
    if (key.empty() || key.starts_with(".."))
        nTools::Fail(modPath + ": not below " + root);
    // The cast to unsigned char is needed because tolower is undefined for the negative values
    // that a plain char can hold.
    for (char& c : key)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

namespace {

// The number must use up the whole word, so "64px" is refused, as are an empty word and a value
// too large for 32 bits.
int32_t PictureSide(const std::string& word)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || value < 1 || value > 4096)
        nTools::Fail("--profile: a side '" + word + "' is not a whole number from 1 to 4096");
    return value;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out)
{
    // Holds only for exactly two arguments; any other use of --dump reaches the unknown option
    // branch below and gets the usage text.
    if (args.size() == 2 && args[0] == "--dump") {
        out << DumpModel(args[1]);
        return 0;
    }
    std::vector<std::string> files;
    std::string sizeFile;
    std::string root;
    std::string profile;
    int32_t profileWidth = 0;
    int32_t profileHeight = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        // A second --profile, or one with fewer than three words after it, fails this test and
        // falls through to the usage text.
        if (args[i] == "--profile" && i + 3 < args.size() && profile.empty()) {
            profileWidth = PictureSide(args[i + 1]);
            profileHeight = PictureSide(args[i + 2]);
            profile = args[i + 3];
            i += 3;
        } else if ((args[i] == "--siz" || args[i] == "--root") && i + 1 < args.size()) {
            (args[i] == "--siz" ? sizeFile : root) = args[i + 1];
            ++i;
        } else if (args[i].starts_with("--")) {
            // With the list emptied, the check below prints the usage text whatever was collected
            // so far.
            files.clear();
            break;
        } else {
            files.push_back(args[i]);
        }
    }
    const bool pictureOnly = files.size() == 1 && !profile.empty() && sizeFile.empty();
    // Files must come in pairs, except for a lone source with a picture. The last test is true
    // when just one of --siz and --root was given, since neither works without the other.
    if (files.empty() || (files.size() % 2 != 0 && !pictureOnly) || sizeFile.empty() != root.empty()) {
        out << "usage: modc <model.mdl> <model.mod> [...] [--siz <model.siz> --root <data folder>]\n"
               "            [--profile <width> <height> <picture.bmp>]\n"
               "       modc <model.mdl> --profile <width> <height> <picture.bmp>\n"
               "       modc --dump <model.mod>\n";
        return 2;
    }
    std::vector<std::vector<uint8_t>> outputs;
    std::vector<uint8_t> picture;
    std::string sizes;
    if (pictureOnly) {
        const tModelSource model = ParseModel(nTools::ReadWholeFile(files[0]), files[0]);
        nTools::WriteOutput(profile, WriteProfileBitmap(RenderProfile(model, profileWidth, profileHeight)));
        return 0;
    }
    for (size_t i = 0; i < files.size(); i += 2) {
        const tModelSource model = ParseModel(nTools::ReadWholeFile(files[i]), files[i]);
        outputs.push_back(WriteModel(model));
        if (i == 0 && !profile.empty())
            picture = WriteProfileBitmap(RenderProfile(model, profileWidth, profileHeight));
        // A model that states no size adds no line. If none does, the size file is still written,
        // but empty.
        if (!sizeFile.empty() && model.fSize)
            sizes += SizeLine(SizeKey(files[i + 1], root), *model.fSize);
    }
    // Output i belongs to the second file of pair i: the third model, outputs[2], goes to
    // files[5].
    for (size_t i = 0; i < outputs.size(); ++i)
        nTools::WriteOutput(files[2 * i + 1], outputs[i]);
    if (!sizeFile.empty())
        nTools::WriteOutput(sizeFile, sizes);
    if (!profile.empty())
        nTools::WriteOutput(profile, picture);
    return 0;
}

}  // namespace nModc
