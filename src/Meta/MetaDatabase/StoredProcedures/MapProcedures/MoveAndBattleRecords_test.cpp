// The move, tension, battle and empire records' own bytes and defaults.
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/GetPoliticalTensionRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/LogonInformationRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/MetaMapMoveRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/ProcessBattleRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestChangeHexAttribute.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/RequestEmpireStatus.h"
#include "Meta/MetaDatabase/StoredProcedures/MapProcedures/TakeCensusRequest.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace nStoredProcedureArguments;
using nRecordTest::Hex;
using nStreamTest::Written;

tRefPtr<nSwitch::tAddress> Address(int32_t switchID, int32_t objectID)
{
    return tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(switchID, objectID));
}

// The return header, little-endian: flag 01 for a return address, switch 5, object 12, message 7.
// It matches Address(5, 12) with message 7 in the tests below.
const nStreamTest::tBytes kHeader = Hex("01 05000000 0C000000 07000000");

// Works on a copy of kHeader, so the shared constant stays as it is for the other tests.
nStreamTest::tBytes AfterHeader(const nStreamTest::tBytes& fields)
{
    nStreamTest::tBytes bytes = kHeader;
    bytes.insert(bytes.end(), fields.begin(), fields.end());
    return bytes;
}

TEST(MoveRecordsTest, TheLogonInformationIsItsFieldWhateverItsAddress)
{
    tLogonInformationRequest request(3);
    EXPECT_EQ(Written(request, 0), Hex("03000000"));
    // Setting a return address leaves the bytes unchanged, so this request, unlike the others
    // here, does not send its header. That is why the copy read back below wants no response.
    request.SetReturn(Address(5, 12), 7);
    EXPECT_EQ(Written(request, 0), Hex("03000000"));
    tLogonInformationRequest back;
    EXPECT_EQ(nStreamTest::ReadInto(back, Hex("03000000"), 8), 4u);
    EXPECT_EQ(back.GetAttempts(), 3u);
    EXPECT_FALSE(back.WantsResponse());
}

TEST(MoveRecordsTest, ADefaultMoveNamesNoOneAndWantsNothing)
{
    const tMetaMapMoveRequest move;
    EXPECT_FALSE(move.GetCharacterID().IsValid());
    EXPECT_EQ(move.GetDestination(), tHexPoint(-1, -1));
    EXPECT_EQ(move.GetTime(), 0u);
    // 17 bytes: flag 00 for no return address, character id 0, the destination as -1 and -1, then
    // time 0.
    EXPECT_EQ(Written(move, 0), Hex("00 00000000 FFFFFFFF FFFFFFFF 00000000"));
    const tMetaMapMoveRequest::tMetaMapMoveResponse answer;
    // An answer starts with its result, which is 1 by default, where a request starts with the
    // return flag.
    EXPECT_EQ(Written(answer, 0), Hex("01000000 00000000 FFFFFFFF FFFFFFFF 00000000 00000000"));
}

TEST(TensionRecordsTest, ADefaultRequestNamesNoEmpiresAndItsAnswerIsUnknown)
{
    const tGetPoliticalTensionRequest request;
    EXPECT_EQ(Written(request, 0), Hex("00 FFFFFFFF FFFFFFFF"));
    // An empty matrix does not know the pair, so the text falls back to the question marks while
    // the result still stays 1.
    const tGetPoliticalTensionRequest::tGetPoliticalTensionResponse answer(request, tPoliticalTensionMatrix());
    EXPECT_EQ(answer.GetText(), "???");
    EXPECT_EQ(answer.GetResult(), 1u);
}

TEST(TensionRecordsTest, AKnownPairGetsTheFirstPersonSentence)
{
    const std::unique_ptr<nDatabase::tDatabaseObject> record = nRecordTest::FilledTension();
    const auto& matrix = dynamic_cast<const tPoliticalTensionMatrix&>(*record);
    tPoliticalTensionMatrix::tPoliticalTension tension;
    // An ASSERT, because the sentence below would otherwise be built from a tension that was not
    // filled in.
    ASSERT_TRUE(matrix.GetTension(0, 1, &tension));
    std::string sentence;
    // The expected sentence comes from the matrix itself, so the test holds the answer to the same
    // wording without spelling it out.
    matrix.DescribeTension(sentence, tension, true);
    const tGetPoliticalTensionRequest request(Address(5, 12), 7, 0, 1);
    const tGetPoliticalTensionRequest::tGetPoliticalTensionResponse answer(request, matrix);
    EXPECT_EQ(answer.GetText(), sentence);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(answer.GetText().rfind("We ", 0), 0u) << answer.GetText();
    // The filled matrix has no tension for the pair 0 and 4, so even a matrix with content gives
    // the fallback text.
    EXPECT_EQ(tGetPoliticalTensionRequest::tGetPoliticalTensionResponse(
                  tGetPoliticalTensionRequest(Address(5, 12), 7, 0, 4), matrix)
                  .GetText(),
              "???");
}

TEST(BattleRecordsTest, TheCensusLimitsAreTwoBytesEach)
{
    // 100 is 0x64, so each limit is 64 00 in little-endian order.
    EXPECT_EQ(Written(tTakeCensusRequest(Address(5, 12), 7, 100, 100), 0), AfterHeader(Hex("6400 6400")));
    const tTakeCensusRequest unset(Address(5, 12), 7, -1, -1);
    EXPECT_EQ(Written(unset, 0), AfterHeader(Hex("FFFF FFFF")));
    EXPECT_EQ(unset.GetMaxAIsToCreate(), tTakeCensusRequest::kNotGiven);
    // A default request holds limits of 0, which differs from kNotGiven: only -1 or 0xFFFF means
    // that no limit was given.
    EXPECT_EQ(tTakeCensusRequest().GetMaxAIsToKill(), 0u);
}

TEST(BattleRecordsTest, DefaultsOfThePayloadAndTheEmpireStatus)
{
    // FE FF FF FF is the empire's default 0xFFFFFFFE. Amount and political action before it start
    // at 0.
    EXPECT_EQ(Written(tRequestChangeHexAttribute::tPlayLoad(), 0), Hex("00000000 00000000 FEFFFFFF"));
    EXPECT_EQ(Written(tRequestEmpireStatus(), 0), Hex("00 FEFFFFFF"));
    EXPECT_EQ(Written(tRequestEmpireStatus::tRequestEmpireStatusResponse(), 0), Hex("01000000 00000000"));
}

TEST(BattleRecordsTest, TheBattleRequestsFlagComesLast)
{
    const tProcessBattleRequest battle(Address(5, 12), 7, tHexPoint(3, 4), 2, 1, 6, true);
    // After the 13 header bytes come hex 3 and 4, victory level 2, empire 1, opposing empire 6 and
    // one byte for the flag.
    EXPECT_EQ(Written(battle, 0), AfterHeader(Hex("03000000 04000000 02000000 01000000 06000000 01")));
    const tProcessBattleRequest unset;
    // The unset hex is -1, -1, while both empires are 0, so an unset empire looks the same as
    // empire number 0.
    EXPECT_EQ(Written(unset, 0), Hex("00 FFFFFFFF FFFFFFFF 00000000 00000000 00000000 00"));
}

}  // namespace
