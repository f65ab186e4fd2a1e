/*
 * Runs the view manager against real plug-in libraries copied into a temporary folder tree. The
 * tests follow a plug-in's life: which folders and names the start lists, which plug-ins the
 * enumeration describes or refuses, and how creating and destroying a view changes the library's
 * load count. The finder is shared by the whole process, so the fixture points it at the temporary
 * program folder before a test and empties it afterwards.
 */
#include "CORE/vxr3d/view3d/View3DMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"

namespace {

// The finder's program folder and "ZPDRIVERS" point into a fresh folder; the current
// folder is restored afterwards.
class View3DMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fSaved = nPlatform::CurrentFolder();
        // A drivers folder set in the caller's environment would add plug-ins that the tests do
        // not expect.
        unsetenv(twDLLMgrBase::kEnvironmentFolder);
        std::filesystem::create_directories(fProgram);
        twView3DMgrDLL::Finder().mSetProgramFolder(fProgram);
    }
    void TearDown() override
    {
        // The finder outlives the fixture, so records left here would show up in the next test.
        twView3DMgrDLL::Finder().mClear();
        twView3DMgrDLL::Finder().mSetProgramFolder("");
        unsetenv(twDLLMgrBase::kEnvironmentFolder);
        if (!nPlatform::ChangeFolder(fSaved))
            ADD_FAILURE() << "cannot go back to " << fSaved;
    }
    // Copies a built test plug-in to a path under the test folder.
    std::string Place(const char* plugin, const std::string& relative)
    {
        const std::string target = fFolder / relative;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        std::filesystem::copy_file(plugin, target, std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    void SetDrivers(const std::string& value) { setenv(twDLLMgrBase::kEnvironmentFolder, value.c_str(), 1); }
    // Starts the manager and returns what it found.
    std::vector<std::string> Start()
    {
        fManager.mStart();
        return fManager.mGetRendererFiles();
    }
    // Stores pointers to the descriptions, not copies. They belong to the finder's records and are
    // valid until those are cleared.
    static bool Collect(tView3DInfo* info, void* user)
    {
        static_cast<std::vector<tView3DInfo*>*>(user)->push_back(info);
        return true;
    }

    // Members are built in the order of declaration: fProgram is derived from fFolder, and the
    // sandbox must exist before the manager registers itself.
    nPlatform::tTestFolder fFolder;
    const std::string fProgram = fFolder / "program";
    std::string fSaved;
    // The manager is a part: it registers itself, so it lives inside a sandbox.
    tPart::tRegistrySandbox fSandbox;
    twView3DMgrDLL fManager;
};

TEST_F(View3DMgrTest, TheQuotedDriversFolderIsSearchedThroughItsDLLSubFolder)
{
    const std::string plugin = Place(QV_VXR3D_PLUGIN_V3, "drivers/DLL/vxr3d_test.so");
    // The quotes belong to the variable's value; the search has to strip them before it appends
    // the sub-folder.
    SetDrivers("\"" + fFolder.Path() + "/drivers\"");
    EXPECT_EQ(Start(), (std::vector<std::string>{plugin}));
}

TEST_F(View3DMgrTest, NamesMatchIgnoringCaseAndOnlyFilesCount)
{
    const std::string upper = Place(QV_VXR3D_PLUGIN_V3, "program/VXR3D_GL.SO");
    const std::string lower = Place(QV_VXR3D_PLUGIN_V3, "program/vxr3d_soft.so");
    fFolder.Write("program/vxr3d_note.txt", "x");
    fFolder.Write("program/other.so", "x");
    // A folder whose name fits the pattern must not be listed as a plug-in.
    std::filesystem::create_directories(fProgram + "/vxr3d_folder.so");
    // Newest first: the records are found in name order.
    EXPECT_EQ(Start(), (std::vector<std::string>{lower, upper}));
    EXPECT_TRUE(twDLLMgrBase::Matches("vxr3d_a.so", "vxr3d_*.so"));
    // The star may stand for nothing, as it does here, while the question mark below takes one
    // character. The pattern has to cover the whole name, so an extra ".1" at the end or an "x" in
    // front fails.
    EXPECT_TRUE(twDLLMgrBase::Matches("VXR3D_.SO", "vxr3d_*.so"));
    EXPECT_TRUE(twDLLMgrBase::Matches("ab.so", "a?.so"));
    EXPECT_FALSE(twDLLMgrBase::Matches("vxr3d_a.so.1", "vxr3d_*.so"));
    EXPECT_FALSE(twDLLMgrBase::Matches("xvxr3d_a.so", "vxr3d_*.so"));
}

// The release sub-folder comes first in the search, and a match there ends it, so neither the
// program folder itself nor the drivers folder adds its plug-in.
TEST_F(View3DMgrTest, TheProgramFolderEndsTheSearchFirst)
{
    const std::string mine = Place(QV_VXR3D_PLUGIN_V3, "program/vxr3dDLL_Release/vxr3d_a.so");
    Place(QV_VXR3D_PLUGIN_V3, "program/vxr3d_b.so");
    Place(QV_VXR3D_PLUGIN_V3, "drivers/vxr3d_c.so");
    SetDrivers(fFolder / "drivers");
    EXPECT_EQ(Start(), (std::vector<std::string>{mine}));
}

TEST_F(View3DMgrTest, BrokenPluginsAreSkippedAndTheOthersCount)
{
    Place(QV_VXR3D_PLUGIN_V3, "program/DLL/vxr3d_good.so");
    Place(QV_VXR3D_PLUGIN_NOEXPORTS, "program/DLL/vxr3d_noexports.so");
    fFolder.Write("program/DLL/vxr3d_text.so", "not a shared object\n");
    // The start goes by file name alone, so the text file and the library without exports are
    // listed too. They drop out when the enumeration tries to load and query them.
    ASSERT_EQ(Start().size(), 3u);
    std::vector<tView3DInfo*> found;
    EXPECT_TRUE(fManager.mEnumerate(&Collect, &found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0]->fDescription, "Recording View3D plug-in");
    EXPECT_EQ(found[0]->fRecord->fPath, fProgram + "/DLL/vxr3d_good.so");
    EXPECT_EQ(found[0]->fIndex, found[0]->fRecord->fIndex);
    EXPECT_EQ(found[0]->fView, nullptr);
    // Enumerating loads a library just for the query; afterwards no record may still hold one,
    // whether it was accepted or not.
    for (tDLLRecord* r = twView3DMgrDLL::Finder().mGetHead(); r != nullptr; r = r->fNext.get()) {
        EXPECT_EQ(r->fLoadCount, 0) << r->fPath;
        EXPECT_EQ(r->fModule, nullptr) << r->fPath;
    }
}

// fPlugin is the path of a built test library, which is copied under a name that the search
// accepts.
struct tRefusedCase {
    const char* fName;
    const char* fPlugin;
};

void PrintTo(const tRefusedCase& c, std::ostream* out)
{
    *out << c.fName;
}

class RefusedPluginTest : public View3DMgrTest, public ::testing::WithParamInterface<tRefusedCase> {};

// The start still lists the file, so the refusal comes from the enumeration: no callback, no
// stored description and no library left loaded.
TEST_P(RefusedPluginTest, IsNeverDescribedNorKeptLoaded)
{
    Place(GetParam().fPlugin, "program/vxr3d_refused.so");
    ASSERT_EQ(Start().size(), 1u);
    std::vector<tView3DInfo*> found;
    EXPECT_FALSE(fManager.mEnumerate(&Collect, &found));
    EXPECT_TRUE(found.empty());
    const tDLLRecord* record = twView3DMgrDLL::Finder().mGetHead();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fInfo, nullptr);
    EXPECT_EQ(record->fLoadCount, 0);
    EXPECT_EQ(record->fModule, nullptr);
}

