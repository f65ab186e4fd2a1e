#include "network/msg/NetMsgCatalogue.h"

#include "network/msg/NetMsg.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"
#include "network/msg/NetMsgSession.h"
#include "network/msg/NetSenderRule.h"
#include "network/msg/NetWireOffset.h"
#include "network/msg/testing/NetMsgTestSupport.h"

#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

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

// Each fixed-width field of the object gets bytes of the generator.
void FillRandom(const tNetField* table, void* message, std::mt19937& random)
{
    auto* object = static_cast<unsigned char*>(message);
    for (const tNetField* field = table; field->fCode != kNetCodeEnd; ++field) {
        const std::size_t bytes =
            field->fCode < 0 ? static_cast<std::size_t>(-field->fCode) : static_cast<std::size_t>(field->fCode);
        for (std::size_t i = 0; i < bytes; ++i)
            object[field->fOffset + i] = static_cast<unsigned char>(random());
    }
}

// The typed calls' fast path (the fixed layout's runs) against the table walk, for every
// class of the catalogue with a fixed layout, over random field values: the same bytes
// written, the same fields read back.
TEST(NetMsgCatalogue, FixedLayoutRunsWriteAndReadWhatTheTableWalkDoes)
{
    std::mt19937 random(20261217);
    int fixedClasses = 0;
    for (const tNetMsgClass* type : nNetMsgTest::AllClasses()) {
        SCOPED_TRACE(type->fName);
        const tNetField* table = type->fTable();
        const tNetMsg::tFixedLayout layout = tNetMsg::mFixedLayoutOf(table);
        if (!layout.fFixed) {
            bool variable = false;
            for (const tNetField* field = table; field->fCode != kNetCodeEnd; ++field)
                variable = variable || field->fCode == kNetCodeString || field->fCode == kNetCodeText ||
                           field->fCode == kNetCodeBuffer;
            EXPECT_TRUE(variable) << "a table of fixed-width fields only has a fixed layout";
            continue;
        }
        ++fixedClasses;
        for (int round = 0; round < 8; ++round) {
            tMessageObject message(*type);
            FillRandom(table, message.mGet(), random);
            std::vector<uint8_t> walked(layout.fSize + 8, 0xAA), copied(layout.fSize + 8, 0xAA);
            ASSERT_EQ(tNetMsg::mStreamOut(message.mGet(), table, walked.data(), walked.size()),
                      static_cast<int32_t>(layout.fSize));
            tNetMsg::mCopyRuns<true>(layout, copied.data(), static_cast<unsigned char*>(message.mGet()));
            EXPECT_EQ(walked, copied);

            tMessageObject byWalk(*type), byRuns(*type);
            ASSERT_EQ(tNetMsg::mStreamIn(byWalk.mGet(), table, walked.data(), layout.fSize),
                      static_cast<int32_t>(layout.fSize));
            tNetMsg::mCopyRuns<false>(layout, walked.data(), static_cast<unsigned char*>(byRuns.mGet()));
            EXPECT_TRUE(nNetMsgTest::SameFields(table, byWalk.mGet(), byRuns.mGet()));
            EXPECT_TRUE(nNetMsgTest::SameFields(table, message.mGet(), byRuns.mGet()));
        }
    }
    EXPECT_GT(fixedClasses, 50);
}

// The typed calls take the runs when the buffer holds the whole message and walk the
// table otherwise: the same answer and bytes either way, and a short buffer refused.
TEST(NetMsgCatalogue, TypedCallsAnswerAsTheTableWalk)
{
    tNetMsg_kCorrectPos message;
    std::mt19937 random(7);
    FillRandom(tNetMsg_kCorrectPos::mGetFieldTable(), &message, random);
    std::vector<uint8_t> typed(46), walked(46);
    ASSERT_EQ(tNetMsg::mStreamOut(message, typed.data(), typed.size()), 46);
    ASSERT_EQ(tNetMsg::mStreamOut(&message, tNetMsg_kCorrectPos::mGetFieldTable(), walked.data(), walked.size()), 46);
    EXPECT_EQ(typed, walked);
    tNetMsg_kCorrectPos back;
    ASSERT_EQ(tNetMsg::mStreamIn(back, typed.data(), typed.size()), 46);
    EXPECT_TRUE(nNetMsgTest::SameFields(tNetMsg_kCorrectPos::mGetFieldTable(), &message, &back));
    EXPECT_EQ(tNetMsg::mStreamOut(message, typed.data(), 45), kNetStreamRefused);
    EXPECT_EQ(tNetMsg::mStreamIn(back, typed.data(), 45), kNetStreamRefused);
}

