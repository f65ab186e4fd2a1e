#include "network/msg/NetMsgCatalogue.h"

#include <gtest/gtest.h>

#include <vector>

#include "network/msg/NetMsg.h"
#include "network/msg/NetSenderRule.h"
#include "network/msg/testing/NetMsgTestSupport.h"

namespace {

using nNetMsgTest::tMessageObject;

TEST(NetMsgCatalogue, EveryIdWritesItsBodySizeReadsBackAndRefusesEveryCut)
{
    for (int id = 0; id < kNetMessageIds; ++id) {
        const tNetCatalogueEntry& entry = NetCatalogue(id);
        if (entry.fBody != tNetBody::kClass)
            continue;
        SCOPED_TRACE(id);
        tMessageObject out(*entry.fOutClass);
        std::vector<uint8_t> bytes(1024);
        EXPECT_EQ(tNetMsg::mStreamOut(out.mGet(), out.mTable(), bytes.data(), bytes.size()), entry.fFixedBytes);
        nNetMsgTest::Fill(out.mTable(), out.mGet(), static_cast<uint8_t>(id), 5);
        const int32_t written = tNetMsg::mStreamOut(out.mGet(), out.mTable(), bytes.data(), bytes.size());
        ASSERT_GT(written, 0);
        tMessageObject in(*entry.fInClass);
        ASSERT_EQ(tNetMsg::mStreamIn(in.mGet(), in.mTable(), bytes.data(), static_cast<std::size_t>(written)), written);
        EXPECT_TRUE(nNetMsgTest::SameFields(in.mTable(), out.mGet(), in.mGet()));
        for (int32_t cut = 0; cut < written; ++cut) {
            tMessageObject damaged(*entry.fInClass);
            EXPECT_EQ(tNetMsg::mStreamIn(damaged.mGet(), damaged.mTable(), bytes.data(), static_cast<std::size_t>(cut)),
                      kNetStreamRefused);
        }
    }
}

TEST(NetMsgCatalogue, DamageSystemIdsWriteOneClassAndReadAnother)
{
    for (const int id : {82, 83}) {
        EXPECT_STREQ(NetCatalogue(id).fOutClass->fName, "tNetMsg_kDamageORHealSystem");
        EXPECT_STREQ(NetCatalogue(id).fInClass->fName, "tNetMsg_kDamageSystem");
    }
    EXPECT_STREQ(NetCatalogue(7).fInClass->fName, "tNetMsg_kCreateQXLFire");
    EXPECT_EQ(NetCatalogue(6).fInClass->fTable(), NetCatalogue(7).fInClass->fTable());
}

TEST(NetSenderRule, TableHoldsTheListedRules)
{
    EXPECT_EQ(kSenderRule[41].fRule, tSenderRule::kLocalOnly);
    EXPECT_EQ(kSenderRule[12].fRule, tSenderRule::kOwnerOfIdBlock);
    EXPECT_EQ(kSenderRule[14].fRule, tSenderRule::kControllerOfDecidingEntity);
    EXPECT_EQ(kSenderRule[105].fRule, tSenderRule::kOwnerOfTarget);
    for (const int id : {1, 2, 21, 23, 24, 25, 55})
        EXPECT_EQ(kSenderRule[static_cast<std::size_t>(id)].fRule, tSenderRule::kOwnerOfTarget) << id;
    EXPECT_EQ(kSenderRule[100].fRule, tSenderRule::kHost);
    EXPECT_EQ(kSenderRule[52].fRule, tSenderRule::kSenderIsBodyPlayer);
    EXPECT_EQ(kSenderRule[92].fRule, tSenderRule::kOwnerOfBodyShip);
    EXPECT_EQ(kSenderRule[92].fBodyWord, 2);
    EXPECT_EQ(kSenderRule[103].fBodyWord, 3);
    EXPECT_EQ(kSenderRule[47].fRule, tSenderRule::kAny);
}

}  // namespace