// Version 2 is below the minimum of 3, and 272 bytes are 8 short of the 280 that the description
// record needs.
INSTANTIATE_TEST_SUITE_P(Plugins, RefusedPluginTest,
                         ::testing::Values(tRefusedCase{"Version2", QV_VXR3D_PLUGIN_V2},
                                           tRefusedCase{"DescriptionOf272Bytes", QV_VXR3D_PLUGIN_SHORT},
                                           tRefusedCase{"NoExports", QV_VXR3D_PLUGIN_NOEXPORTS}),
                         [](const ::testing::TestParamInfo<tRefusedCase>& info) { return info.param.fName; });

TEST_F(View3DMgrTest, DestroyingAViewReleasesItBeforeTheLibrary)
{
    Place(QV_VXR3D_PLUGIN_V3, "program/vxr3d_test.so");
    ASSERT_EQ(Start().size(), 1u);
    std::vector<tView3DInfo*> found;
    ASSERT_TRUE(fManager.mEnumerate(&Collect, &found));
    ASSERT_EQ(found.size(), 1u);
    tView3DInfo* info = found[0];
    tView3D* view = fManager.mCreateView(info);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(info->fView, view);
    EXPECT_STREQ(view->mGetName(), "Recording View3D");
    // The enumeration had dropped the library, so this one load belongs to the view.
    EXPECT_EQ(info->fRecord->fLoadCount, 1);
    std::vector<std::string> log;
    // The view notes its release in this log, which has to outlive the view.
    static_cast<tRecordingView3D*>(view)->fReleaseLog = &log;
    EXPECT_EQ(fManager.mDestroyView(info), 0);
    // The release ran the plug-in's own code, so the library was still loaded then.
    EXPECT_EQ(log, (std::vector<std::string>{"released"}));
    EXPECT_EQ(info->fView, nullptr);
    EXPECT_EQ(info->fRecord->fLoadCount, 0);
    EXPECT_EQ(info->fRecord->fModule, nullptr);
    // The view pointer is already null, so this call must not lower the count below zero.
    EXPECT_EQ(fManager.mDestroyView(info), 0);
    EXPECT_EQ(info->fRecord->fLoadCount, 0);
}

