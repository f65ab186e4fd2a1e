/*
 * Checks the command tables through their public look-ups: the size, ends and shared codes of the
 * two lists, the group that chosen codes reach, and a sweep over the whole battle range. The tests
 * share no state and can run in any order, as the tables are constant.
 */
#include "battle/screen/BattleCommandTables.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace nBattleCommandTablesTest {

using namespace tState_Namespace_Tactical;

TEST(BattleCommandTables, NameTableHas182RowsAndTheThreeSwapNamesPostOneCode)
{
    const auto names = CommandNameTable();
    ASSERT_EQ(names.size(), 182u);
    EXPECT_STREQ(names.front().fName, "ExitGame");
    EXPECT_EQ(names.front().fCode, 0x102);
    EXPECT_STREQ(names.back().fName, "StartFire");
    EXPECT_EQ(names.back().fCode, 0x10107);
    int32_t swaps = 0;
    std::set<std::string> distinct;
    for (const tCommandName& row : names) {
        distinct.insert(row.fName);
        // A search backwards from position 0 can match at the front alone, so this is a
        // starts-with test.
        if (std::string(row.fName).rfind("SwapArea5AndArea7", 0) == 0) {
            EXPECT_EQ(row.fCode, 0x100DE) << row.fName;
            ++swaps;
        }
    }
    EXPECT_EQ(swaps, 3);
    EXPECT_EQ(distinct.size(), names.size()) << "every name once";
}

TEST(BattleCommandTables, ControlTableEndsWithAZeroRowAndNamesTheAlertRadio)
{
    const tControlTableEntry* table = ControlCommandTable();
    int32_t rows = 0;
    int32_t alert = 0;
    // The loop stops on the closing row, so rows is both the number of controls and the index of
    // that row in the checks below.
    for (; table[rows].fName != nullptr; ++rows)
        if (std::string(table[rows].fName) == "cAlertStatus")
            alert = table[rows].fId;
    EXPECT_EQ(rows, kControlCommandRows);
    EXPECT_EQ(table[rows].fId, 0);
    EXPECT_EQ(alert, 0x1009B);
    EXPECT_EQ(table[0].fId, 0x10117);
    EXPECT_STREQ(table[rows - 1].fName, "A6_SHIELDS_BOTTOMLEFT");
}

TEST(BattleCommandTables, CodesSelectTheirCases)
{
    struct tRow {
        uint32_t fCode;
        tCommandGroup fGroup;
    };
    // Chosen at the edges: both codes of the range 0x10025 to 0x10026, the gap at 0x10028, and the
    // neighbours 0x10002 and 0x1015D just outside the table.
    const tRow rows[] = {
        {0x10003, tCommandGroup::kGameControl},  {0x10010, tCommandGroup::kOrders},
        {0x10014, tCommandGroup::kTargeting},    {0x10025, tCommandGroup::kNothing},
        {0x10026, tCommandGroup::kNothing},      {0x10028, tCommandGroup::kInterface},
        {0x10031, tCommandGroup::kInterface},    {0x1009B, tCommandGroup::kInterface},
        {0x1010A, tCommandGroup::kEntityParams}, {0x10121, tCommandGroup::kInterface},
        {0x1015B, tCommandGroup::kInterface},    {0x1015C, tCommandGroup::kGameControl},
        {0x10002, tCommandGroup::kInterface},    {0x1015D, tCommandGroup::kInterface},
        {0xFFFFFFFF, tCommandGroup::kInterface},
    };
    for (const tRow& row : rows)
        EXPECT_EQ(CaseGroup(CommandCase(row.fCode)), row.fGroup) << std::hex << row.fCode;
}

TEST(BattleCommandTables, EveryCodeOfTheRangeHasACaseOfTheTableAndOthersPass)
{
    std::set<int32_t> used;
    for (uint32_t code = kFirstBattleCommand; code <= kLastBattleCommand; ++code) {
        const uint8_t handlingCase = CommandCase(code);
        EXPECT_LT(handlingCase, CommandCaseCount()) << std::hex << code;
        used.insert(handlingCase);
    }
    // The set holds distinct numbers below the count, so equal sizes mean that each case from 0 to
    // 76 occurred. A row whose codes were all taken by a later row would fail here.
    EXPECT_EQ(static_cast<int32_t>(used.size()), CommandCaseCount()) << "every case reached";
    EXPECT_EQ(CommandCase(kFirstBattleCommand - 1), 0);
    EXPECT_EQ(CommandCase(kLastBattleCommand + 1), 0);
    EXPECT_EQ(CaseGroup(255), tCommandGroup::kInterface) << "an unknown case passes";
}

}  // namespace nBattleCommandTablesTest
