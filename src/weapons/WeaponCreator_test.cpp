/*
 * Checks the creator list with short-lived creators on the stack and the heap, whose lifetimes
 * decide what is linked when a lookup runs.
 */
#include "weapons/WeaponCreator.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds nothing, since these tests only look creators up; its code doubles as its listing name.
class tNamedCreator final : public tWeaponCreator {
public:
    tNamedCreator(int32_t row, const char* code) : tWeaponCreator(row, code), fCode(code) {}
    tBaseWeapon* Create(tShipSystems*, int32_t) const override { return nullptr; }
    const char* GetSpecCode() const override { return fCode; }

private:
    const char* fCode;
};

TEST(WeaponCreator, TheHigherRowWinsInEitherOrderOfConstruction)
{
    {
        tNamedCreator early(100, "TestCode");
        tNamedCreator late(101, "TestCode");
        EXPECT_EQ(tWeaponCreator::Find("testcode"), &late);
    }
    {
        // Row 101 is linked first here and so stands behind row 100 in the list; Find must go on
        // past its first match.
        tNamedCreator late(101, "TestCode");
        tNamedCreator early(100, "TestCode");
        EXPECT_EQ(tWeaponCreator::Find("TESTCODE"), &late);
    }
    // Both scopes have ended, so their creators have unlinked themselves.
    EXPECT_EQ(tWeaponCreator::Find("TestCode"), nullptr);
}

TEST(WeaponCreator, ADestroyedCreatorLeavesTheList)
{
    auto first = std::make_unique<tNamedCreator>(100, "TestOne");
    tNamedCreator second(101, "TestTwo");
    auto third = std::make_unique<tNamedCreator>(102, "TestThree");
    first.reset();  // in the middle of the list
    EXPECT_EQ(tWeaponCreator::Find("TestOne"), nullptr);
    EXPECT_EQ(tWeaponCreator::First(), third.get());
    third.reset();  // at its head
    EXPECT_EQ(tWeaponCreator::First(), &second);
    EXPECT_EQ(tWeaponCreator::Find("TestTwo"), &second);
}

TEST(WeaponCreator, AnEmptyCodeFindsNothing)
{
    tNamedCreator unnamed(100, "");
    EXPECT_EQ(tWeaponCreator::Find(""), nullptr);
}

}  // namespace
