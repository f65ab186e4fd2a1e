// The message pools: the 500-line store and the wrap of texts wider than their box,
// measured with a real font made in memory whose glyphs are 8 pixels wide.
#include "ui/MessagePool.h"

#include "ui/MessagePoolTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nMessagePoolTest::EvenFont;
using nMessagePoolTest::PoolTexts;
using tTexts = std::vector<std::string>;

TEST(MessagePool, TheFiveHundredAndFirstLineDropsTheOldest)
{
    tMessagePool pool;
    for (int32_t i = 0; i <= 500; ++i)
        pool.AddLine(tString(std::to_string(i)), static_cast<uint32_t>(i), {});
    EXPECT_EQ(pool.GetCount(), 500);
    EXPECT_EQ(std::string(pool.GetLine(0).fText.mGetChars()), "1");
    EXPECT_EQ(pool.GetLine(0).fColour, 1u);
    EXPECT_EQ(std::string(pool.GetLine(499).fText.mGetChars()), "500");
    EXPECT_EQ(pool.GetLine(500).fText.mLength(), 0);
    EXPECT_EQ(pool.GetLine(-1).fText.mLength(), 0);
    pool.Reset();
    EXPECT_EQ(pool.GetCount(), 0);
    EXPECT_EQ(pool.GetLine(0).fText.mLength(), 0);
    EXPECT_EQ(pool.GetLine(0).fColour, 0u);
}

TEST(MessagePool, TextsWiderThanTheBoxWrap)
{
    // A box of 100 pixels: with the newline's 8, twelve characters reach the edge.
    const auto font = EvenFont(8);
    const struct {
        const char* fText;
        int32_t fWidth;
        tTexts fLines;
    } kCases[] = {
        // At the last space before the edge; the next line begins with it.
        {"aaaa bbbb cccc dddd", 100, {"aaaa bbbb", " cccc dddd"}},
        // A space right at the edge is the break.
        {"aaaaaaaaaaaa bbbbbbbbbbbbbbbb", 100, {"aaaaaaaaaaaa", " bbbbbbbbbbb", "bbbbb"}},
        // No space: at the first position that no longer fits.
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 100, {"xxxxxxxxxxxx", "xxxxxxxxxxxx", "xxxxxx"}},
        // Narrower than the box, or exactly its width less one pixel: whole.
        {"short", 100, {"short"}},
        {"", 100, {""}},
        // A box of no width keeps texts whole.
        {"aaaa bbbb cccc dddd", 0, {"aaaa bbbb cccc dddd"}},
        // A lone leading space would break at 0, an empty line losing the rest: the line
        // takes what fits instead.
        {" xxxxxxxxxxxxxxxxxx", 100, {" xxxxxxxxxxx", "xxxxxxx"}},
        // A box too narrow for a newline takes one character a line.
        {"abc", 5, {"a", "b", "c"}},
    };
    for (const auto& c : kCases) {
        tMessagePool pool;
        pool.AddLine(tString(c.fText), 7, {c.fWidth, font.get()});
        EXPECT_EQ(PoolTexts(pool), c.fLines) << c.fText << " in " << c.fWidth;
        for (int32_t i = 0; i < pool.GetCount(); ++i)
            EXPECT_EQ(pool.GetLine(i).fColour, 7u) << c.fText;
    }
}

TEST(MessagePool, WithoutTheBoxTextsAreStoredWhole)
{
    tMessagePool pool;
    const std::string longText(300, 'w');
    pool.AddLine(tString(longText), 1, {100, nullptr});
    pool.AddLine(tString("a b"), 2, {});
    EXPECT_EQ(PoolTexts(pool), (tTexts{longText, "a b"}));
}

TEST(MessagePool, TheChangedFlagIsTakenOnce)
{
    tMessagePool pool;
    EXPECT_TRUE(pool.TakeChangedFlag());
    EXPECT_FALSE(pool.TakeChangedFlag());
    pool.AddLine(tString("x"), 0, {});
    EXPECT_TRUE(pool.TakeChangedFlag());
    EXPECT_FALSE(pool.TakeChangedFlag());
    pool.Reset();
    EXPECT_TRUE(pool.TakeChangedFlag());
}

TEST(MessagePool, TheProcessPoolsAreResetWithTheProcessState)
{
    NewsPool().AddLine(tString("news"), 0, {});
    ChatPool().AddLine(tString("chat"), 0, {});
    ResetMessagePools();
    EXPECT_EQ(NewsPool().GetCount(), 0);
    EXPECT_EQ(ChatPool().GetCount(), 0);
    EXPECT_NE(&NewsPool(), &ChatPool());
}

}  // namespace
