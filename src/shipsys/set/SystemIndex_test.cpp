#include "shipsys/set/SystemIndex.h"

#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/testing/ListTestSystems.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nShipSysTest::tListTestSystem;

// A list that deletes its members with it.
struct tOwningList : tIndividualShipSystemList {
    ~tOwningList() override { DeleteAllSystems(); }
    tListTestSystem* Add(tListTestSystem* system)
    {
        mAddLast(system);
        return system;
    }
};

// Two plain systems around a group of a plain member and an inner group with one member;
// ids renumbered as the case gives them, in the search order (top, group, member, inner
// group, its member, last).
struct tTree {
    explicit tTree(const std::vector<int32_t>& ids)
    {
        fSystems.push_back(fList.Add(new tListTestSystem));
        tListTestSystem* group = fList.Add(new tListTestSystem);
        group->MakeGroup();
        fSystems.push_back(group);
        auto* member = new tListTestSystem;
        EXPECT_TRUE(group->AddSubSystem(member));
        fSystems.push_back(member);
        auto* inner = new tListTestSystem;
        EXPECT_TRUE(group->AddSubSystem(inner));
        inner->MakeGroup();
        fSystems.push_back(inner);
        auto* deepest = new tListTestSystem;
        EXPECT_TRUE(inner->AddSubSystem(deepest));
        fSystems.push_back(deepest);
        fSystems.push_back(fList.Add(new tListTestSystem));
        for (std::size_t i = 0; i < ids.size() && i < fSystems.size(); ++i)
            fSystems[i]->SetUniqueID(ids[i]);
    }
    tOwningList fList;
    std::vector<tIndividualShipSystem*> fSystems;
};

class SystemIndexTest : public testing::TestWithParam<std::vector<int32_t>> {};

// Every id asked (each system's, and ids no system holds) finds what the list's own search
// finds: with ids held twice, the first in the search order.
TEST_P(SystemIndexTest, FindsWhatTheListsSearchFinds)
{
    tTree tree(GetParam());
    tSystemIndex index;
    index.Build(tree.fList);
    std::vector<int32_t> asked = {-1, 0, 9999};
    for (const tIndividualShipSystem* system : tree.fSystems)
        asked.push_back(system->GetUniqueID());
    for (const int32_t id : asked)
        EXPECT_EQ(index.Find(id), tree.fList.FindSystemByUniqueID(id)) << "id " << id;
}

INSTANTIATE_TEST_SUITE_P(Table, SystemIndexTest,
                         testing::Values(std::vector<int32_t>{1, 2, 3, 4, 5, 6},     // in order
                                         std::vector<int32_t>{60, 5, 40, 3, 20, 1},  // out of order
                                         std::vector<int32_t>{7, 8, 7, 9, 7, 8},     // repeated ids
                                         std::vector<int32_t>{4, 4, 4, 4, 4, 4},     // one id for all
                                         std::vector<int32_t>{-5, 100, 0, -5, 100, 0}));

TEST(SystemIndex, AnEmptyListFindsNothing)
{
    tOwningList list;
    tSystemIndex index;
    index.Build(list);
    EXPECT_EQ(index.Find(0), nullptr);
    EXPECT_EQ(index.Find(1), nullptr);
}

// Built again, it follows the list.
TEST(SystemIndex, ABuildReplacesThePreviousOne)
{
    tTree first({1, 2, 3, 4, 5, 6});
    tTree second({1, 2, 3, 4, 5, 6});
    tSystemIndex index;
    index.Build(first.fList);
    index.Build(second.fList);
    for (std::size_t i = 0; i < second.fSystems.size(); ++i)
        EXPECT_EQ(index.Find(second.fSystems[i]->GetUniqueID()), second.fSystems[i]);
}

}  // namespace
