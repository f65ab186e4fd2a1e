/*
 * Exercises the settings tree by parsing text into a tree, building or changing trees through the
 * section calls, and writing them out. The checks compare values found by path, a textual dump of
 * the whole tree, the reader's report of refused lines and the writer's exceptions. Two rules run
 * through the tests: a tree that is written reads back with the same names, types and nesting, and
 * a tree that would not is refused before a byte reaches the output. Two parameterised suites try
 * these rules on awkward names and values, and on lines the reader must refuse.
 */
#include "common/DataStore/GenericFile.h"

#include "common/Debug/Exception.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace {

// The tree comes back through a pointer because tGFItem deletes its copy constructor. A test that
// takes a reference to the root must keep the holder alive beside it.
std::unique_ptr<tGFSection> Parse(const std::string& text, tGFReadReport* report = nullptr)
{
    auto root = std::make_unique<tGFSection>();
    std::istringstream input(text);
    root->Read(&input, report);
    return root;
}

// Reads into a section the caller already has and clears nothing itself, so a test that wants a
// fresh tree calls Clear first.
void Parse(tGFSection& root, const std::string& text, tGFReadReport* report = nullptr)
{
    std::istringstream input(text);
    root.Read(&input, report);
}

// A tree the writer refuses makes this throw, so it suits trees that are expected to be writable.
std::string Written(const tGFSection& root)
{
    std::ostringstream output;
    root.Write(&output, "");
    return output.str();
}

// A canonical dump: entries with types, then sections, recursively.
std::string Dump(const tGFSection& section)
{
    // Entries go before sections whatever their order in the child list, so trees that differ just
    // in how the two kinds are interleaved dump alike. The order among entries, and among
    // sections, still shows. A section A with the string entry y = z gives {A{y:2=z;}}.
    std::string text = "{";
    for (const tGFEntry* e = section.FirstEntry(); e != nullptr; e = e->NextEntry())
        text += e->GetName() + ":" + std::to_string(e->GetType()) + "=" + e->GetValue() + ";";
    for (const tGFSection* s = section.FirstSection(); s != nullptr; s = s->NextSection())
        text += s->GetName() + Dump(*s);
    return text + "}";
}

std::string Value(tGFSection& root, const std::string& path, int32_t* type = nullptr)
{
    // The marker tells a missing entry from one that is present but empty, as the lookup's bool
    // result is dropped. It relies on GetEntryValue leaving the string alone when nothing is
    // found.
    std::string value = "<none>";
    root.GetEntryValue(path, &value, type);
    return value;
}

}  // namespace

TEST(GenericFile, SectionPathsAndEntryTypes)
{
    tGFSection root;
    // A is first made as a step on the way to B and gets its own entry later, when its header
    // comes. Both headers must land in the same A, or the dump would show two.
    Parse(root, "[A/B]\r\nx = 5\r\n[A]\r\ny = 'z'\r\n");
    // -1 is none of the three type constants, so a lookup that leaves the type unset fails the
    // check.
    int32_t type = -1;
    EXPECT_EQ(Value(root, "A/y", &type), "z");
    EXPECT_EQ(type, tGFEntry::kString);
    EXPECT_EQ(Value(root, "A/B/x", &type), "5");
    EXPECT_EQ(type, tGFEntry::kInteger);
    EXPECT_EQ(Dump(root), "{A{y:2=z;B{x:0=5;}}}");
    EXPECT_EQ(root.FindSection("A\\B"), root.FindSection("A/B"));  // either separator
    EXPECT_EQ(root.FindEntry("a/y"), nullptr);                     // names are exact
}

