/*
 * Tests the argument list, the captured command line and the path functions of tExtractor that
 * build on it. The splitting tests use literal texts, while the capture tests look for
 * common_tests in the running program's own command line. One test replaces the saved line that
 * the engine and the library share and puts it back at its end, so that the others still find the
 * real one.
 */
#include "common/TokenizedStrings/CommandLineArgs.h"

#include "Vantor/Base/FileSys/CommandLine.h"
#include "common/TokenizedStrings/Extractor.h"
#include "platform/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SplitOf(const std::string& text)
{
    // A fresh object for each text, because Split appends and the pieces of earlier cases would
    // pile up.
    tCommandLineArgs args;
    args.Split(text);
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < args.Count(); ++i)
        pieces.push_back(args.Get(static_cast<uint8_t>(i)));
    return pieces;
}

TEST(CommandLineArgsTest, SplitsAtSingleSpaces)
{
    using tPieces = std::vector<std::string>;
    // The second search starts on the second space and cuts a piece of length 0.
    EXPECT_EQ(SplitOf("a  b"), (tPieces{"a", "", "b"}));
    EXPECT_EQ(SplitOf("whole"), (tPieces{"whole"}));
    EXPECT_EQ(SplitOf(" x "), (tPieces{"", "x", ""}));
    // Quotes mean nothing to Split, so a quoted argument is cut at its blank too.
    EXPECT_EQ(SplitOf("\"a b\""), (tPieces{"\"a", "b\""}));
    EXPECT_EQ(SplitOf(""), (tPieces{""}));
}

TEST(CommandLineArgsTest, ArgvSkipsTheProgramAndGetPastTheEndIsEmpty)
{
    tCommandLineArgs args;
    const char* argv[] = {"program", "-one", "two"};
    args.SetFromArgv(3, argv);
    EXPECT_EQ(args.Count(), 2u);
    EXPECT_EQ(args.Get(0), "-one");
    EXPECT_EQ(args.Get(1), "two");
    EXPECT_EQ(args.Get(2), "");
    // 255 is the largest index that the 8-bit parameter can carry.
    EXPECT_EQ(args.Get(255), "");
}

TEST(CommandLineArgsTest, TheCapturedCommandLineIsThisProcesses)
{
    const std::string line = tCommandLineArgs::PlatformCommandLine();
    EXPECT_NE(line.find("common_tests"), std::string::npos) << line;
    EXPECT_TRUE(tCommandLineArgs::Instance()->Contains("common_tests"));
    EXPECT_FALSE(tCommandLineArgs::Instance()->Contains("no such text in the command line"));
    EXPECT_EQ(tCommandLineArgs::Instance(), tCommandLineArgs::Instance());
}

TEST(CommandLineArgsTest, TheEngineAndTheLibraryShareOneSavedCommandLine)
{
    // Kept so that the real line can be saved again at the end.
    const std::string read = nPlatform::CommandLine();
    EXPECT_EQ(tCommandLineArgs::PlatformCommandLine(), read);
    EXPECT_EQ(nCommandLine::Saved(), read);

    // The blank inside the quotes shows that the program path runs to the closing quote; a cut at
    // the first blank would end it after "q".
    nCommandLine::Save("\"/games/q 2/Quorvane2\" -window");
    EXPECT_EQ(tCommandLineArgs::PlatformCommandLine(), "\"/games/q 2/Quorvane2\" -window");
    EXPECT_EQ(tExtractor().GetProgramPath(), "/games/q 2/Quorvane2");
    // A new object is needed here: the shared instance captured its line when it was made and does
    // not follow a later Save.
    EXPECT_TRUE(tCommandLineArgs().Contains("-window"));
    nCommandLine::Save(read);
}

TEST(ExtractorTest, SplitsFolderAndFile)
{
    struct tCase {
        const char* fPath;
        const char* fFolder;
        const char* fFile;
    };
    // The third case mixes both separators and is cut at the backslash although a slash comes
    // later; the last ends in its separator, which leaves an empty file name.
    const tCase cases[] = {
        {"Assets\\specs\\shiplist.txt", "Assets\\specs", "shiplist.txt"},
        {"data/tables/ftrlist.txt", "data/tables", "ftrlist.txt"},
        {"a\\b/c.txt", "a", "b/c.txt"},
        {"bare.txt", "C:\\", "bare.txt"},
        {"folder\\", "folder", ""},
    };
    const tExtractor extractor;
    for (const tCase& c : cases) {
        EXPECT_EQ(extractor.GetDirectory(c.fPath), c.fFolder) << c.fPath;
        EXPECT_EQ(extractor.GetFileName(c.fPath), c.fFile) << c.fPath;
    }
}

TEST(ExtractorTest, ProgramPathIsTheFirstToken)
{
    EXPECT_EQ(tExtractor::FirstToken("\"C:\\Program Files\\Q\\Quorvane2.exe\" -x -y"),
              "C:\\Program Files\\Q\\Quorvane2.exe");
    EXPECT_EQ(tExtractor::FirstToken("Quorvane2.exe"), "Quorvane2.exe");
    EXPECT_EQ(tExtractor::FirstToken("Quorvane2.exe -window"), "Quorvane2.exe");
    // Without a closing quote the token is all the text after the opening one.
    EXPECT_EQ(tExtractor::FirstToken("\"unterminated path"), "unterminated path");
    // An empty quoted token is the result itself; the search does not move on to the next word.
    EXPECT_EQ(tExtractor::FirstToken("\"\" rest"), "");
    EXPECT_NE(tExtractor().GetProgramPath().find("common_tests"), std::string::npos);
}

}  // namespace
