// The program's start-up from "Loading..." to the intro scene, on the sample front-end
// scenes: castc compiles the scene texts into the front-end cast, which is then opened
// through the cast manager, the UI string file and the string table are read, and the
// start-up screen is entered, finding "Intro640" and creating its objects on the game
// stage; each pass then closes what it opened. The baseline reads the same files' bytes
// with plain reads in the same run; the counters give ours over the baseline and the
// absolute milliseconds of the compile, of the loading and of both.
#include <benchmark/benchmark.h>

#include "Ratio.h"

#include <chrono>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/FileSys/CommandLine.h"
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrMgrCore.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Scene/UIStringTable.h"
#include "Vantor/UI/Stage/X5EngineErr.h"
#include "platform/FileAccess.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/ScreenUI.h"
#include "states/Startup.h"
#include "tools/castc/CastBuilder.h"
#include "tools/castc/Castc.h"
#include "tools/common/ToolSupport.h"
#include "tools/vqxstr/StringTool.h"
#include "ui/UIStage.h"
#include "ui/VQXAppConnector.h"

namespace {

using tClock = std::chrono::steady_clock;

const std::string kSource = QV_DATA_SRC_DIR;
// In the order the sample tree's cast is compiled: the shared images first.
const char* const kScenes[] = {"shared",   "Intro640", "SelectGame", "CS_setup", "CC_A3_ExitGame",
                               "CREDITS1", "CREDITS2", "CREDITS3",   "templates"};
constexpr const char* kCast = "assets/sprites/sprites.x5";
constexpr const char* kCastAsOpened = "./Assets/Sprites/sprites.x5";
constexpr const char* kUIStrings = "ux5.txt";
constexpr const char* kStrings = "assets/strings/strings.txt";
constexpr const char* kIntro = "Intro640";
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;

// The game stage at the program's default client size, without a window.
class tBenchStage : public tUIStage {
public:
    void mGetScreenSize(int32_t& width, int32_t& height) const override
    {
        width = kScreenWidth;
        height = kScreenHeight;
    }
};

int RunTool(const char* name, nTools::tToolBody body, const std::vector<std::string>& args, std::string& errors)
{
    std::ostringstream out, err;
    const int code = nTools::RunTool(name, args, out, err, body);
    errors = err.str();
    return code;
}

struct tBench {
    tBench()
    {
        // The scenes' traces (a title whose key no loaded table has) are dropped, not timed.
        tDebugPart::mSetCapture([](std::string_view, uint32_t) {});
        tPart::mSelectAll();
        tPart::mStartAll();
        nPlatform::ChangeFolder(fFolder.Path());
        for (const char* scene : kScenes)
            fCastArgs.push_back(kSource + "/scenes/" + scene + ".scene");
        fCastArgs.insert(fCastArgs.begin(), fFolder / kCast);
        if (RunTool("vqxstr", &nVqxStr::Run, {"--be", kSource + "/strings/ux5.txt", fFolder / kUIStrings}, fError) != 0 ||
            RunTool("vqxstr", &nVqxStr::Run, {kSource + "/strings/strings.txt", fFolder / kStrings}, fError) != 0 ||
            RunTool("castc", &nCastc::Run, fCastArgs, fError) != 0)
            return;
        // Everything castc reads (scene texts, includes, image recipes), then what it wrote
        // and the two string files.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource + "/scenes"))
            if (entry.is_regular_file())
                fReadFiles.push_back(entry.path().string());
        for (const char* file : {kCast, kUIStrings, kStrings})
            fReadFiles.push_back(fFolder / file);
        // The tree stands for the program's folder (the game's data lies beside it) for the
        // search paths and the C runtime files, wherever this program itself lies.
        nCommandLine::Save(fFolder / "Quorvane2");
        SetCRTFileRootForTesting(fFolder.Path());
        InitFileSearchPaths();
        fStage.mPrepare();
        fPixels.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
        fStage.mInitSurface(fPixels.data(), kScreenWidth, kScreenHeight, kScreenWidth * 2, false);
        fStage.mSetDefaultBackground();
        fStage.mOpen();
        fReady = true;
    }
    ~tBench()
    {
        fStage.mFinish();
        fStage.mClose();
        // The manager's file keeps a path that asks the cookie part, which stops below: a
        // fresh manager lets the process exit cleanly.
        gCastMgr.~tCastMgr();
        new (&gCastMgr) tCastMgr();
        ShutdownFileSearchPaths();
        tPart::mStopAll();
        tDebugPart::mSetCapture(nullptr);
    }