TEST(GenericFile, LineRules)
{
    // The first '=' ends the name, so a=b stays whole as a value; blanks before a name are kept
    // while those after it go. The comment is cut off before quotes are looked at, so "a//b"
    // becomes the string a, its closing quote gone with the comment. The opening quote alone
    // decides the string type, even when the closing one is missing or of the other kind. X counts
    // as an integer because it has neither a quote nor a '.'.
    const struct {
        const char* line;
        const char* path;
        const char* value;
        int32_t type;
    } cases[] = {
        {"Rate = 1.5 // a comment", "Rate", "1.5", tGFEntry::kReal},
        {"Text = \"a//b\"", "Text", "a", tGFEntry::kString},
        {"  Name = X", "  Name", "X", tGFEntry::kInteger},
        {"Empty =   ", "Empty", "", tGFEntry::kInteger},
        {"Quote = '", "Quote", "", tGFEntry::kString},
        {"Mixed = \"half'", "Mixed", "half", tGFEntry::kString},
        {"Eq = a=b", "Eq", "a=b", tGFEntry::kInteger},
        {"Caf\xE9 = na\xEFve", "Caf\xE9", "na\xEFve", tGFEntry::kInteger},  // Windows-1252 kept as bytes
    };
    for (const auto& c : cases) {
        auto rootHolder = Parse(std::string(c.line) + "\r\n");
        tGFSection& root = *rootHolder;
        int32_t type = -1;
        EXPECT_EQ(Value(root, c.path, &type), c.value) << c.line;
        EXPECT_EQ(type, c.type) << c.line;
    }

    // A name that is a path makes the section below the current one.
    auto rootHolder = Parse("[S]\r\na/b = 3\r\n");
    tGFSection& root = *rootHolder;
    EXPECT_EQ(Value(root, "S/a/b"), "3");
}

TEST(GenericFile, BadAndOverlongLinesAreReportedAndSkipped)
{
    tGFReadReport report;
    // Seven characters of "Long = " and 9000 digits make 9007, over the 8191 limit.
    const std::string longLine = "Long = " + std::string(9000, '7');
    auto rootHolder = Parse("before = 1\r\nno equals here\r\n= 5\r\n   = 6\r\n[/bad]\r\nlost = 1\r\n[Ok]\r\n" +
                                longLine + "\r\nafter = 2\r\n// only a comment\r\n",
                            &report);
    tGFSection& root = *rootHolder;
    ASSERT_EQ(report.size(), 5u);
    EXPECT_EQ(report[0].fLine, 2u);
    EXPECT_EQ(report[0].fReason, "no '='");
    EXPECT_EQ(report[1].fLine, 3u);
    EXPECT_EQ(report[2].fLine, 4u);
    EXPECT_EQ(report[3].fLine, 5u);
    EXPECT_EQ(report[4].fLine, 8u);
    // Reading goes on after each of them.
    EXPECT_EQ(Value(root, "before"), "1");
    EXPECT_EQ(Value(root, "Ok/after"), "2");
    EXPECT_EQ(Value(root, "lost"), "<none>");
    // The overlong line is reported, yet its first 8191 characters are still parsed. "Long = "
    // takes seven of them, which leaves 8184 digits.
    EXPECT_EQ(Value(root, "Ok/Long").size(), tGFSection::kMaxLineLength - 7);
}

TEST(GenericFile, LineEndsAndEndOfFile)
{
    // Only line feeds: one line. A NUL ends the file.
    auto rootHolder = Parse("a = 1\nb = 2\n");
    tGFSection& root = *rootHolder;
    EXPECT_EQ(root.EntryCount(), 1u);
    // The first '=' splits the line, so the second assignment becomes part of the first value. The
    // line feed inside it stays and the one at the end is trimmed.
    EXPECT_EQ(Value(root, "a"), "1\nb = 2");
    root.Clear();
    // The length is given because a plain literal would end the string at its NUL. It counts 7
    // bytes for the first line, 1 for the NUL and 7 for the line behind it, which must not be
    // read.
    Parse(root, std::string("a = 1\r\n\0b = 2\r\n", 15));
    EXPECT_EQ(Dump(root), "{a:0=1;}");
}

