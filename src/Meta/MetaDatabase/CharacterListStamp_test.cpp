// Every record list that holds characters keeps each character's "LastLoggedOn" across
// a round trip: the list reads its characters in place, so a computer character is not
// stamped anew by a copy.
#include "Meta/MetaDatabase/PreparedMissions.h"
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/CreateAICharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetAllLoggedOnAICharactersForUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/GetNearbyLoggedOnCharactersRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/CharacterProcedures/UpdateCharactersRequest.h"
#include "Meta/MetaDatabase/testing/StampClock.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace nStoredProcedureArguments;

// A clock standing at 2000, a time that none of the written characters carries.
uint32_t Later()
{
    return 2000;
}

// Hides the type of the list behind two functions, so one test body serves records that share only
// tStreamable.
struct tListCase {
    const char* fName;
    std::function<std::unique_ptr<nDataStore::tStreamable>()> fMake;
    std::function<std::vector<tServCharacter>&(nDataStore::tStreamable&)> fCharacters;
};

// Builds a case from a record type and its accessor for the characters. The static_cast holds only
// because fMake of the same case made the record; functions of two cases must not be mixed.
template <class T>
tListCase Case(const char* name, std::vector<tServCharacter>& (T::*characters)())
{
    return {name, [] { return std::make_unique<T>(); },
            [characters](nDataStore::tStreamable& record) -> std::vector<tServCharacter>& {
                return (static_cast<T&>(record).*characters)();
            }};
}

class CharacterListStampTest : public testing::TestWithParam<tListCase> {
protected:
    // The stamp clock is static and outlives the test, so it is pinned again here, even when an
    // assertion ended the test early.
    void TearDown() override { nRecordTest::PinStampClock(); }
};

// Writes three characters with known times, moves the clock, reads them into a fresh record and
// expects the written times back.
TEST_P(CharacterListStampTest, ReadsBackEachCharactersLogOnTime)
{
    const tListCase& c = GetParam();
    const std::unique_ptr<nDataStore::tStreamable> written = c.fMake();
    std::vector<tServCharacter>& characters = c.fCharacters(*written);
    characters.resize(3);
    // Characters 0 and 2 are computer characters and 1 is not, so both kinds pass through the same
    // list. The later check i != 1 relies on this.
    characters[0].SetAI(true);
    characters[2].SetAI(true);
    // The times 1000, 1001 and 1002 differ from one another, so characters read back in the wrong
    // order would show. They are set after SetAI, so they are the last word on the time.
    for (uint32_t i = 0; i < characters.size(); ++i)
        characters[i].SetLastLoggedOn(1000 + i);
    // The reading end's clock shows another time than the one written.
    tServCharacter::SetStampClock(&Later);
    const nStreamTest::tBytes bytes = nStreamTest::Written(*written, 0);
    const std::unique_ptr<nDataStore::tStreamable> read = c.fMake();
    // The number of bytes read must equal the number written, which shows that nothing was left
    // over or missed.
    EXPECT_EQ(nStreamTest::ReadInto(*read, bytes, nDataStore::tInput::kKeepOwnVersion), bytes.size());
    const std::vector<tServCharacter>& back = c.fCharacters(*read);
    // Ends the test on a wrong size, before the loop compares the wrong number of characters.
    ASSERT_EQ(back.size(), 3u);
    for (uint32_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].GetLastLoggedOn(), 1000 + i) << "character " << i;
        EXPECT_EQ(back[i].IsAI(), i != 1) << "character " << i;
    }
}

// One row for each record type that holds such a list. A new one needs a GetCharacters-like
// accessor returning a reference to the vector, since the test fills the list through it.
INSTANTIATE_TEST_SUITE_P(
    Lists, CharacterListStampTest,
    testing::Values(
        Case<tPreparedMissions>("PreparedMissionsNearby", &tPreparedMissions::GetNearbyCharacters),
        Case<tGetCharactersRequest::tGetCharactersResponse>(
            "GetCharacters", &tGetCharactersRequest::tGetCharactersResponse::GetCharacters),
        Case<tCreateAICharactersRequest::tCreateAICharactersResponse>(
            "CreateAICharacters", &tCreateAICharactersRequest::tCreateAICharactersResponse::GetCharacters),
        Case<tUpdateCharactersRequest::tUpdateCharactersResponse>(
            "UpdateCharacters", &tUpdateCharactersRequest::tUpdateCharactersResponse::GetCharacters),
        Case<tGetNearbyLoggedOnCharactersRequest::tGetNearbyLoggedOnCharactersRequestResponse>(
            "NearbyLoggedOn",
            &tGetNearbyLoggedOnCharactersRequest::tGetNearbyLoggedOnCharactersRequestResponse::GetCharacters),
        Case<tGetAllLoggedOnAICharactersForUpdate::tGetAllLoggedOnAICharactersForUpdateResponse>(
            "AllLoggedOnAI",
            &tGetAllLoggedOnAICharactersForUpdate::tGetAllLoggedOnAICharactersForUpdateResponse::GetCharacters)),
    [](const testing::TestParamInfo<tListCase>& info) { return info.param.fName; });

}  // namespace