    // castc's run, as the sample_data target makes the cast.
    bool mCompile() { return RunTool("castc", &nCastc::Run, fCastArgs, fError) == 0; }

    // The start-up's loading in the program's order: the string table, the UI string file
    // (which the cast's errors read), the cast, and the start-up screen's Enter, which
    // shows the intro scene.
    bool mLoad()
    {
        tStrMgrCore strings;
        if (!strings.mLoadFile(kStrings, false))
            return false;
        fUIStrings.mLoad(tString(kUIStrings), false);
        tUIStringTable::Install(&fUIStrings);
        return gCastMgr.mOpen(kCastAsOpened) && tState_Namespace_Startup::tState_Startup::Instance().Enter();
    }

    // Back to before mLoad: the intro scene closed and its objects deleted, the cast closed.
    void mUnload()
    {
        ScreenUI().mHideScene(kIntro);
        ScreenUI().mUnbindTextFromControl("VersionString");
        ScreenUI().mUnbindTextFromControl("VersionStringShadow");
        fStage.mDeletePending();
        tUIStringTable::Install(nullptr);
        gCastMgr.mClose();
    }

    // The intro scene with its version text on the stage, registered under its id.
    bool mIntroShown() const
    {
        const tVQXAppConnector* connector = AppConnector();
        return fStage.mFindControl(tString(kIntro), tString("VersionString")) != nullptr && connector != nullptr &&
               connector->FindControl(static_cast<int32_t>(tState_Namespace_Startup::tState_Startup::kVersionStringId)) !=
                   nullptr;
    }

    twDebugPart fDebug;
    tFSCookiePart fCookies;
    twFileSystemPart fFileSystem;
    nPlatform::tTestFolder fFolder;
    std::vector<std::string> fCastArgs;
    std::vector<std::string> fReadFiles;
    std::vector<uint16_t> fPixels;
    tBenchStage fStage;
    tUIStringTable fUIStrings;
    std::string fError;
    bool fReady = false;
};

double Milliseconds(tClock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

void BM_StartupToIntro(benchmark::State& state)
{
    static tBench bench;
    if (!bench.fReady) {
        state.SkipWithError(("cannot make the inputs: " + bench.fError).c_str());
        return;
    }
    // One checked pass first: the timed passes do exactly this.
    std::string fault;
    try {
        if (!bench.mCompile() || !bench.mLoad() || !bench.mIntroShown())
            fault = "the intro scene was not shown: " + bench.fError;
    } catch (const tX5EngineErr& error) {
        fault = "the cast did not load: " + nCastc::Narrow(error.mGetMessage());
    }
    bench.mUnload();
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    tClock::duration compile{}, load{};
    bool failed = false;
    nBench::Ratio(
        state,
        [&] {
            const auto t0 = tClock::now();
            failed |= !bench.mCompile();
            const auto t1 = tClock::now();
            failed |= !bench.mLoad();
            const auto t2 = tClock::now();
            bench.mUnload();
            compile += t1 - t0;
            load += t2 - t1;
        },
        [&] {
            for (const std::string& file : bench.fReadFiles) {
                const std::vector<uint8_t> content = nPlatform::ReadFileAsBytes(file);
                benchmark::DoNotOptimize(content.data());
            }
        },
        "startup_over_reads");
    if (failed) {
        state.SkipWithError("a timed pass failed");
        return;
    }
    const auto perPass = benchmark::Counter::kAvgIterations;
    state.counters["compile_ms"] = benchmark::Counter(Milliseconds(compile), perPass);
    state.counters["load_ms"] = benchmark::Counter(Milliseconds(load), perPass);
    state.counters["startup_ms"] = benchmark::Counter(Milliseconds(compile + load), perPass);
}
BENCHMARK(BM_StartupToIntro)->Unit(benchmark::kMillisecond);

}  // namespace
