// The string-table texts the program's screen UI looks up by variant with a named
// parameter, over a table loaded into a string manager of a part sandbox.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/StrMgr/StrMgrTestSupport.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/ScreenUI.h"

#include <gtest/gtest.h>
#include <string>

namespace nScreenUIStringsTest {

// Loads a small table through the same string manager part that the screen UI asks, so the lookups
// run through the real formatter.
class ScreenUIStrings : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before the load, which names the file without a folder.
        SetCRTFileRootForTesting(fFolder.Path());
        // A name between bars opens an entry with variant 0, and a double bar adds the next
        // variant. FilmDetail and MissionType therefore have variants 0 and 1, and Broken has just
        // 0.
        nTestFiles::WriteUtf16(fFolder / "strings.txt", u"|FilmDetail|Title: %title%\n||Size: %filesize% bytes\n"
                                                        u"|MissionType|Campaign\n||Skirmish\n|Broken|%nosuch%\n");
        tPart::mSelectAll();
        tPart::mStartAll();
        ASSERT_TRUE(tStrManagerPart::Instance()->mLoadFile("strings.txt", false));
    }
    void TearDown() override { tPart::mStopAll(); }

    nPlatform::tTestFolder fFolder;
    // Declared before fStrings, so it exists when the string manager is built and still exists
    // when that is destroyed.
    tPart::tRegistrySandbox fSandbox;
    tgStrManager fStrings;
};

TEST_F(ScreenUIStrings, AVariantTakesItsNamedParameterAndAnIndexOutsideTheTableGivesNoText)
{
    // Variant 2 is one past the end and -1 is refused before the table is asked. Broken names a
    // parameter that is not supplied and gives empty text, not a half-expanded one.
    const struct {
        const char* fKey;
        int32_t fVariant;
        const char* fParameter;
        const char* fValue;
        const char* fText;
    } cases[] = {
        {"FilmDetail", 0, "title", "Patrol Drill", "Title: Patrol Drill"},
        {"FilmDetail", 1, "filesize", "200", "Size: 200 bytes"},
        {"FilmDetail", 2, "title", "x", ""},
        {"MissionType", 1, nullptr, "", "Skirmish"},
        {"MissionType", 2, nullptr, "", ""},
        {"MissionType", -1, nullptr, "", ""},
        {"NoSuchKey", 0, nullptr, "", ""},
        {"Broken", 0, "title", "x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenUI().mLookupUIString(c.fKey, c.fVariant, c.fParameter, c.fValue), c.fText)
            << c.fKey << " " << c.fVariant;
}

}  // namespace nScreenUIStringsTest
