/*
 * Checks ParseTagSpec against a table of specs with their expected fields, then against input it
 * must cut or refuse. The rows pin down how the meaning of a field depends on those before it, so
 * a change to the order of classification shows up as a failing row.
 */
#include "Vantor/Base/StrMgr/TagSpec.h"

#include "Vantor/Base/StrMgr/FormatException.h"

#include <gtest/gtest.h>

namespace {

TEST(TagSpec, FieldsAreClassifiedInOrder)
{
    struct tCase {
        const char* fSpec;
        const char* fName;
        const char* fKey;
        int32_t fCategory;
        int fWidth;
        int fPrecision;
        char fAlign;
    } cases[] = {
        {"count", "count", "", tTagSpec::kPlain, 0, -1, 'R'},
        {"count:3", "count", "", tTagSpec::kPlain, 3, -1, 'R'},
        {"count:3:L", "count", "", tTagSpec::kPlain, 3, -1, 'L'},
        {"count:L", "count", "", tTagSpec::kPlain, 0, -1, 'L'},
        {"speed:0:2", "speed", "", tTagSpec::kPlain, 0, 2, 'R'},
        {"speed:6:2:L", "speed", "", tTagSpec::kPlain, 6, 2, 'L'},
        {"#:speed", "speed", "", tTagSpec::kNumber, 0, -1, 'R'},
        {"$:name", "name", "", tTagSpec::kText, 0, -1, 'R'},
        {"$RANK:level", "level", "RANK", tTagSpec::kKeyed, 0, -1, 'R'},
        {"RANK:level", "level", "RANK", tTagSpec::kKeyed, 0, -1, 'R'},
        {"$RANK:level:5", "level", "RANK", tTagSpec::kKeyed, 5, -1, 'R'},
        {"$RANK:level:5:2", "level", "RANK", tTagSpec::kKeyed, 5, 2, 'R'},
        {"$RANK:level:5:L", "level", "RANK", tTagSpec::kKeyed, 5, -1, 'L'},
        {"$RANK:level:L", "level", "RANK", tTagSpec::kKeyed, 0, -1, 'R'},  // L ignored there
        {"$RANK:7", "$RANK", "RANK", tTagSpec::kPlain, 7, -1, 'R'},
        {"#", "#", "", tTagSpec::kPlain, 0, -1, 'R'},  // an only field is a name
        {"a:b:c:d:e:f:g:h:i:j:k", "b", "a", tTagSpec::kKeyed, 0, -1, 'R'},
        {"count:300", "count", "", tTagSpec::kPlain, 44, -1, 'R'},  // 300 in 8 bits
    };
    for (const tCase& c : cases) {
        // Adds the spec to each failure message, since all rows share the expectations below.
        SCOPED_TRACE(c.fSpec);
        tTagSpec spec = ParseTagSpec(c.fSpec);
        EXPECT_EQ(spec.fName, c.fName);
        EXPECT_EQ(spec.fKey, c.fKey);
        EXPECT_EQ(spec.fCategory, c.fCategory);
        // The 8-bit width and precision promote to int here, so they compare as numbers.
        EXPECT_EQ(spec.fWidth, c.fWidth);
        EXPECT_EQ(spec.fPrecision, c.fPrecision);
        EXPECT_EQ(spec.fAlign, c.fAlign);
    }
}

TEST(TagSpec, SpecsWithoutFieldsOrNamesAreRefused)
{
    // Eighty characters without a ':' are cut to 50 and become the name, so length alone is no
    // error.
    EXPECT_EQ(ParseTagSpec(std::string(80, 'x').c_str()).fName, std::string(50, 'x'));
    // The cast gives both list elements one type; a bare nullptr beside "" would not compile.
    for (const char* spec : {static_cast<const char*>(nullptr), ""}) {
        try {
            ParseTagSpec(spec);
            ADD_FAILURE() << "no throw";
        } catch (eFormatException e) {
            EXPECT_EQ(e, kFormatNoSpec);
        }
    }
    // None of these leaves a field to serve as the name: "#:3" is a number mark and a width, ":L"
    // an empty field and an alignment.
    for (const char* spec : {":", "#:3", ":L", ":3", "#:"}) {
        try {
            ParseTagSpec(spec);
            ADD_FAILURE() << spec;
        } catch (eFormatException e) {
            EXPECT_EQ(e, kFormatNoName) << spec;
        }
    }
}

}  // namespace