// Drives the manager through the part registry instead of calling its start and stop directly:
// selecting comes first, then starting, and stopping must leave the shared finder empty.
TEST_F(View3DMgrTest, ThePartsStopClearsEveryRecord)
{
    Place(QV_VXR3D_PLUGIN_V3, "program/vxr3d_a.so");
    Place(QV_VXR3D_PLUGIN_V3, "program/vxr3d_b.so");
    tPart::tRegistrySandbox sandbox;   // without the fixture's manager
    twView3DMgrDLL manager;
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_EQ(tView3DMgr::Instance(), &manager);
    EXPECT_EQ(manager.mGetRendererFiles().size(), 2u);
    tPart::mStopAll();
    EXPECT_TRUE(manager.mGetRendererFiles().empty());
    EXPECT_EQ(twView3DMgrDLL::Finder().mGetCount(), 0);
    EXPECT_EQ(twView3DMgrDLL::Finder().mGetHead(), nullptr);
}

TEST_F(View3DMgrTest, NoFolderOutsideTheProgramsAndTheDriversIsSearched)
{
    // Plug-ins in the current folder, in "vxr3d" beside it and in a relative drivers
    // folder are never found.
    const std::string current = fFolder / "work/current";
    Place(QV_VXR3D_PLUGIN_V3, "work/current/vxr3d_here.so");
    Place(QV_VXR3D_PLUGIN_V3, "work/current/DLL/vxr3d_here.so");
    Place(QV_VXR3D_PLUGIN_V3, "work/current/vxr3dDLL_Release/vxr3d_here.so");
    Place(QV_VXR3D_PLUGIN_V3, "work/vxr3d/vxr3d_beside.so");
    Place(QV_VXR3D_PLUGIN_V3, "work/vxr3d/vxr3dDLL_Release/vxr3d_beside.so");
    Place(QV_VXR3D_PLUGIN_V3, "work/current/drivers/vxr3d_relative.so");
    ASSERT_TRUE(nPlatform::ChangeFolder(current));
    // A relative drivers folder would resolve against the current folder, where a matching plug-in
    // waits, so it has to be ignored.
    SetDrivers("drivers");
    EXPECT_TRUE(Start().empty());
    // Every folder listed lies in the program folder: none is the current folder, one
    // beside it or a fixed one.
    const std::vector<std::string>& searched = twView3DMgrDLL::Finder().mGetSearchedFolders();
    // Folders are listed in search order, even those that do not exist on disk.
    EXPECT_EQ(searched, (std::vector<std::string>{fProgram + "/vxr3dDLL_Release/", fProgram + "/",
                                                  fProgram + "/DLL/", fProgram + "/DRIVERS/"}));
    const std::string drivers = fFolder / "drivers";
    SetDrivers(drivers);
    EXPECT_TRUE(Start().empty());
    // An absolute drivers folder adds the same four places as the program folder, so 4 + 4 = 8.
    EXPECT_EQ(twView3DMgrDLL::Finder().mGetSearchedFolders().size(), 8u);
    for (const std::string& folder : twView3DMgrDLL::Finder().mGetSearchedFolders())
        EXPECT_TRUE(folder.rfind(fProgram + "/", 0) == 0 || folder.rfind(drivers + "/", 0) == 0) << folder;
}

// Nothing was started, so the finder has no record 5. The zeroed description has no view either,
// which makes the destroy return at once.
TEST_F(View3DMgrTest, ACreateFromAMissingRecordGivesNothing)
{
    tView3DInfo info{};
    info.fIndex = 5;
    EXPECT_EQ(fManager.mCreateView(&info), nullptr);
    EXPECT_EQ(fManager.mCreateView(nullptr), nullptr);
    EXPECT_EQ(fManager.mDestroyView(&info), 0);
}

}  // namespace
