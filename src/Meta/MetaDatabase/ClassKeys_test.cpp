// The class keys of the campaign records, the campaign values and the mission records,
// and the allocator ids of the records.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/CompressedPosition.h"
#include "Meta/MetaDatabase/FighterSpecEntry.h"
#include "Meta/MetaDatabase/MatchedMission.h"
#include "Meta/MetaDatabase/RecordAllocators.h"
#include "Meta/MetaDatabase/SpecEntry.h"
#include "Meta/Servers/Values/CurrentTime.h"
#include "Meta/Servers/Values/Idiom.h"
#include "common/DataStore/DynamicAllocator.h"
#include "missions/records/MetaLocationSpec.h"
#include "missions/records/ShipStrength.h"
#include "missions/records/Strength.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Sets a class's key object beside the two facts it is checked against, the compiler's type_info
// and the text spelled out in this test. It owns nothing: type_info objects and string literals
// last until the program ends.
struct tKey {
    const nDataStore::tClassKey* fKey;
    const std::type_info* fType;
    const char* fText;
};

// Key and type_info come from the same T. If T had no StaticClassKey of its own, the call would
// find the one of its base class, and the entry would pair T's type with a key whose type and text
// belong to the base.
template <class T>
tKey KeyOf(const char* text)
{
    return {&T::StaticClassKey(), &typeid(T), text};
}

// A class is covered only once it has a line here. Nested classes are written innermost name
// first, as in tDetailTime@tNewsStory. The text of tTension places it inside
// tPoliticalTensionVector although the code reaches it through the matrix, so the text cannot be
// worked out from the C++ path used here.
std::vector<tKey> AllKeys()
{
    using tTension = tPoliticalTensionMatrix::tPoliticalTension;
    using tRow = tPoliticalTensionMatrix::tPoliticalTensionVector;
    return {KeyOf<tCompressedPosition>(".?AVtCompressedPosition@@"),
            KeyOf<tMetaMapDesc>(".?AVtMetaMapDesc@@"),
            KeyOf<tMetaMapHex>(".?AVtMetaMapHex@@"),
            KeyOf<tNotify>(".?AVtNotify@@"),
            KeyOf<tTurn>(".?AVtTurn@@"),
            KeyOf<tCampaignInfo>(".?AVtCampaignInfo@@"),
            KeyOf<tNewsStory>(".?AVtNewsStory@@"),
            KeyOf<tNewsStory::tDetailTime>(".?AVtDetailTime@tNewsStory@@"),
            KeyOf<tPoliticalTensionMatrix>(".?AVtPoliticalTensionMatrix@@"),
            KeyOf<tRow>(".?AVtPoliticalTensionVector@tPoliticalTensionMatrix@@"),
            KeyOf<tTension>(".?AVtPoliticalTension@tPoliticalTensionVector@tPoliticalTensionMatrix@@"),
            KeyOf<tCurrentTime>(".?AVtCurrentTime@@"),
            KeyOf<tIdiom>(".?AVtIdiom@@"),
            KeyOf<tMetaLocationSpec>(".?AVtMetaLocationSpec@@"),
            KeyOf<tShipStrength>(".?AVtShipStrength@@"),
            KeyOf<tStrength>(".?AVtStrength@@"),
            KeyOf<tShip>(".?AVtShip@@"),
            KeyOf<tAuctionItem>(".?AVtAuctionItem@@"),
            KeyOf<tServCharacter>(".?AVtServCharacter@@"),
            KeyOf<tServCharacter::tShipCache>(".?AVtShipCache@tServCharacter@@"),
            KeyOf<tClientCharacter>(".?AVtClientCharacter@@"),
            KeyOf<tSpecEntry>(".?AVtSpecEntry@@"),
            KeyOf<tFighterSpecEntry>(".?AVtFighterSpecEntry@@"),
            KeyOf<tCharacterScore>(".?AVtCharacterScore@@"),
            KeyOf<tTeamSlot>(".?AVtTeamSlot@@"),
            KeyOf<tTeamInfo>(".?AVtTeamInfo@@"),
            KeyOf<tMissionProfile::tMissionInfo>(".?AVtMissionInfo@tMissionProfile@@"),
            KeyOf<tMissionProfile>(".?AVtMissionProfile@@"),
            KeyOf<tPreparedMissions>(".?AVtPreparedMissions@@"),
            KeyOf<tPlayingTeamInfo>(".?AVtPlayingTeamInfo@@"),
            KeyOf<tMatchedMission>(".?AVtMatchedMission@@"),
            KeyOf<tTeamMissionCompleteResults>(".?AVtTeamMissionCompleteResults@@"),
            KeyOf<tMissionCompleteResults>(".?AVtMissionCompleteResults@@"),
            KeyOf<tBattles>(".?AVtBattles@@")};
}

TEST(ClassKeysTest, EveryStreamableHasAWellFormedUniqueKeyOfItsOwn)
{
    // Both sets outlive the loop, so each insert is compared with the keys before it; for a
    // duplicate, second is false.
    std::set<std::string> texts;
    std::set<uint32_t> checks;
    for (const tKey& key : AllKeys()) {
        SCOPED_TRACE(key.fText);
        EXPECT_STREQ(key.fKey->KeyText(), key.fText);
        EXPECT_TRUE(nDataStore::IsValidClassKeyText(key.fKey->KeyText()));
        // Catches a key that has the right text but is bound to another class, which the text
        // checks alone would let pass.
        EXPECT_TRUE(key.fKey->Type() == *key.fType);
        EXPECT_TRUE(texts.insert(key.fText).second);
        // Two different texts can still share one 32-bit check number, so the numbers need a set
        // of their own.
        EXPECT_TRUE(checks.insert(key.fKey->CRC()).second);
    }
}

