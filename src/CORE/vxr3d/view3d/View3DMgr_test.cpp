#include "CORE/vxr3d/view3d/View3DMgr.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Folders.h"

namespace {

class View3DMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvview-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        fRoot = pattern;
        fSaved = nPlatform::CurrentFolder();
    }
    void TearDown() override
    {
        if (chdir(fSaved.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << fSaved;
        std::filesystem::remove_all(fRoot);
    }
    void Touch(const std::string& relative)
    {
        std::filesystem::create_directories(std::filesystem::path(fRoot + "/" + relative).parent_path());
        std::ofstream(fRoot + "/" + relative) << "x";
    }

    std::string fRoot;
    std::string fSaved;
};

TEST_F(View3DMgrTest, RenderersAreFoundByNameIgnoringCaseInNameOrder)
{
    Touch("vxr3d_soft.so");
    Touch("VXR3D_GL.SO");
    Touch("vxr3d_.so");
    Touch("vxr3d_note.txt");
    Touch("other.so");
    std::filesystem::create_directories(fRoot + "/vxr3d_folder.so");
    EXPECT_EQ(twView3DMgrDLL::FindRenderers(fRoot),
              (std::vector<std::string>{fRoot + "/VXR3D_GL.SO", fRoot + "/vxr3d_soft.so"}));
    EXPECT_TRUE(twView3DMgrDLL::FindRenderers(fRoot + "/missing").empty());
}

TEST_F(View3DMgrTest, TheStartLooksInTheVxr3dFolderUnderTheCurrentFolderAndTheStopForgets)
{
    Touch("vxr3d/vxr3d_soft.so");
    ASSERT_EQ(chdir(fRoot.c_str()), 0);
    tPart::tRegistrySandbox sandbox;
    twView3DMgrDLL manager;
    tPart::mSelectAll();
    tPart::mStartAll();
    EXPECT_EQ(tView3DMgr::Instance(), &manager);
    const std::vector<std::string> found = manager.mGetRendererFiles();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back(), fRoot + "/vxr3d/vxr3d_soft.so");
    tPart::mStopAll();
    EXPECT_TRUE(manager.mGetRendererFiles().empty());
}

}  // namespace
