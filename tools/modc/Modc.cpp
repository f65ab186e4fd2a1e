#include "tools/modc/Modc.h"

#include <cctype>
#include <filesystem>

#include "tools/common/ToolSupport.h"
#include "tools/modc/ModelSource.h"
#include "tools/modc/ModelWriter.h"

namespace nModc {

std::string SizeKey(const std::string& modPath, const std::string& root)
{
    const std::filesystem::path relative =
        std::filesystem::absolute(modPath).lexically_normal().lexically_relative(std::filesystem::absolute(root).lexically_normal());
    std::string key = relative.generic_string();
    if (key.empty() || key.starts_with(".."))
        nTools::Fail(modPath + ": not below " + root);
    for (char& c : key)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

int Run(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() == 2 && args[0] == "--dump") {
        out << DumpModel(args[1]);
        return 0;
    }
    std::vector<std::string> files;
    std::string sizeFile;
    std::string root;
    for (size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--siz" || args[i] == "--root") && i + 1 < args.size()) {
            (args[i] == "--siz" ? sizeFile : root) = args[i + 1];
            ++i;
        } else if (args[i].starts_with("--")) {
            files.clear();
            break;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty() || files.size() % 2 != 0 || sizeFile.empty() != root.empty()) {
        out << "usage: modc <model.mdl> <model.mod> [...] [--siz <model.siz> --root <data folder>]\n"
               "       modc --dump <model.mod>\n";
        return 2;
    }
    std::vector<std::vector<uint8_t>> outputs;
    std::string sizes;
    for (size_t i = 0; i < files.size(); i += 2) {
        const tModelSource model = ParseModel(nTools::ReadWholeFile(files[i]), files[i]);
        outputs.push_back(WriteModel(model));
        if (!sizeFile.empty() && model.fSize)
            sizes += SizeLine(SizeKey(files[i + 1], root), *model.fSize);
    }
    for (size_t i = 0; i < outputs.size(); ++i)
        nTools::WriteOutput(files[2 * i + 1], outputs[i]);
    if (!sizeFile.empty())
        nTools::WriteOutput(sizeFile, sizes);
    return 0;
}

}  // namespace nModc
