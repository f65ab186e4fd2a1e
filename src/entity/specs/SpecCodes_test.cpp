/*
 * Checks the code table itself and then the lookups in both directions. Fixed positions are
 * spelled out because they serve as codes, so inserting or reordering an entry has to fail here.
 * The parameterized cases put each text through both lookups, which shows that a weapon text is no
 * arc and the other way round.
 */
#include "entity/specs/SpecCodes.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(SpecCodes, TableHoldsItsFourPartsAtTheirPositions)
{
    ASSERT_EQ(kSpecCodes.size(), 133u);
    EXPECT_STREQ(kSpecCodes[0], "Qlot");
    EXPECT_STREQ(kSpecCodes[11], "PlaR");
    EXPECT_STREQ(kSpecCodes[33], "Qv1");
    EXPECT_STREQ(kSpecCodes[40], "ADD30");
    EXPECT_EQ(kSpecCodes[41], nullptr);
    EXPECT_STREQ(kSpecCodes[42], "1");
    EXPECT_STREQ(kSpecCodes[50], "FA");
    EXPECT_STREQ(kSpecCodes[87], "VQBL");
    EXPECT_STREQ(kSpecCodes[88], "kBridgeGroupHardPoint");
    EXPECT_STREQ(kSpecCodes[106], "kProbeHardPoint");
    EXPECT_STREQ(kSpecCodes[107], "kAnyWeapon_ForDamageOnly");
    EXPECT_STREQ(kSpecCodes[111], "ADD_6");
    EXPECT_STREQ(kSpecCodes[132], "kTractor_ForDamageOnly");
    for (std::size_t i = 0; i < kSpecCodes.size(); ++i) {
        // Entry 41 is the empty one that separates weapons from arcs; a null or empty text
        // anywhere else would be a hole in the table.
        if (i != 41) {
            EXPECT_TRUE(kSpecCodes[i] != nullptr && kSpecCodes[i][0] != '\0') << "entry " << i;
        }
    }
}

// Each weapon and arc text finds its own position, so no earlier entry shadows it.
TEST(SpecCodes, EveryWeaponAndArcTextFindsItsOwnPosition)
{
    for (int32_t kind = 0; kind < kWeaponCodeCount; ++kind) {
        EXPECT_EQ(LookupWeaponCode(WeaponCodeName(kind)), kind) << WeaponCodeName(kind);
        // EXPECT_EQ on two char pointers compares addresses, so the name must be the table's own
        // entry and not just an equal text.
        EXPECT_EQ(WeaponCodeName(kind), kSpecCodes[static_cast<std::size_t>(kind)]);
    }
    for (int32_t arc = 0; arc < kArcCodeCount; ++arc) {
        EXPECT_EQ(LookupArcCode(ArcCodeName(arc)), arc) << ArcCodeName(arc);
        EXPECT_EQ(ArcCodeName(arc), kSpecCodes[static_cast<std::size_t>(kFirstArcCode + arc)]);
    }
}

TEST(SpecCodes, NamesOutsideTheirPartAreNull)
{
    EXPECT_EQ(WeaponCodeName(-1), nullptr);
    // 41 and 46 are the first values past each part. Arc 46 would be table entry 88, a hard-point
    // text, so the bound matters.
    EXPECT_EQ(WeaponCodeName(41), nullptr);
    EXPECT_EQ(ArcCodeName(-1), nullptr);
    EXPECT_EQ(ArcCodeName(46), nullptr);
    EXPECT_STREQ(ArcCodeName(8), "FA");
}

// One text with the answers expected from both lookups, where -1 means the text is not in that
// part.
struct tCodeCase {
    const char* fLabel;
    const char* fText;
    int32_t fWeapon;  // LookupWeaponCode's answer
    int32_t fArc;     // LookupArcCode's answer
};

class SpecCodeLookup : public ::testing::TestWithParam<tCodeCase> {};

TEST_P(SpecCodeLookup, AnswersThePositionWithinItsPartOrMinusOne)
{
    const tCodeCase& c = GetParam();
    EXPECT_EQ(LookupWeaponCode(c.fText), c.fWeapon) << '"' << c.fText << '"';
    EXPECT_EQ(LookupArcCode(c.fText), c.fArc) << '"' << c.fText << '"';
}

// The cases cover letter case, both ends of each part and near misses. ADD_6 is entry 111 and
// differs from the weapon text ADD6, and a trailing blank is not trimmed.
const tCodeCase kCodeCases[] = {
    {"WeaponAsWritten", "PlaR", 11, -1},
    {"WeaponLowerCase", "plar", 11, -1},
    {"WeaponUpperCase", "PLAR", 11, -1},
    {"FirstWeapon", "qlot", 0, -1},
    {"LastWeapon", "add30", 40, -1},
    {"WeaponWithoutCreator", "DroH", 28, -1},
    {"ArcAsWritten", "FA", -1, 8},
    {"ArcLowerCase", "rs", -1, 9},
    {"FirstArc", "1", -1, 0},
    {"NamedArc", "arc360", -1, 3},
    {"LastArc", "vqbl", -1, 45},
    {"HardPointIsNeither", "kBridgeGroupHardPoint", -1, -1},
    {"DamageOnlyIsNeither", "ADD_6", -1, -1},
    {"LastEntryIsNeither", "kTractor_ForDamageOnly", -1, -1},
    {"EmptyText", "", -1, -1},
    {"PrefixOfACode", "Pla", -1, -1},
    {"TrailingBlank", "PlaR ", -1, -1},
    {"UnknownText", "Cannon", -1, -1},
};

INSTANTIATE_TEST_SUITE_P(Texts, SpecCodeLookup, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<tCodeCase>& info) {
                             // The label becomes part of the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return std::string(info.param.fLabel);
                         });

}  // namespace
