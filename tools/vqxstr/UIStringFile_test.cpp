// vqxstr's big-endian output read back as the framework reads the UI string file.
#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/UI/Scene/UIStringTable.h"
#include "tools/vqxstr/StringTool.h"

#include <gtest/gtest.h>
#include <sstream>

namespace nUIStringFileTest {

namespace {

std::u16string Text(const tString& text)
{
    return std::u16string(text.mGetData(), static_cast<size_t>(text.mLength()));
}

class VqxStrUIStringsTest : public nFileInterfaceTest::FileTest {};

TEST_F(VqxStrUIStringsTest, TheBigEndianTableReadsBackThroughTheUIStringLoader)
{
    // The middle record ends in CR LF and the others in LF; the texts expected below hold neither.
    MakeFile("ui.txt", "# the framework's error texts\n"
                       "tX5Error_X5CAST_ReadSprite\tThe sprite cannot be read\n"
                       "tAccents\t\xC3\xA9t\xC3\xA9 \xE2\x82\xAC | bar kept\r\n"
                       "tLast\tEnd\n");
    std::ostringstream out;
    ASSERT_EQ(nVqxStr::Run({"--be", At("ui.txt"), At("prog/ux5.txt")}, out), 0) << out.str();
    tUIStringTable table;
    // The table was written to prog/ux5.txt, yet the loader is given the bare name and finds it
    // there.
    table.mLoad(tString("ux5.txt"), false);
    const uint32_t first = table.mGetStringId(tString("tX5Error_X5CAST_ReadSprite"));
    // An unknown tag gives id 0, as the last check shows. Without this assertion a failed lookup
    // would turn the comparisons with first + 1 and first + 2 into misleading failures.
    ASSERT_NE(first, 0u);
    // Ids follow the order of the records, one apart, so the texts can be fetched by counting on
    // from the first.
    EXPECT_EQ(table.mGetStringId(tString("tAccents")), first + 1);
    EXPECT_EQ(table.mGetStringId(tString("tLast")), first + 2);
    EXPECT_EQ(Text(table.mGetString(first)), u"The sprite cannot be read");
    EXPECT_EQ(Text(table.mGetString(first + 1)), u"\u00E9t\u00E9 \u20AC | bar kept");
    EXPECT_EQ(Text(table.mGetString(first + 2)), u"End");
    EXPECT_EQ(table.mGetStringId(tString("comment")), 0u);
}

}  // namespace

}  // namespace nUIStringFileTest
