/*
 * Checks the byte layout of an officer list and of a single officer, the test for a filled list,
 * and the refusal of a bad name length. Golden and kGolden describe the same list, once as an
 * object and once as bytes, and are compared in both directions. A change to the order of posts or
 * fields must therefore be made in both.
 */
#include "shipsys/records/OfficerList.h"

#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>

namespace nOfficerListTest {

namespace {

using nStreamTest::tBytes;

// The captain and the weapons officer are the two ends of the post array, so a reversed order
// shows. The five posts between keep the defaults, rank 1 and the rest empty or 0.
tOfficerList Golden()
{
    tOfficerList list;
    tOfficer& captain = list.fOfficers[tOfficerList::kCaptain];
    captain.fName = "Cy";
    captain.fRank = 5;
    // Two different bytes, to show that the low one, 0x02, comes first.
    captain.fState = 0x0102;
    captain.fRankValue = 7;
    list.fOfficers[tOfficerList::kWeapons].fName = "W";
    list.fOfficers[tOfficerList::kWeapons].fRankValue = 0xFFFFFFFFu;
    return list;
}

// Framed with version bytes only: the list's, then each officer's, captain first.
const tBytes kGolden = {
    0x00,                                                                                      // the list's version
    0x00, 0x02, 0, 0, 0, 'C',  'y',  0x05, 0, 0, 0, 0x02, 0x01, 0, 0,    0x07, 0,    0,    0,  // captain
    0x00, 0,    0, 0, 0, 0x01, 0,    0,    0, 0, 0, 0,    0,    0, 0,    0,    0,              // security
    0x00, 0,    0, 0, 0, 0x01, 0,    0,    0, 0, 0, 0,    0,    0, 0,    0,    0,              // helm
    0x00, 0,    0, 0, 0, 0x01, 0,    0,    0, 0, 0, 0,    0,    0, 0,    0,    0,              // communications
    0x00, 0,    0, 0, 0, 0x01, 0,    0,    0, 0, 0, 0,    0,    0, 0,    0,    0,              // science
    0x00, 0,    0, 0, 0, 0x01, 0,    0,    0, 0, 0, 0,    0,    0, 0,    0,    0,              // engineering
    0x00, 0x01, 0, 0, 0, 'W',  0x01, 0,    0, 0, 0, 0,    0,    0, 0xFF, 0xFF, 0xFF, 0xFF,     // weapons
};

TEST(OfficerListTest, CaptainFirstWeaponsOfficerLast)
{
    EXPECT_EQ(nStreamTest::Written(Golden(), 1), kGolden);
    tOfficerList back;
    EXPECT_EQ(nStreamTest::ReadInto(back, kGolden, 4), kGolden.size());
    // The fields are compared one by one as well, so a failure names the post at fault.
    const tOfficerList golden = Golden();
    for (int post = 0; post < tOfficerList::kPostCount; ++post) {
        const tOfficer& read = back.fOfficers[post];
        const tOfficer& written = golden.fOfficers[post];
        EXPECT_EQ(read.fName, written.fName) << post;
        EXPECT_EQ(read.fRank, written.fRank) << post;
        EXPECT_EQ(read.fState, written.fState) << post;
        EXPECT_EQ(read.fRankValue, written.fRankValue) << post;
    }
    nStreamTest::ExpectEveryCutThrows<tOfficerList>(kGolden, 4);
}

TEST(OfficerListTest, AnOfficerBodyAlone)
{
    const tOfficer officer = Golden().fOfficers[tOfficerList::kCaptain];
    // 4 bytes of length, 2 of name and three 32-bit numbers make 18 bytes, with no version byte in
    // front.
    const tBytes body = {0x02, 0, 0, 0, 'C', 'y', 0x05, 0, 0, 0, 0x02, 0x01, 0, 0, 0x07, 0, 0, 0};
    EXPECT_EQ(nStreamTest::Written(officer, 0), body);
    nStreamTest::ExpectEveryCutThrows<tOfficer>(body, 8);
    const tOfficer fresh;
    EXPECT_EQ(fresh.fName, "");
    EXPECT_EQ(fresh.fRank, 1u);
    EXPECT_EQ(fresh.fState, 0u);
    EXPECT_EQ(fresh.fRankValue, 0u);
}

TEST(OfficerListTest, ValidWithOneNamedOfficer)
{
    tOfficerList list;
    EXPECT_FALSE(list.IsValid());
    // A fresh list for each post, so that each name has to be enough by itself.
    for (int post = 0; post < tOfficerList::kPostCount; ++post) {
        tOfficerList one;
        one.fOfficers[post].fName = "x";
        EXPECT_TRUE(one.IsValid()) << post;
    }
    const tOfficerList copy(Golden());
    EXPECT_EQ(copy.fOfficers[tOfficerList::kCaptain].fName, "Cy");
    list = copy;
    EXPECT_EQ(list.fOfficers[tOfficerList::kWeapons].fName, "W");
}

TEST(OfficerListTest, ANameLongerThanTheBytesLeftIsRefused)
{
    // The first four bytes are a name length of 0xFFFFFFF0, with two bytes left to read. The
    // captain is read first, so it falls to his name.
    tBytes bytes = {0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b'};
    tOfficerList list;
    list.fOfficers[tOfficerList::kCaptain].fName = "old";
    EXPECT_THROW(nStreamTest::ReadInto(list, bytes, 8), nException::tOutOfBounds);
    // The read does not roll back: the old name is already gone when the exception arrives, so a
    // list whose read failed must not be taken as unchanged.
    EXPECT_EQ(list.fOfficers[tOfficerList::kCaptain].fName, "");
}

}  // namespace

}  // namespace nOfficerListTest
