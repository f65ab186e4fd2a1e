#include "CORE/vxr3d/view3d/View3DMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"

namespace {

class View3DMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(fRoot.empty());
        fSaved = nPlatform::CurrentFolder();
    }
    void TearDown() override
    {
        if (!nPlatform::ChangeFolder(fSaved))
            ADD_FAILURE() << "cannot go back to " << fSaved;
    }
    void Touch(const std::string& relative) { fFolder.Write(relative, "x"); }

    nPlatform::tTestFolder fFolder;
    const std::string fRoot = fFolder.Path();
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
    ASSERT_TRUE(nPlatform::ChangeFolder(fRoot));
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
