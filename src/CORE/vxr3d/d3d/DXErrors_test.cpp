/*
 * Checks the result texts, the result names, the failure report and the GL probe. The text and
 * name tests call their functions directly and compare whole strings. The probe tests instead
 * start this same program again, filtered down to one child test. The wanted GL version travels to
 * the child in an environment variable, and the answer comes back as its exit code.
 */
#include "CORE/vxr3d/d3d/DXErrors.h"

#include "platform/testing/ProcessTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// The value is unsigned because a literal such as 0x88760001u does not fit tHResult, and brace
// initialisation would reject the narrowing; the test body casts it instead.
struct tTextCase {
    const char* fName;
    uint32_t fValue;
    const char* fText;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const tTextCase& c, std::ostream* os)
{
    *os << c.fName;
}

class DDErrorTextCase : public testing::TestWithParam<tTextCase> {};

TEST_P(DDErrorTextCase, GivesTheSentenceOfTheResult)
{
    EXPECT_STREQ(DDErrorText(static_cast<tHResult>(GetParam().fValue)), GetParam().fText);
}

// Each fName becomes part of a test name, so it must be unique and hold only letters and digits.
// The 0x8876 values are the base plus a decimal code: 0x887601C2 is 0x88760000 + 450, the same as
// kSurfaceLost. Sentences are compared letter for letter.
INSTANTIATE_TEST_SUITE_P(
    Results, DDErrorTextCase,
    testing::Values(
        tTextCase{"Ok", 0, "No error."}, tTextCase{"Positive", 1, "Unrecognized error value."},
        tTextCase{"UnlistedCode1", 0x88760001u, "Unrecognized error value."},
        tTextCase{"Generic", 0x80004005u, "Generic failure."},
        tTextCase{"InvalidParams", 0x80070057u, "One or more of the parameters passed to the function are incorrect."},
        tTextCase{"OutOfMemory", 0x8007000Eu, "DirectDraw does not have enough memory to perform the operation."},
        tTextCase{"OutOfVideoMemory", 0x8876017Cu, "DirectDraw does not have enough memory to perform the operation."},
        tTextCase{"Unsupported", 0x80004001u, "Action not supported."},
        tTextCase{"SurfaceLost", 0x887601C2u,
                  "Access to this surface is being refused because the surface memory is gone. The DirectDrawSurface "
                  "object representing this surface should have Restore called on it."},
        tTextCase{"WasStillDrawing", 0x8876021Cu,
                  "Informs DirectDraw that the previous Blt which is transfering information to or from this Surface "
                  "is incomplete."},
        tTextCase{"InvalidMode", 0x88760078u, "DirectDraw does not support the requested mode."},
        tTextCase{"OverlayColorKey", 0x88760180u, "Can only have ony color key active at one time for overlays."},
        tTextCase{"NoColorKey", 0x887600D7u, "Surface doesn't currently have a color key"},
        tTextCase{"TextureLocked", 0x887602D7u, "D3DERR_TEXTURELOCKED"},
        tTextCase{"LightSetFailed", 0x887602EEu, "D3DERR_LIGHT_SET_FAILED"},
        tTextCase{"SceneInScene", 0x887602F8u, "Unrecognized error value."}),
    [](const testing::TestParamInfo<tTextCase>& info) { return std::string(info.param.fName); });

TEST(ReportD3DError, NamesTheResultWithFileAndLine)
{
    EXPECT_EQ(ReportD3DError(nDDErr::kTextureLocked, "tex.cpp", 42),
              "Direct3D Error D3DERR_TEXTURE_LOCKED\nin file tex.cpp at line 42");
    // Code 760 (0x2F8) has a name here although DDErrorText gives it no sentence, so the two
    // lookups must be kept up separately.
    EXPECT_EQ(ReportD3DError(static_cast<tHResult>(0x887602F8u), "scene.cpp", 7),
              "Direct3D Error D3DERR_SCENE_IN_SCENE\nin file scene.cpp at line 7");
    // The reverse case: kGeneric has a sentence but no listed name.
    EXPECT_EQ(ReportD3DError(nDDErr::kGeneric, "a.cpp", 1), "Direct3D Error Unknown Error\nin file a.cpp at line 1");
}

TEST(DDErrorName, NamesListedResults)
{
    EXPECT_STREQ(DDErrorName(nDDErr::kSurfaceLost), "DDERR_SURFACELOST");
    EXPECT_STREQ(DDErrorName(0), "DD_OK");
    EXPECT_STREQ(DDErrorName(5), "Unknown Error");
}

// What the child sets MESA_GL_VERSION_OVERRIDE to before it probes ("" for nothing).
constexpr const char* kOverrideVariable = "QV_PROBE_GL_OVERRIDE";

// The child side of the tests below, in a program started afresh: GL and the window
// system start there for the first time and read the override, which a forked copy of
// a test program that has started them already would never do. Ends with the major
// version found; skipped when not started by them.
TEST(ProbeDirectXVersionChild, EndsWithTheVersionFound)
{
    const char* glOverride = std::getenv(kOverrideVariable);
    // Null means an ordinary run of the whole program; an empty string means the parent asked for
    // a probe without an override.
    if (glOverride == nullptr)
        GTEST_SKIP() << "run by the ProbeDirectXVersion tests";
    // Must come before the probe, since Mesa reads the variable when GL starts.
    if (*glOverride != '\0')
        setenv("MESA_GL_VERSION_OVERRIDE", glOverride, 1);
    // Exits before GoogleTest can set its own status: 0x600 >> 8 gives 6 and 0x500 >> 8 gives 5,
    // neither of which is GoogleTest's 0 for success or 1 for failure.
    std::exit(static_cast<int>(ProbeDirectXVersion() >> 8));
}

nPlatform::tChildEnd ProbeInAFreshProgram(const char* glOverride)
{
    // The filter spells out the child test's suite and name, so renaming either there means
    // changing it here; otherwise the child runs no probe and the expected code never comes.
    return nPlatform::RunThisProgramAgain({"--gtest_filter=ProbeDirectXVersionChild.EndsWithTheVersionFound"},
                                          {{kOverrideVariable, glOverride}});
}

TEST(ProbeDirectXVersion, MesaMeetsTheRequirement)
{
    nPlatform::tChildEnd end = ProbeInAFreshProgram("");
    EXPECT_TRUE(end.mExitedWith(6)) << end.fExitCode << " signal " << end.fSignal;
}

TEST(ProbeDirectXVersion, AGLBelowTheRequirementGives0x500)
{
    // 2.0 lies just below the 2.1 that is needed, so the child should still find a GL and answer
    // 5, not 0.
    nPlatform::tChildEnd end = ProbeInAFreshProgram("2.0");
    EXPECT_TRUE(end.mExitedWith(5)) << end.fExitCode << " signal " << end.fSignal;
}

}  // namespace