TEST(GenericFile, WriteThenReadGivesTheSameTree)
{
    // B is read before A's own entries, and C and Empty have none, so the writer has to reorder
    // the headers and still keep the sections without entries.
    auto rootHolder = Parse("top = 1\r\n[A/B]\r\nx = 5\r\n[A]\r\ny = 'z'\r\nr = 5.\r\n[A/B/C]\r\n[Empty]\r\n[D]\r\ns = "
                            "\"with 'quote\"\r\n");
    tGFSection& root = *rootHolder;
    // A real without a '.' would read back as an integer, so the writer adds one: the text 5 goes
    // out as "5." and keeps its type.
    root.SetEntry("A/real", "5", tGFEntry::kReal);
    const std::string text = Written(root);
    // A line belongs to the last header above it, so A's entries must precede its sub-sections.
    // Were y written after [A/B], it would land in B.
    EXPECT_NE(text.find("[A]\r\ny=\"z\"\r\nr=5.\r\nreal=5.\r\n[A/B]\r\nx=5\r\n[A/B/C]\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Empty]\r\n"), std::string::npos);
    // The root's entries have no header to stand under, so they must come before the first one.
    // Searching backwards from position 0 makes this a starts-with test.
    EXPECT_EQ(text.rfind("top=1\r\n", 0), 0u);
    EXPECT_EQ(root.GetTextLength(nullptr), text.size());

    auto backHolder = Parse(text);
    tGFSection& back = *backHolder;
    // The same tree; the real written from the text 5 comes back as "5.", still real.
    std::string expected = Dump(root);
    // The nine characters replaced are "real:1=5;". The entry r is left alone, since its text
    // already holds the '.'.
    expected.replace(expected.find("real:1=5;"), 9, "real:1=5.;");
    EXPECT_EQ(Dump(back), expected);
    int32_t type = -1;
    EXPECT_EQ(Value(back, "A/real", &type), "5.");
    EXPECT_EQ(type, tGFEntry::kReal);
}

TEST(GenericFile, SetFindRemoveAndCopy)
{
    tGFSection root;
    root.SetEntry("S/first", "1", tGFEntry::kInteger);
    root.SetEntry("S/second", "2", tGFEntry::kInteger);
    root.SetEntry("S/first", "x", tGFEntry::kString);  // replaced in place
    // first stays ahead of second though its value and type changed, so a replacement is not a
    // removal followed by an append.
    EXPECT_EQ(Dump(root), "{S{first:2=x;second:0=2;}}");
    EXPECT_EQ(root.SetEntry("", "1", 0), nullptr);
    EXPECT_EQ(root.AddSection(""), nullptr);

    EXPECT_TRUE(root.RemoveEntry("S/first"));
    EXPECT_FALSE(root.RemoveEntry("S/first"));
    // Paths start at the section the call is made on, so S is left out here.
    EXPECT_TRUE(root.FindSection("S")->RemoveEntry("second"));
    // A section that loses its last entry stays in the tree until it is removed itself.
    EXPECT_EQ(Dump(root), "{S{}}");
    EXPECT_TRUE(root.RemoveSection("S"));
    EXPECT_EQ(root.GetFirstChild(), nullptr);

    tGFSection source("Source");
    source.SetEntry("a", "1", 0);
    source.SetEntry("sub/b", "2.5", 1);
    tGFSection target("Target");
    target.SetEntry("old", "x", 2);
    // The assignment drops the old entry and takes the source's name as well, which nothing blocks
    // because target has no parent.
    target = source;
    // Dump leaves out the name of the section it starts from, so the name is checked apart.
    EXPECT_EQ(target.GetName(), "Source");
    EXPECT_EQ(Dump(target), Dump(source));
    source.Clear();
    EXPECT_EQ(Dump(target), "{a:0=1;sub{b:1=2.5;}}");  // a deep copy

    EXPECT_EQ(tGFEntry::TypeFromName("int"), 0);
    EXPECT_EQ(tGFEntry::TypeFromName("float"), 1);
    EXPECT_EQ(tGFEntry::TypeFromName("bool"), 2);
}

namespace {

// A name put on a section (kSection) or an entry (kEntry), or a value put on an entry
// (kValue), each followed by a line of its own.
enum class tWhere { kSection, kEntry, kValue };

// fText is a std::string so that a case can hold a NUL. fRefusal is searched for within the
// exception's message, so a part of the message is enough.
struct tAwkwardCase {
    const char* fCase;
    tWhere fWhere;
    std::string fText;
    const char* fRefusal;  // null when the text round-trips
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const tAwkwardCase& c, std::ostream* out)
{
    *out << c.fCase;
}

class GenericFileAwkwardText : public testing::TestWithParam<tAwkwardCase> {};

// Gives the changed item neighbours on both sides: entries before and after e, and the section
// Next after S. A text that swallowed or shifted what follows it would show up in their place in
// the dump.
std::unique_ptr<tGFSection> AwkwardTree(const tAwkwardCase& c)
{
    auto root = std::make_unique<tGFSection>();
    root->AddEntry("top", "1", tGFEntry::kInteger);
    // The outer section gives a refusal a path to name: the test looks for "Outer/" in the
    // message.
    tGFSection* outer = root->AddSection("Outer");
    tGFSection* section = outer->AddSection("S");
    section->AddEntry("before", "1", tGFEntry::kInteger);
    tGFEntry* entry = section->AddEntry("e", "v", tGFEntry::kString);
    section->AddEntry("after", "2", tGFEntry::kInteger);
    outer->AddSection("Next")->AddEntry("y", "3", tGFEntry::kInteger);
    // The text goes in through the setters once the tree stands, because AddSection returns null
    // for an empty name while SetName stores whatever it is given.
    switch (c.fWhere) {
    case tWhere::kSection:
        section->SetName(c.fText);
        break;
    case tWhere::kEntry:
        entry->SetName(c.fText);
        break;
    case tWhere::kValue:
        entry->SetValue(c.fText, tGFEntry::kString);
        break;
    }
    return root;
}

}  // namespace

