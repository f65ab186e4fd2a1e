// Listing a folder through the file-system handles against a plain opendir/readdir
// (with the same lstat per entry) of the same folder, at three sizes: the ratio shows
// whether registering each file as a cookie stays linear. BM_ListScaling lists 500 and
// 8,000 files in the same run and reports the cost per file at 8,000 over that at 500.
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FSSession.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/Base/FileSys/NativeText.h"
#include "Vantor/Base/Part/Part.h"
#include "platform/testing/FolderTestSupport.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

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

// One listing in a session of its own, from the session's start to its end.
int64_t ListOnce(const tString& text)
{
    tFileSession session;
    tPath probe = Bench().fFileSystem.mParsePath(session.mGetSession(), text);
    tPathIterator files = probe.mGetDir().mGetPathIterator();
    int64_t count = 0;
    for (tPath p = files.mGetFirst(); p.mIsValid(); p = files.mNext(p))
        ++count;
    return count;
}

tString ProbeText(int n)
{
    return nNativeText::FromNative(Bench().Folder(n) + "/x");
}

void BM_ListThroughSession(benchmark::State& state)
{
    tString text = ProbeText(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ListOnce(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListThroughSession)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Both sizes in each iteration: 16 listings of 500 files and one of 8,000.
void BM_ListScaling(benchmark::State& state)
{
    using tClock = std::chrono::steady_clock;
    tString small = ProbeText(500);
    tString large = ProbeText(8000);
    double smallNs = 0;
    double largeNs = 0;
    for (auto _ : state) {
        auto start = tClock::now();
        for (int i = 0; i < 16; ++i)
            benchmark::DoNotOptimize(ListOnce(small));
        auto middle = tClock::now();
        benchmark::DoNotOptimize(ListOnce(large));
        auto end = tClock::now();
        smallNs += std::chrono::duration<double, std::nano>(middle - start).count();
        largeNs += std::chrono::duration<double, std::nano>(end - middle).count();
    }
    double files = 8000.0 * static_cast<double>(state.iterations());
    state.counters["ns_per_file_500"] = smallNs / files;
    state.counters["ns_per_file_8000"] = largeNs / files;
    state.counters["ratio_8000_to_500"] = largeNs / smallNs;
}
BENCHMARK(BM_ListScaling)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ListPlain)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
