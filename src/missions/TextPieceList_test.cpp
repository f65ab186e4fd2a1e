/*
 * Checks how texts are cut at markers and at the window's limit, which delays the pieces get, and
 * what happens at the piece limit. Lists are compared as pairs of text and delay, with the empty
 * leading piece included.
 */
#include "missions/TextPieceList.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using tPieces = std::vector<std::pair<std::string, int32_t>>;

tPieces PiecesOf(const std::string& text)
{
    tTextPieceList list;
    list.Split(text);
    tPieces pieces;
    for (int32_t i = 0; i < list.fCount; ++i)
        pieces.emplace_back(list.fTexts[i], list.fDelays[i]);
    return pieces;
}

TEST(TextPieceListTest, MarkersGiveThePausesOfTheNextPieces)
{
    // In "[2][1]xy" the leading marker and "[2]" both close empty pieces at 0, "[1]" closes one at
    // 2000, and xy follows at 2000 + 1000. A marker at the end, as in "a[1]", adds no piece, and
    // "[11]" is plain text.
    const struct {
        std::string fText;
        tPieces fPieces;
    } cases[] = {
        {"a[2]b", {{"", 0}, {"a", 0}, {"b", 2000}}},
        {"[2][1]xy", {{"", 0}, {"", 0}, {"", 2000}, {"xy", 3000}}},
        {"[10]x", {{"", 0}, {"", 0}, {"x", 10000}}},
        {"", {{"", 0}}},
        {"z", {{"", 0}, {"z", 0}}},
        {"one two", {{"", 0}, {"one two", 0}}},
        {"a[1]", {{"", 0}, {"a", 0}}},
        {"[11]", {{"", 0}, {"[11]", 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PiecesOf(c.fText), c.fPieces) << c.fText;
}

TEST(TextPieceListTest, LongStretchesAreCutAtTheirLastSpaceAndLoseOnlyThatSpace)
{
    // 600 characters: words of nine letters and a space.
    std::string text;
    // The letter changes with each word, so a cut in the wrong place would show in the comparison.
    while (text.size() < 600)
        text += std::string(9, static_cast<char>('a' + (text.size() / 10) % 26)) + " ";
    text.resize(600);
    const tPieces pieces = PiecesOf(text);
    ASSERT_EQ(pieces.size(), 3u);
    // After the leading marker the window holds the text's first 500 characters.
    const std::size_t cut = text.substr(0, 500).rfind(' ');
    // The last space of the window is at index 499, so the pieces have 499 and 100 characters, and
    // the dropped space makes up the 600.
    EXPECT_EQ(pieces[1], std::make_pair(text.substr(0, cut), 0));
    EXPECT_EQ(pieces[2], std::make_pair(text.substr(cut + 1), 0));
    EXPECT_EQ(pieces[1].first.size() + 1 + pieces[2].first.size(), text.size());
}

TEST(TextPieceListTest, AStretchWithoutSpacesLosesNoCharacter)
{
    // 1200 characters give the leading piece and then 500, 500 and 200.
    const std::string text(1200, 'q');
    const tPieces pieces = PiecesOf(text);
    std::string joined;
    // Piece 0 is the empty leading one and is left out of the joined text.
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        EXPECT_LE(pieces[i].first.size(), tTextPieceList::kWindow);
        EXPECT_EQ(pieces[i].second, 0);
        joined += pieces[i].first;
    }
    EXPECT_EQ(joined, text);
    // A text of 500 characters without spaces: the leading piece, then the text.
    EXPECT_EQ(PiecesOf(std::string(500, 'r')), (tPieces{{"", 0}, {std::string(500, 'r'), 0}}));
}

TEST(TextPieceListTest, AtMostSixtyTwoPiecesAndTheDelaysNeverDecrease)
{
    std::string text;
    // The 100 markers cycle through 0 to 10 and would give more than 62 pieces, so the limit ends
    // the split.
    for (int32_t i = 0; i < 100; ++i)
        text += "w[" + std::to_string(i % 11) + "]";
    tTextPieceList list;
    list.Split(text);
    EXPECT_EQ(list.fCount, tTextPieceList::kMaxPieces);
    for (int32_t i = 1; i < list.fCount; ++i)
        EXPECT_GE(list.fDelays[i], list.fDelays[i - 1]);
    // A filled list is not split again.
    list.Split("other");
    EXPECT_EQ(list.fTexts[1], "w");
    // A copy carries its own texts and delays, up to the last slot, 61.
    const tTextPieceList copy = list;
    EXPECT_EQ(copy.fCount, list.fCount);
    EXPECT_EQ(copy.fTexts[61], list.fTexts[61]);
}

}  // namespace