TEST_P(GenericFileAwkwardText, WritesWhatReadsBackTheSameOrRefusesClearly)
{
    const tAwkwardCase& c = GetParam();
    auto root = AwkwardTree(c);
    std::ostringstream output;
    if (c.fRefusal != nullptr) {
        try {
            root->Write(&output, "");
            // Reached when the writer accepts the tree. ADD_FAILURE records the failure and goes
            // on, so the output check below still runs.
            ADD_FAILURE() << "written: " << output.str();
        } catch (const nException::tBaseException& refusal) {
            EXPECT_NE(std::string(refusal.what()).find(c.fRefusal), std::string::npos) << refusal.what();
            EXPECT_NE(std::string(refusal.what()).find("Outer/"), std::string::npos) << refusal.what();
        }
        EXPECT_EQ(output.str(), "");  // nothing half-written
        return;
    }
    root->Write(&output, "");
    const std::string text = output.str();
    auto back = Parse(text);
    EXPECT_EQ(Dump(*back), Dump(*root)) << text;
    // Writing the tree that was read back must give the same bytes, so repeated loading and saving
    // does not drift.
    EXPECT_EQ(Written(*back), text);
}

// The two long cases fit a line by themselves but not with what surrounds them: "[Outer/" and "]"
// bring the header to 8198 characters, and e=" with its closing quote brings the value to 8194,
// both over 8191. A blank section name survives between its brackets, while a blank entry name is
// refused as empty because blanks before '=' are trimmed. A '[' matters just at the start of an
// entry name, where the line would be taken for a header.
INSTANTIATE_TEST_SUITE_P(
    Names, GenericFileAwkwardText,
    testing::Values(tAwkwardCase{"SectionSlash", tWhere::kSection, "/", "holding '/'"},
                    tAwkwardCase{"SectionInnerSlash", tWhere::kSection, "a/b", "holding '/'"},
                    tAwkwardCase{"SectionBackslash", tWhere::kSection, "a\\b", "holding '/'"},
                    tAwkwardCase{"SectionComment", tWhere::kSection, "a//b", "holding '/'"},
                    tAwkwardCase{"SectionEmpty", tWhere::kSection, "", "an empty section name"},
                    tAwkwardCase{"SectionCarriageReturnLineFeed", tWhere::kSection, "a\r\nb", "carriage return"},
                    tAwkwardCase{"SectionNul", tWhere::kSection, std::string("a\0b", 3), "NUL"},
                    tAwkwardCase{"SectionTooLong", tWhere::kSection, std::string(8190, 's'), "longer than"},
                    tAwkwardCase{"SectionPercent", tWhere::kSection, "%", nullptr},
                    tAwkwardCase{"SectionFormat", tWhere::kSection, "%s%d%n", nullptr},
                    tAwkwardCase{"SectionEquals", tWhere::kSection, "=", nullptr},
                    tAwkwardCase{"SectionOpenBracket", tWhere::kSection, "[", nullptr},
                    tAwkwardCase{"SectionCloseBracket", tWhere::kSection, "]", nullptr},
                    tAwkwardCase{"SectionBracketed", tWhere::kSection, "[a]", nullptr},
                    tAwkwardCase{"SectionBlank", tWhere::kSection, " ", nullptr},
                    tAwkwardCase{"SectionBlanksAround", tWhere::kSection, " a\t", nullptr},
                    tAwkwardCase{"SectionLineFeed", tWhere::kSection, "a\nb", nullptr},
                    tAwkwardCase{"SectionWindows1252", tWhere::kSection, "\xE9t\xE9", nullptr},
                    tAwkwardCase{"EntryEquals", tWhere::kEntry, "a=b", "holding '/', '\\' or '='"},
                    tAwkwardCase{"EntrySlash", tWhere::kEntry, "a/b", "holding '/', '\\' or '='"},
                    tAwkwardCase{"EntryEmpty", tWhere::kEntry, "", "an empty entry name"},
                    tAwkwardCase{"EntryBlank", tWhere::kEntry, " ", "an empty entry name"},
                    tAwkwardCase{"EntryTrailingBlank", tWhere::kEntry, "a ", "ending in a blank"},
                    tAwkwardCase{"EntryHeaderLike", tWhere::kEntry, "[a", "starting with '['"},
                    tAwkwardCase{"EntryLineFeedFirst", tWhere::kEntry, "\na", "a line feed"},
                    tAwkwardCase{"EntryCarriageReturn", tWhere::kEntry, "a\rb", "carriage return"},
                    tAwkwardCase{"EntryLeadingBlanks", tWhere::kEntry, "  a", nullptr},
                    tAwkwardCase{"EntryPercent", tWhere::kEntry, "%d", nullptr},
                    tAwkwardCase{"EntryBracketLater", tWhere::kEntry, "a[0]", nullptr},
                    tAwkwardCase{"ValueComment", tWhere::kValue, "a//b", "a value holding '//'"},
                    tAwkwardCase{"ValueCarriageReturn", tWhere::kValue, "a\r\nb", "a value holding"},
                    tAwkwardCase{"ValueTooLong", tWhere::kValue, std::string(8190, 'v'), "longer than"},
                    tAwkwardCase{"ValuePercentAndQuotes", tWhere::kValue, "%s \"'=[x]", nullptr},
                    tAwkwardCase{"ValueEmpty", tWhere::kValue, "", nullptr},
                    tAwkwardCase{"ValueOneSlash", tWhere::kValue, "a/b", nullptr}),
    [](const testing::TestParamInfo<tAwkwardCase>& info) { return std::string(info.param.fCase); });

