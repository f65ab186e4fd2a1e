// The game program's link brings the campaign records' class allocators: the object
// store finds a stored record's allocator by the key text it holds.
#include "common/DataStore/DynamicAllocator.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(CampaignRecordsTest, TheMapDescriptionsAllocatorIsFoundByItsKeyText)
{
    tDynamicAllocator* registry = tDynamicAllocator::Instance();
    const int32_t id = registry->FindIndexByName(".?AVtMetaMapDesc@@");
    ASSERT_NE(id, tDynamicAllocator::kInvalidAllocatorID);
    const std::unique_ptr<tAllocatedClass> record(registry->Create(id));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->ClassKey().KeyText(), ".?AVtMetaMapDesc@@");
    EXPECT_EQ(record->GetAllocatorID(), id);
    for (const char* key : {".?AVtNotify@@", ".?AVtTurn@@"})
        EXPECT_NE(registry->FindIndexByName(key), tDynamicAllocator::kInvalidAllocatorID) << key;
}

}  // namespace
