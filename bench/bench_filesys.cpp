// Listing a folder through the file-system handles against a plain opendir/readdir
// (with the same lstat per entry) of the same folder, at two sizes: the ratio shows
// whether registering each file as a cookie stays linear.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FSSession.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/Base/FileSys/NativeText.h"
#include "Vantor/Base/Part/Part.h"
#include "platform/testing/FolderTestSupport.h"

namespace {

struct tBench {
    tBench()
    {
        tPart::mSelectAll();
        tPart::mStartAll();
    }
    ~tBench() { tPart::mStopAll(); }

    // A folder of n small files, made once per size.
    const std::string& Folder(int n)
    {
        std::string& folder = fFolders[n];
        if (folder.empty()) {
            folder = fRoot / ("n" + std::to_string(n));
            std::filesystem::create_directory(folder);
            for (int i = 0; i < n; ++i)
                std::ofstream(folder + "/file" + std::to_string(i) + ".dat") << i;
        }
        return folder;
    }

    tPart::tRegistrySandbox fSandbox;
    tFSCookiePart fCookies;
    twFileSystemPart fFileSystem;
    nPlatform::tTestFolder fRoot;
    std::map<int, std::string> fFolders;
};

tBench& Bench()
{
    static tBench bench;
    return bench;
}

void BM_ListThroughSession(benchmark::State& state)
{
    const std::string& folder = Bench().Folder(static_cast<int>(state.range(0)));
    tString text = nNativeText::FromNative(folder + "/x");
    for (auto _ : state) {
        tFileSession session;
        tPath probe = Bench().fFileSystem.mParsePath(session.mGetSession(), text);
        tPathIterator files = probe.mGetDir().mGetPathIterator();
        int64_t count = 0;
        for (tPath p = files.mGetFirst(); p.mIsValid(); p = files.mNext(p))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListThroughSession)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// Baseline: the same folder read with opendir/readdir and one lstat per entry.
void BM_ListPlain(benchmark::State& state)
{
    const std::string& folder = Bench().Folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int64_t count = 0;
        if (DIR* dir = opendir(folder.c_str())) {
            while (struct dirent* e = readdir(dir)) {
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                    continue;
                struct stat st {};
                if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
                    ++count;
            }
            closedir(dir);
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListPlain)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