TEST(GenericFile, SiblingSectionsOfOneNameAreRefused)
{
    tGFSection root;
    root.AddSection("A")->AddEntry("x", "1", tGFEntry::kInteger);
    // AddSection appends without looking for a section of that name, so the root now holds two.
    // Written as two [A] headers, they would read back as one section with both x and y.
    root.AddSection("A")->AddEntry("y", "2", tGFEntry::kInteger);
    std::ostringstream output;
    EXPECT_THROW(root.Write(&output, ""), nException::tBaseException);
    EXPECT_EQ(output.str(), "");
}

TEST(GenericFile, SiblingEntriesOfOneNameAreRefusedAsSectionsAre)
{
    tGFSection root;
    tGFSection* region = root.AddSection("Objects")->AddSection("A");
    region->AddEntry("Region", "3", tGFEntry::kInteger);
    // The second entry even has the same value and is still refused: the name alone decides.
    region->AddEntry("Region", "3", tGFEntry::kInteger);
    std::ostringstream output;
    try {
        root.Write(&output, "");
        ADD_FAILURE() << "written: " << output.str();
    } catch (const nException::tBaseException& refusal) {
        const std::string text = refusal.what();
        // The message must give the full path from the root, as the bare name would not tell which
        // section holds the pair.
        EXPECT_NE(text.find("\"Objects/A/Region\": two entries of the same name"), std::string::npos) << text;
    }
    EXPECT_EQ(output.str(), "");

    // An entry and a section may share a name: they read back apart.
    tGFSection mixed;
    // The entry is written as Region=3 and the section as [Region], and lookups go by kind, so
    // neither hides the other.
    mixed.AddEntry("Region", "3", tGFEntry::kInteger);
    mixed.AddSection("Region")->AddEntry("x", "1", tGFEntry::kInteger);
    const std::string text = Written(mixed);
    EXPECT_EQ(Dump(*Parse(text)), Dump(mixed)) << text;
}

namespace {

// A line after "[S]" and "keep = 1" that the reader refuses, the reason it gives and the
// path it names.
struct tRefusedLine {
    const char* fCase;
    // Holds no carriage return, which would split it in two; a line feed inside it is part of the
    // line.
    std::string fLine;
    const char* fReason;
    std::string fPath;
};

void PrintTo(const tRefusedLine& c, std::ostream* out)
{
    *out << c.fCase;
}

class GenericFileRefusedLine : public testing::TestWithParam<tRefusedLine> {};

}  // namespace

