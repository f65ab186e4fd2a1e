// Path texts of the program's syntax: the input is NUL-separated texts, each resolved
// as a file and as a folder against a base folder inside the temporary tree, against a
// file near it, and from the current folder.
#include "FuzzFileSystem.h"
#include "FuzzSupport.h"
#include "Vantor/Base/FileInterface/PathSyntax.h"

#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool kTree = [] {
        std::filesystem::create_directories(nFuzz::InFolder("tree/A/sub"));
        std::filesystem::create_directories(nFuzz::InFolder("tree/Assets/Sounds"));
        return true;
    }();
    nFuzz::Observe(kTree);
    nFuzz::tReader input(data, size);
    const tPath near =
        nFuzz::FileSystem().mParsePath(nFuzz::SharedSession(), nFuzz::Engine(nFuzz::InFolder("tree/A/x")));
    const tDir base = near.mGetDir();
    const tPathSyntax syntax;
    for (int i = 0; i < 16 && !input.Empty(); ++i) {
        const tString text = nFuzz::Engine(input.Line());
        try {
            nFuzz::Observe(nFuzz::Text(syntax.mParse(text, base)));
            nFuzz::Observe(nFuzz::Text(syntax.mGetDir(text, base)));
            nFuzz::Observe(nFuzz::Text(syntax.mGetPath(text, near)));
            nFuzz::Observe(nFuzz::Text(ResolvePathText(text)));
            nFuzz::Observe(nFuzz::Text(syntax.mGetDir(text)));
        } catch (const char* thrown) {
            nFuzz::Observe(thrown);
        } catch (const tString& thrown) {
            nFuzz::Observe(thrown.mLength());
        }
    }
    return 0;
}