TEST(ClassKeysTest, CreateBeforeTheRegistrysFirstUseStampsMinusOne)
{
    // The state before first use exists once per process and cannot be restored, so the test skips
    // itself when another test has already made the registry hand out ids.
    if (tClassAllocator<tTurn>::ClassID() != -1)
        GTEST_SKIP() << "the registry was used earlier in this process; CTest runs this test alone";
    // The id is stamped when the object is made. Creating before any numbering still gives a real
    // tTurn, only with -1 as its id.
    const std::unique_ptr<tAllocatedClass> early(gTurnAllocator.Create());
    EXPECT_EQ(early->GetAllocatorID(), -1);
    EXPECT_NE(dynamic_cast<tTurn*>(early.get()), nullptr);
    // Called for its side effect, the numbering of the classes; the index it returns is not
    // needed.
    tDynamicAllocator::Instance()->FindIndex(&tTurn::StaticClassKey());
    const std::unique_ptr<tAllocatedClass> late(gTurnAllocator.Create());
    EXPECT_EQ(late->GetAllocatorID(), tClassAllocator<tTurn>::ClassID());
    // The equality above would also hold if both ids were still -1; this line rules that out.
    EXPECT_GE(late->GetAllocatorID(), 0);
}

// An id is the rank of the class's key text among the registered records, so it depends on the
// spelling and not on link or construction order. Adding a record shifts the ids after it: a text
// sorting between tBattles and tCampaignInfo would move tCampaignInfo from 2 to 3.
TEST(ClassKeysTest, AllocatorIdsFollowTheKeyTexts)
{
    // The twelve records, in the byte order of their key texts.
    const std::vector<const char*> records = {
        ".?AVtAuctionItem@@",      ".?AVtBattles@@",       ".?AVtCampaignInfo@@", ".?AVtMetaMapDesc@@",
        ".?AVtMetaMapHex@@",       ".?AVtNewsStory@@",     ".?AVtNotify@@",       ".?AVtPoliticalTensionMatrix@@",
        ".?AVtPreparedMissions@@", ".?AVtServCharacter@@", ".?AVtShip@@",         ".?AVtTurn@@"};
    tDynamicAllocator* registry = tDynamicAllocator::Instance();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The position in the list is the expected id, looked up in both directions: text to
        // index, then index back to text.
        EXPECT_EQ(registry->FindIndexByName(records[i]), int32_t(i)) << records[i];
        EXPECT_STREQ(registry->GetType(int32_t(i))->KeyText(), records[i]);
    }
    // Index 12 is one past the last record and must give null, so a thirteenth registered record
    // makes the test fail.
    EXPECT_EQ(registry->GetType(int32_t(records.size())), nullptr);
    // The same numbers reached by type instead of by text. They are written out so that a change
    // of order shows here as well as in the list.
    EXPECT_EQ(tClassAllocator<tAuctionItem>::ClassID(), 0);
    EXPECT_EQ(tClassAllocator<tBattles>::ClassID(), 1);
    EXPECT_EQ(tClassAllocator<tCampaignInfo>::ClassID(), 2);
    EXPECT_EQ(tClassAllocator<tMetaMapDesc>::ClassID(), 3);
    EXPECT_EQ(tClassAllocator<tMetaMapHex>::ClassID(), 4);
    EXPECT_EQ(tClassAllocator<tNewsStory>::ClassID(), 5);
    EXPECT_EQ(tClassAllocator<tNotify>::ClassID(), 6);
    EXPECT_EQ(tClassAllocator<tPoliticalTensionMatrix>::ClassID(), 7);
    EXPECT_EQ(tClassAllocator<tPreparedMissions>::ClassID(), 8);
    EXPECT_EQ(tClassAllocator<tServCharacter>::ClassID(), 9);
    EXPECT_EQ(tClassAllocator<tShip>::ClassID(), 10);
    EXPECT_EQ(tClassAllocator<tTurn>::ClassID(), 11);
    // Creating by number must run the allocator of the matching class: 11 gives a tTurn that
    // carries 11 itself. The test owns what Create returns, hence the unique_ptr.
    const std::unique_ptr<tAllocatedClass> created(registry->Create(11));
    EXPECT_NE(dynamic_cast<tTurn*>(created.get()), nullptr);
    EXPECT_EQ(created->GetAllocatorID(), 11);
    const std::unique_ptr<tAllocatedClass> ship(registry->Create(10));
    EXPECT_NE(dynamic_cast<tShip*>(ship.get()), nullptr);
    const std::unique_ptr<tAllocatedClass> character(registry->Create(9));
    EXPECT_NE(dynamic_cast<tServCharacter*>(character.get()), nullptr);
    const std::unique_ptr<tAllocatedClass> prepared(registry->Create(8));
    EXPECT_NE(dynamic_cast<tPreparedMissions*>(prepared.get()), nullptr);
    EXPECT_EQ(prepared->GetAllocatorID(), 8);
    const std::unique_ptr<tAllocatedClass> battle(registry->Create(1));
    EXPECT_NE(dynamic_cast<tBattles*>(battle.get()), nullptr);
    EXPECT_EQ(battle->GetAllocatorID(), 1);
    const std::unique_ptr<tAllocatedClass> item(registry->Create(0));
    EXPECT_NE(dynamic_cast<tAuctionItem*>(item.get()), nullptr);
}

}  // namespace
