/*
 * Runs CheckTemplateMaps on a template written to a test folder, once for each row of the case
 * table. Only the middle map name varies; the early and late names stay good, so an error can only
 * come from the row's name. The caught error is then compared with the one the row expects, or
 * with "no error".
 */
#include "tools/mvmc/TemplateMaps.h"

#include "platform/testing/FolderTestSupport.h"
#include "tools/common/ToolTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace nTemplateMapsTest {
namespace {

struct tMapNameCase {
    const char* fName;
    const char* fMidMap;
    const char* fError;  // how the error begins after the template's path; empty: taken
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's
// bytes.
void PrintTo(const tMapNameCase& c, std::ostream* out)
{
    *out << c.fName;
}

class TemplateMapsTest : public testing::TestWithParam<tMapNameCase> {};

TEST_P(TemplateMapsTest, MapNamesAreBareNamesOfMapsInTheFolder)
{
    const nPlatform::tTestFolder folder;
    folder.Write("maps/Early.mvm", "map");
    folder.Write("maps/Mid.mvm", "map");
    // Lies beside the maps folder, so "../Up.mvm" names a real file and the "Parent" case can fail
    // only by the bare-name rule.
    folder.Write("Up.mvm", "map");
    const std::string path = folder.Path() + "/T.mct";
    folder.Write("T.mct", std::string("Name = \"T\"\r\nEarlyMapName = \"Early.mvm\"\r\nMidMapName = \"") +
                              GetParam().fMidMap + "\"\r\nLateMapName = \"Early.mvm\"\r\n");
    const std::string error = nToolTest::ErrorOf([&] { nMvmc::CheckTemplateMaps(folder.Path() + "/maps", path); });
    const std::string expected = *GetParam().fError == '\0' ? std::string("no error") : path + GetParam().fError;
    // Only the beginning is compared, because the "Missing" message goes on with the maps folder,
    // a path known only at run time.
    EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
}

const tMapNameCase kCases[] = {
    {"Bare", "Mid.mvm", ""},
    {"Parent", "../Up.mvm", ": \"MidMapName\": \"../Up.mvm\" is no bare file name"},
    {"BackSlash", "..\\Up.mvm", ": \"MidMapName\": \"..\\Up.mvm\" is no bare file name"},
    {"DotDot", "..", ": \"MidMapName\": \"..\" is no bare file name"},
    {"Empty", "", ": \"MidMapName\": \"\" is no bare file name"},
    {"Missing", "Late.mvm", ": \"MidMapName\": \"Late.mvm\" is no map of "},
};

INSTANTIATE_TEST_SUITE_P(Cases, TemplateMapsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<tMapNameCase>& info) { return info.param.fName; });

}  // namespace
}  // namespace nTemplateMapsTest
