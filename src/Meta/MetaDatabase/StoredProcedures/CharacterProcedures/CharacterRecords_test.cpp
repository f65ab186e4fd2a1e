// The character records' own bytes, defaults and value constructors.
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharacterRankRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetClientCharacterRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetFleetDataRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetNearbyLoggedOnCharactersRequest.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace nStoredProcedureArguments;
using nRecordTest::Hex;
using nStreamTest::Written;
using tIcon = tGetFleetDataRequest::tGetFleetDataResponse::tFleetIconInfo;

// The new address goes straight into a reference-counted pointer, so no test has to delete it.
tRefPtr<nSwitch::tAddress> Address(int32_t switchID, int32_t objectID)
{
    return tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(switchID, objectID));
}

TEST(CharacterRecordsTest, ARankRequestIsTheHeaderAndTheCharactersID)
{
    const tGetCharacterRankRequest request(Address(5, 12), 7, nDatabase::tID(7));
    // After the first byte come the switch 5, the object 12 (0C) and the return message 7, lowest
    // byte first; the character's id closes the request.
    EXPECT_EQ(Written(request, 0), Hex("01 05000000 0C000000 07000000 | 07000000"));
    tGetCharacterRankRequest::tGetCharacterRankResponse answer(3);
    answer.SetResult(nSwitch::tResponse::kSuccess);
    // The result comes first, with success as 0, then the rank 3.
    EXPECT_EQ(Written(answer, 0), Hex("00000000 03000000"));
}

TEST(CharacterRecordsTest, AFleetIconTakesTwentyFiveBytes)
{
    const tIcon icon;
    EXPECT_EQ(icon.GetClassType(), 0xFFFFFFFFu);
    EXPECT_FALSE(icon.IsOwn());
    EXPECT_EQ(icon.GetPoliticalControl(), 0u);
    // Each field gets a different value, so two exchanged fields would show in the bytes. The
    // position takes two words: six words of 4 bytes and one byte for the flag make 25.
    const tIcon filled(nDatabase::tID(1), nDatabase::tID(2), tHexPoint(3, 4), 5, true, 6);
    EXPECT_EQ(Written(filled, 0), Hex("01000000 02000000 03000000 04000000 05000000 01 06000000"));
}

TEST(CharacterRecordsTest, ANearbyRequestKeepsEachValueInItsField)
{
    const tGetNearbyLoggedOnCharactersRequest byDefault;
    EXPECT_EQ(byDefault.GetRange(), 0u);
    // The largest 32-bit value, so by default the maximum sets no practical limit.
    EXPECT_EQ(byDefault.GetMaximum(), 0xFFFFFFFFu);
    EXPECT_TRUE(byDefault.GetIncludeAI());
    // Range 2, the flag off, at most 9: the wire has the maximum before the flag.
    const tGetNearbyLoggedOnCharactersRequest request(Address(5, 12), 7, tServCharacter(), 2, false, 9);
    const nStreamTest::tBytes bytes = Written(request, 0);
    // Only the tail is compared, 4 + 4 + 1 bytes, which skips the header and the character written
    // before it.
    EXPECT_EQ(nStreamTest::tBytes(bytes.end() - 9, bytes.end()), Hex("02000000 09000000 00"));
    tGetNearbyLoggedOnCharactersRequest back;
    // The count read must equal the bytes written, so a field missing on either side fails here
    // even if the values below agree.
    EXPECT_EQ(nStreamTest::ReadInto(back, bytes, 8), bytes.size());
    EXPECT_EQ(back.GetRange(), 2u);
    EXPECT_EQ(back.GetMaximum(), 9u);
    EXPECT_FALSE(back.GetIncludeAI());
}

// The address ends in the id, so each expected address below can be told from the character's id.
tClientCharacter Character(uint32_t id, const std::string& logon)
{
    tClientCharacter character;
    character.SetID(nDatabase::tID(id));
    character.SetLogonName(logon);
    character.SetIPAddress("10.0.0." + std::to_string(id));
    return character;
}

TEST(CharacterRecordsTest, TheClientAnswerHidesOtherPlayersAccountsAndAddresses)
{
    // With no characters in the answer GetCharacter gives null, so callers must test it; otherwise
    // it gives the first of the list.
    EXPECT_EQ(tGetClientCharacterRequest::tGetClientCharacterResponse().GetCharacter(), nullptr);
    tGetClientCharacterRequest::tGetClientCharacterResponse answer({Character(7, "alice"), Character(8, "bob")});
    ASSERT_NE(answer.GetCharacter(), nullptr);
    EXPECT_EQ(answer.GetCharacter()->GetLogonName(), "alice");
    // The id names the player who may see the private fields: record 7 keeps its log-on and
    // address, record 8 has both blanked in place.
    answer.HidePrivateFields(nDatabase::tID(7));
    EXPECT_EQ(answer.GetCharacters()[0].GetLogonName(), "alice");
    EXPECT_EQ(answer.GetCharacters()[0].GetIPAddress(), "10.0.0.7");
    EXPECT_EQ(answer.GetCharacters()[1].GetLogonName(), "");
    EXPECT_EQ(answer.GetCharacters()[1].GetIPAddress(), "");
    // A default id matches neither character, so the first one loses its log-on as well.
    answer.HidePrivateFields(nDatabase::tID());
    EXPECT_EQ(answer.GetCharacters()[0].GetLogonName(), "");
}

TEST(CharacterRecordsTest, EachCharacterRequestFormSetsItsOwnFields)
{
    // This form takes a race but no address, so the address stays empty and the team stays at -1.
    const tCharacterRequest create(Address(5, 12), 3, "alice", "Kiri", "pw", 2, false);
    EXPECT_EQ(create.GetCharacter().GetTeam(), -1);
    EXPECT_EQ(create.GetCharacter().GetIPAddress(), "");
    EXPECT_EQ(create.GetCharacter().GetRace(), 2);
    EXPECT_EQ(create.GetPassword(), "pw");
    // Here a string in place of the race picks the form with an address; the race then keeps its
    // default 0.
    const tCharacterRequest connect(Address(5, 12), 2, "alice", "Kiri", "pw", "10.0.0.7");
    EXPECT_EQ(connect.GetCharacter().GetRace(), 0);
    EXPECT_FALSE(connect.GetCharacter().IsAI());
    EXPECT_EQ(connect.GetCharacter().GetTeam(), -1);
    EXPECT_EQ(connect.GetCharacter().GetIPAddress(), "10.0.0.7");
    // The form for computer characters takes no password, so that stays empty, and its last
    // argument sets the team in place of -1.
    const tCharacterRequest computer(Address(5, 12), 4, " *~AICharacter~* ", "Kor", 3, true, 2);
    EXPECT_EQ(computer.GetPassword(), "");
    EXPECT_TRUE(computer.GetCharacter().IsAI());
    EXPECT_EQ(computer.GetCharacter().GetTeam(), 2);
}

}  // namespace
