/*
 * Each case writes a debug file, or none, into a folder of its own, optionally makes the window
 * manager unavailable, and checks by dynamic type which manager the choice returns. The fixture
 * redirects the file root before the body runs and puts the window maker back afterwards, since
 * both are process-wide.
 */
#include "CORE/vxr3d/view3d/SWSurfChoice.h"

#include "CORE/vxr3d/glsurface/DDSurfMgr.h"
#include "CORE/vxr3d/glsurface/GDISurfMgr.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

enum class tChosen { kWindow, kSection };

struct tChoiceCase {
    const char* fName;
    std::optional<std::string> fIni;  // no file when empty
    bool fWindowManagerMade;
    tChosen fChosen;
};

void PrintTo(const tChoiceCase& c, std::ostream* os)
{
    *os << c.fName;
}

tGLSurfMgr* NoWindowManager()
{
    return nullptr;
}

class SWSurfChoiceTest : public ::testing::TestWithParam<tChoiceCase> {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }
    // Without this, a case that took the window manager away would push later cases expecting it
    // to the section-backed one.
    void TearDown() override { SetWindowSurfMgrMakerForTesting(nullptr); }

    nPlatform::tTestFolder fFolder;
};

TEST_P(SWSurfChoiceTest, TheDebugFileChoosesTheManager)
{
    const tChoiceCase& c = GetParam();
    if (c.fIni)
        nTestFiles::WriteText(fFolder / "ZPDEBUG.INI", *c.fIni);
    if (!c.fWindowManagerMade)
        SetWindowSurfMgrMakerForTesting(&NoWindowManager);

    tGLSurfMgr* manager = ChooseSurfaceManager();
    // An assertion rather than an expectation, because the release below goes through the pointer.
    ASSERT_NE(manager, nullptr);
    if (c.fChosen == tChosen::kSection)
        EXPECT_NE(dynamic_cast<tGDISurfMgr*>(manager), nullptr);
    else
        EXPECT_NE(dynamic_cast<tDDSurfMgr*>(manager), nullptr);
    // Gives back the reference that the choice added for its caller.
    EXPECT_EQ(manager->mReleaseToNull(), nullptr);
    // Reading never writes the file back (a missing section is not added to it).
    if (c.fIni) {
        EXPECT_EQ(nPlatform::ReadFileText(fFolder / "ZPDEBUG.INI"), *c.fIni);
    }
}

// The numbers probe the edges of the unsigned read: 4000000000 is beyond a signed 32-bit value but
// still turns debug mode on, while 4294967295 is 0xFFFFFFFF, the default, and so counts as off.
// The last three cases remove the window manager, showing the fallback with debug off or absent,
// and that debug mode does not depend on it. The first field also names the test, so it must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, SWSurfChoiceTest,
    ::testing::Values(
        tChoiceCase{"DebugOne", "[Software3D]\r\ndebug=1\r\n", true, tChosen::kSection},
        tChoiceCase{"DebugFourThousandMillion", "[Software3D]\r\ndebug=4000000000\r\n", true, tChosen::kSection},
        tChoiceCase{"SectionNameInOtherCase", "[software3d]\r\nDEBUG=7\r\n", true, tChosen::kSection},
        tChoiceCase{"DebugZero", "[Software3D]\r\ndebug=0\r\n", true, tChosen::kWindow},
        tChoiceCase{"DebugAllOnes", "[Software3D]\r\ndebug=4294967295\r\n", true, tChosen::kWindow},
        tChoiceCase{"DebugNegative", "[Software3D]\r\ndebug=-2\r\n", true, tChosen::kWindow},
        tChoiceCase{"MissingKey", "[Software3D]\r\nother=1\r\n", true, tChosen::kWindow},
        tChoiceCase{"MissingSection", "[Renderer]\r\ndebug=1\r\n", true, tChosen::kWindow},
        tChoiceCase{"MissingFile", std::nullopt, true, tChosen::kWindow},
        tChoiceCase{"LineWithoutEquals", "[Software3D]\r\ndebug\r\n", true, tChosen::kWindow},
        tChoiceCase{"ValueNotANumber", "[Software3D]\r\ndebug=yes\r\n", true, tChosen::kWindow},
        tChoiceCase{"EmptyFile", "", true, tChosen::kWindow},
        tChoiceCase{"DebugZeroWithoutWindowManager", "[Software3D]\r\ndebug=0\r\n", false, tChosen::kSection},
        tChoiceCase{"MissingFileWithoutWindowManager", std::nullopt, false, tChosen::kSection},
        tChoiceCase{"DebugOneWithoutWindowManager", "[Software3D]\r\ndebug=1\r\n", false, tChosen::kSection}),
    [](const ::testing::TestParamInfo<tChoiceCase>& info) { return info.param.fName; });

}  // namespace