// The catalogue is indexed by the id enumeration: every id in use has an enumerator,
// every enumerator names an id in use, and where the debug listing names an id, the
// enumerator is that name (54's listed "KChangeHost" is the one spelling kept apart).
TEST(NetMsgCatalogue, NamesAndIdsFollowTheIdEnumeration)
{
    for (int id = 0; id < kNetMessageIds; ++id) {
        SCOPED_TRACE(id);
        const tNetCatalogueEntry& entry = NetCatalogue(id);
        const std::string_view name = kNetMsgIdNames[static_cast<std::size_t>(id)];
        EXPECT_EQ(entry.fBody != tNetBody::kUnused, !name.empty());
        if (entry.fName == nullptr)
            continue;
        if (id == tNetMsgId::kChangeHost)
            EXPECT_STREQ(entry.fName, "KChangeHost");
        else
            EXPECT_EQ(std::string_view(entry.fName), name);
    }
    EXPECT_EQ(tNetMsgId::kKillEntity, 20);
    EXPECT_EQ(tNetMsgId::kUpdateCloakStatus, 105);
    EXPECT_EQ(tNetMsgId::kSeekerContact, 106);
    EXPECT_TRUE(kNetMsgIdNames[89].empty());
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
    EXPECT_EQ(kSenderRule[12].fRule, tSenderRule::kOwnerOfIdBlockOrHost);
    EXPECT_EQ(kSenderRule[14].fRule, tSenderRule::kControllerOfDecidingEntity);
    EXPECT_EQ(kSenderRule[105].fRule, tSenderRule::kOwnerOfTarget);
    EXPECT_EQ(kSenderRule[106].fRule, tSenderRule::kOwnerOfBodyShip);
    EXPECT_EQ(SenderBodyOffset(kSenderRule[106].fBody), 0);
    for (const int id : {1, 2, 21, 23, 24, 25, 55})
        EXPECT_EQ(kSenderRule[static_cast<std::size_t>(id)].fRule, tSenderRule::kOwnerOfTarget) << id;
    EXPECT_EQ(kSenderRule[100].fRule, tSenderRule::kHost);
    EXPECT_EQ(kSenderRule[52].fRule, tSenderRule::kSenderIsBodyPlayer);
    EXPECT_EQ(kSenderRule[92].fRule, tSenderRule::kOwnerOfBodyShip);
    // The ship is the third word of 92's body and the fourth of 103's.
    EXPECT_EQ(SenderBodyOffset(kSenderRule[92].fBody), 2 * 4);
    EXPECT_EQ(SenderBodyOffset(kSenderRule[103].fBody), 3 * 4);
    EXPECT_EQ(kSenderRule[47].fRule, tSenderRule::kSenderIsBodyPlayer);
    EXPECT_EQ(kSenderRule[101].fRule, tSenderRule::kAny);
    EXPECT_EQ(kSenderRule[54].fRule, tSenderRule::kHostChange);
}

// The offsets the rules read are found in the field tables; they are the bytes the
// rules have always read.
TEST(NetSenderRule, BodyOffsetsComeFromTheFieldTablesAtTheirWireBytes)
{
    using F = tSenderBodyField;
    const struct {
        F fField;
        int32_t fOffset;
    } kCases[] = {
        {F::kNone, -1},         {F::kCreateShipId, 26},    {F::kBodyPlayer, 0},
        {F::kDamageSource, 9},  {F::kSystemAnswerShip, 8}, {F::kItemAnswerShip, 12},
        {F::kTransportMode, 0}, {F::kTransportShip, 4},    {F::kTransportFlag, 16},
        {F::kTractorTarget, 0}, {F::kTractorEngage, 4},    {F::kOldHost, 0},
        {F::kNewHost, 4},       {F::kContactTarget, 0},
    };
    ASSERT_EQ(std::size(kCases), static_cast<std::size_t>(F::kCount));
    for (const auto& c : kCases)
        EXPECT_EQ(SenderBodyOffset(c.fField), c.fOffset) << static_cast<int>(c.fField);
    EXPECT_EQ(SenderBodyOffset(F::kCount), -1);
    // The fields one offset stands for lie alike in every class that carries them.
    EXPECT_EQ(NetWireOffsetOf(&tNetMsg_kQUERRYREQUEST_HEALTH_PERCENTAGE::fShip), 8);
    for (const int32_t offset :
         {NetWireOffsetOf(&tNetMsg_kSetPlayerReady::fPlayerId), NetWireOffsetOf(&tNetMsg_kSetPlayerTeam::fPlayerId),
          NetWireOffsetOf(&tNetMsg_kSetPlayerTag::fPlayerId), NetWireOffsetOf(&tNetMsg_kSetPlayerFleetInfo::fPlayerId),
          NetWireOffsetOf(&tNetMsg_kSetPlayerRace::fPlayerId), NetWireOffsetOf(&tNetMsg_kPlayerInfo::fPlayerId),
          NetWireOffsetOf(&tNetMsg_kSessionChat::fPlayerId), NetWireOffsetOf(&tNetMsg_kReadyToStart::fPlayerId),
          NetWireOffsetOf(&tNetMsg_kReadyPolling::fPlayerId),
          NetWireOffsetOf(&tNetMsg_kSendDropInPlayerInfo::fPlayerId)})
        EXPECT_EQ(offset, 0);
}

TEST(NetMsg, WireOffsetSumsTheFixedFieldsBeforeTheMember)
{
    // The wire order is not the member order: the id follows the vectors and the heading.
    EXPECT_EQ(NetWireOffsetOf(&tNetMsg_kCreateShipFromSpec::fPosition), 0);
    EXPECT_EQ(NetWireOffsetOf(&tNetMsg_kCreateShipFromSpec::fFacingPoint), 12);
    EXPECT_EQ(NetWireOffsetOf(&tNetMsg_kCreateShipFromSpec::fHeading), 24);
    EXPECT_EQ(NetWireOffsetOf(&tNetMsg_kCreateShipFromSpec::fFactoryValue), 26 + 4 + 1 + 1 + 4 * 4);
    // The name is the first field of variable width: its own offset is known, what follows not.
    EXPECT_EQ(NetWireOffsetOf(&tNetMsg_kCreateShipFromSpec::fShipName), 26 + 4 + 1 + 1 + 5 * 4);
    EXPECT_EQ(NetWireOffsetOf(&tNetMsg_kCreateShipFromSpec::fSpecification), -1);
    EXPECT_EQ(NetWireOffsetOf(&tNetMsg_kCreateShipFromSpec::fSecondName), -1);
    // A member offset no field starts at.
    const tNetField table[] = {{kNetCodeLong, 0, 0}, {kNetCodeByte, 8, 0}, {}};
    EXPECT_EQ(NetWireOffsetIn(table, 8), 4);
    EXPECT_EQ(NetWireOffsetIn(table, 4), -1);
}

}  // namespace
