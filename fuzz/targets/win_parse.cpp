// Windows path texts: the input is NUL-separated texts, each parsed for its volume,
// its deepest existing folder and the file it names, in a session of its own.
#include "FuzzFileSystem.h"
#include "FuzzSupport.h"
#include "Vantor/Base/FileSys/FSSession.h"
#include "Vantor/Base/FileSys/WinParse.h"

#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool kTree = [] {
        std::filesystem::create_directories(nFuzz::InFolder("tree/Assets/Sounds"));
        return true;
    }();
    nFuzz::Observe(kTree);
    nFuzz::FileSystem();
    nFuzz::tReader input(data, size);
    tFileSession session;
    for (int i = 0; i < 16 && !input.Empty(); ++i) {
        const std::string line = input.Line();
        // Texts that start with '@' are taken inside the temporary tree.
        const std::string native = !line.empty() && line[0] == '@' ? nFuzz::InFolder("tree") + line.substr(1) : line;
        try {
            tString rest = nFuzz::Engine(native);
            const tVolume volume = WinParseVolume(session.mGetSession(), rest);
            nFuzz::Observe(volume.mIsValid());
            nFuzz::Observe(rest.mLength());
            tString folder = nFuzz::Engine(native);
            nFuzz::Observe(nFuzz::Text(WinParseDir(session.mGetSession(), folder)));
            nFuzz::Observe(folder.mLength());
            const tPath path = WinParsePath(session.mGetSession(), nFuzz::Engine(native));
            nFuzz::Observe(nFuzz::Text(path));
            nFuzz::Observe(nFuzz::Text(path.mGetDir()));
        } catch (const char* thrown) {
            nFuzz::Observe(thrown);
        }
    }
    return 0;
}