TEST_P(GenericFileRefusedLine, WhatTheWriterCannotWriteBackIsReportedWithItsPathAndSkipped)
{
    const tRefusedLine& c = GetParam();
    tGFReadReport report;
    // The refused line is the third, between two good ones. Finding S/after shows that the reader
    // is still in S once it has skipped the line.
    auto root = Parse("[S]\r\nkeep = 1\r\n" + c.fLine + "\r\nafter = 2\r\n", &report);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].fLine, 3u);
    EXPECT_NE(report[0].fReason.find(c.fReason), std::string::npos) << report[0].fReason;
    EXPECT_EQ(report[0].fText, c.fLine);
    EXPECT_EQ(report[0].fPath, c.fPath);
    // The rest is read, and the tree writes and reads back the same.
    EXPECT_EQ(Value(*root, "S/keep"), "1");
    EXPECT_EQ(Value(*root, "S/after"), "2");
    const std::string text = Written(*root);
    EXPECT_EQ(Dump(*Parse(text)), Dump(*root)) << text;
}

// A name is judged by how its last component would stand on a line of its own. T/[b = 1 is no
// header as read, but below S/T it would be written as [b=1 and taken for one. In the last case
// v=" and 8188 characters make exactly 8191, which the reader takes whole; the closing quote the
// writer adds makes it one too long.
INSTANTIATE_TEST_SUITE_P(
    Lines, GenericFileRefusedLine,
    testing::Values(tRefusedLine{"LineFeedFirstInAName", "T/\nb = 1", "a line feed", "S/T/\nb"},
                    tRefusedLine{"HeaderLikeName", "T/[b = 1", "starting with '['", "S/T/[b"},
                    tRefusedLine{"EmptyComponent", "keep\\\\keep = 1", "an empty component", "S/keep\\\\keep"},
                    tRefusedLine{"LeadingSeparator", "/keep = 1", "an empty component", "S//keep"},
                    tRefusedLine{"LongOnceItsQuoteIsClosed", "v=\"" + std::string(tGFSection::kMaxLineLength - 3, 'x'),
                                 "longer than 8191", "S/v"}),
    [](const testing::TestParamInfo<tRefusedLine>& info) { return std::string(info.param.fCase); });

TEST(GenericFile, SectionPathsTooLongToWriteBackAreRefused)
{
    // A header of 8191 characters without its "]", whose lines go with it; and an entry
    // whose path makes a section below a deep one.
    tGFReadReport report;
    // A section path may have 8189 characters, the line limit less two brackets. This header is
    // read whole, as '[' and 8190 characters make 8191, and is then refused because its path is
    // one too long.
    const std::string header(tGFSection::kMaxLineLength - 1, 'h');
    const std::string deep = "S/" + std::string(4000, 'd');
    // deep has 4002 characters and this has 4190. Either fits alone, but joined by a slash they
    // make 8193, over 8189.
    const std::string below(4190, 'b');
    auto root =
        Parse("[" + header + "\r\nlost = 1\r\n[S]\r\nkept = 2\r\n[" + deep + "]\r\n" + below + "/v = 3\r\nnear = 4\r\n",
              &report);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].fLine, 1u);
    EXPECT_NE(report[0].fReason.find("a section path longer than 8189"), std::string::npos) << report[0].fReason;
    EXPECT_EQ(report[0].fPath, header);
    // The line itself has just 4196 characters; it is refused for the section it would make.
    EXPECT_EQ(report[1].fLine, 6u);
    EXPECT_NE(report[1].fReason.find("a section path longer than 8189"), std::string::npos) << report[1].fReason;
    EXPECT_EQ(report[1].fPath, deep + "/" + below + "/v");
    EXPECT_EQ(Value(*root, "S/kept"), "2");
    // The refused line leaves the current section as it was, so the next entry still goes into
    // deep.
    EXPECT_EQ(Value(*root, deep + "/near"), "4");
    EXPECT_EQ(root->FindSection(deep + "/" + below), nullptr) << "no section made for the refused line";
    const std::string text = Written(*root);
    EXPECT_EQ(Dump(*Parse(text)), Dump(*root));
}
