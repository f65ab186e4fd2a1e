/*
 * Checks the stack walk against facts that hold for a test program: the caller's frame lies in the
 * same module as the walk, the outermost frames reach the C library, and std::terminate is an
 * exported symbol. Failed look-ups are checked for what they leave behind as well as for their
 * result.
 */
#include "platform/StackWalk.h"

#include <exception>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace nPlatform;

TEST(StackWalk, FramesStartAtTheCallerAndStopAtTheCapacity)
{
    void* frames[200] = {};
    const std::size_t count = CaptureStackFrames(frames, 200);
    ASSERT_GT(count, 2u);
    // A count below the capacity shows that the walk ended by itself, so the frames at the
    // thread's start are in the array.
    ASSERT_LT(count, 200u);

    // The first frame lies in this program, like this test's own code.
    tSymbolInfo caller;
    tSymbolInfo here;
    ASSERT_TRUE(LookUpAddress(frames[0], caller));
    ASSERT_TRUE(LookUpAddress(reinterpret_cast<const void*>(&CaptureStackFrames), here));
    EXPECT_EQ(caller.fModule, here.fModule);
    // The thread's start lies in the C library.
    bool libc = false;
    for (std::size_t i = 0; i < count; ++i) {
        tSymbolInfo info;
        libc = libc || (LookUpAddress(frames[i], info) && info.fModule.find("libc.so") != std::string::npos);
    }
    EXPECT_TRUE(libc);

    // Called again from another place of the same function: the same frames beyond it.
    void* few[3] = {};
    EXPECT_EQ(CaptureStackFrames(few, 3), 3u);
    // The second call returns to a different place in this function, so frame 0 differs, while the
    // functions further out still wait at the same calls.
    EXPECT_NE(few[0], frames[0]);
    EXPECT_EQ(few[1], frames[1]);
    EXPECT_EQ(few[2], frames[2]);
    EXPECT_EQ(CaptureStackFrames(few, 0), 0u);
    EXPECT_EQ(CaptureStackFrames(nullptr, 5), 0u);
}

TEST(StackWalk, ExportedSymbolsAreNamedDemangled)
{
    tSymbolInfo info;
    ASSERT_TRUE(LookUpAddress(reinterpret_cast<const void*>(&std::terminate), info));
    EXPECT_NE(info.fModule.find("libstdc++"), std::string::npos) << info.fModule;
    ASSERT_TRUE(info.fHasSymbol);
    EXPECT_EQ(info.fSymbol, "std::terminate()");
    EXPECT_EQ(info.fSymbolStart, reinterpret_cast<const void*>(&std::terminate));

    // info still holds std::terminate from above, so the empty fields checked below show that a
    // failed look-up clears the earlier answer.
    EXPECT_FALSE(LookUpAddress(reinterpret_cast<const void*>(0x10), info));
    EXPECT_FALSE(StackWalkErrorText().empty());
    EXPECT_FALSE(info.fHasSymbol);
    EXPECT_TRUE(info.fModule.empty());
    EXPECT_FALSE(LookUpAddress(nullptr, info));
}

TEST(StackWalk, DemangledNames)
{
    // Names that do not demangle must come back unchanged, down to the bare prefix "_Z" and the
    // empty string.
    const struct {
        const char* fName;
        const char* fReadable;
    } kCases[] = {
        {"_ZSt9terminatev", "std::terminate()"},
        {"_Z3fooi", "foo(int)"},
        {"_ZN1a1bEv", "a::b()"},
        {"main", "main"},
        {"_Z", "_Z"},
        {"", ""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(DemangledName(c.fName), c.fReadable) << c.fName;
    EXPECT_EQ(DemangledName(nullptr), "");
}

}  // namespace
