/*
 * Checks how the battle's key map is built from a fixed set of bindings and a bindings file, how
 * it turns key events into commands, and how it is saved back. Each test writes a file into its
 * own folder, loads it and then looks at the map's main, chat and held lists or sends keys through
 * it. The map and the current character set are shared by the whole process, so the fixture resets
 * both around the tests and puts fake modifier and held keys underneath. A load works on the map
 * that already exists, so a test that wants a fresh one must reset it first.
 */
#include "battle/screen/BattleKeyBindings.h"

#include "QvTestPaths.h"
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "battle/screen/input_tests/FakeKeyStateTest.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ResourceLimitTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace nBattleKeyBindingsTest {

using nBattleInputTest::tFakeKeys;
using tBinding = tKeyBindings::tBinding;

constexpr uint32_t kFire = 0x10013;
constexpr uint32_t kComm = 0x10110;
constexpr uint32_t kWeapon = 0x1010F;

// Turns a list of bindings into tuples that can be compared and printed. The order of the list is
// kept, so two equal results mean the same bindings in the same order.
std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>> Rows(const std::list<tBinding>& list)
{
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>> rows;
    for (const tBinding& b : list)
        rows.emplace_back(b.fKey, b.fCommand, b.fControlMode, b.fShiftMode, b.fData);
    return rows;
}

class BattleKeyBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file root points at the test's folder before anything is loaded, so loads and saves
        // touch that folder and not the real bindings.
        SetCRTFileRootForTesting(fFolder.Path());
        ResetBattleKeyMapForTesting(fKeys.mState());
    }
    void TearDown() override
    {
        ResetBattleKeyMapForTesting();
        ResetASCIICharacterSet();
    }

    void WriteBindings(const std::string& lines) const { fFolder.Write(kBindingsFile, lines); }
    std::string File() const { return nPlatform::ReadFileText(fFolder / kBindingsFile); }

    // The command and parameter the key gives with the modifiers as set; (0, -1) when it
    // stays a key.
    std::pair<uint32_t, int32_t> Translate(uint32_t key)
    {
        tGameEvent event;
        event.fType = tGameEvent::kKeyDown;
        event.fKey = static_cast<int32_t>(key);
        // The map rewrites the event in place: after a hit its type is the command and its key is
        // the parameter. A miss is reported as (0, -1), which cannot be mistaken for a command
        // with parameter 0.
        if (!GetBattleKeyMap()->mTranslate(event))
            return {0, -1};
        return {event.fType, event.fKey};
    }
    // The keys bound to the command with parameter 0 in the main list.
    std::set<uint32_t> KeysOf(uint32_t command) const
    {
        // Modifiers are not looked at, so a key bound with Shift counts too. Bindings with a
        // parameter are left out, such as F5, which gives 0x10030 with 4.
        std::set<uint32_t> keys;
        for (const tBinding& b : GetBattleKeyMap()->mGetMain())
            if (b.fCommand == command && b.fData == 0)
                keys.insert(b.fKey);
        return keys;
    }

    tFakeKeys fKeys;
    nPlatform::tTestFolder fFolder;
};

TEST_F(BattleKeyBindings, TheTableHasItsNinetyRowsAndTheirPairedNames)
{
    const auto rows = BindingRows();
    ASSERT_EQ(rows.size(), 90u);
    EXPECT_EQ(rows[0].fName, "MaxECM");
    EXPECT_EQ(rows[9].fDefaultKey, "\\");
    EXPECT_EQ(rows[13].fCommand, kFire);
    EXPECT_EQ(rows[63].fCommand, 0x106u);
    EXPECT_EQ(rows[89].fName, "SaveWQSB");
    // Two names stand in the table twice, with the same command each time. Both rows of such a
    // pair read the same entry of the file.
    for (const auto& [a, b] : {std::pair{21, 28}, std::pair{23, 29}}) {
        EXPECT_EQ(rows[a].fName, rows[b].fName);
        EXPECT_EQ(rows[a].fCommand, rows[b].fCommand);
    }
}

TEST_F(BattleKeyBindings, TheFirstLoadMakesTheMapWithTheFixedAndChatKeys)
{
    EXPECT_EQ(GetBattleKeyMap(), nullptr);
    LoadKeyBindings();
    ASSERT_NE(GetBattleKeyMap(), nullptr);
    // The parameter tells apart keys that share a command: F1 gives 0x10030 with 0 and F5 the same
    // with 4. Digits 1 to 4 and 5 to 8 go to different commands, and Ctrl picks another pair. Rows
    // with command 0 and parameter -1 are keys that must stay plain keys.
    const struct {
        uint32_t fKey;
        bool fControl;
        bool fShift;
        uint32_t fCommand;
        int32_t fData;
    } cases[] = {
        {kGameKeyEscape, false, false, 0x10002, 0},
        {kGameKeyEscape, true, true, 0x10002, 0},
        {kGameKeyEscape, false, true, 0x10002, 0},
        {kGameKeyF1, false, false, 0x10030, 0},
        {kGameKeyF1 + 4, false, false, 0x10030, 4},
        {kGameKeyF1 + 5, false, false, 0x100E9, 6},
        {kGameKeyF1 + 8, false, false, 0x1014C, 0},
        {kGameKeyF1, false, true, 0x1014F, 0},
        {kGameKeyF1 + 10, false, true, 0x10159, 0},
        {kGameKeyF1, true, false, 0, -1},
        {'1', false, false, 0x100E0, 1},
        {'4', false, true, 0x100E0, 4},
        {'5', false, false, 0x100E5, 5},
        {'1', true, false, 0x100DF, 1},
        {'8', true, false, 0x100E4, 8},
        {kGameKeyReturn, true, false, 0x10006, 0},
        {kGameKeyReturn, false, false, 0, -1},
        {kGameKeyScroll, false, false, 0x1015A, 0},
        {kGameKeyScroll, false, true, 0x1015C, 0},
        {kGameKeyInsert, false, false, 0x1015B, 0},
    };
    for (const auto& c : cases) {
        fKeys.fControl = c.fControl;
        fKeys.fShift = c.fShift;
        EXPECT_EQ(Translate(c.fKey), std::make_pair(c.fCommand, c.fData))
            << c.fKey << " Ctrl " << c.fControl << " Shift " << c.fShift;
    }
    // Chat mode: its own three keys, nothing else.
    GetBattleKeyMap()->ToggleFlag();
    // ToggleFlag has switched the map to its chat list. F1 and Ctrl+Escape, which both give
    // commands in the main list, give none here.
    const struct {
        uint32_t fKey;
        bool fControl;
        uint32_t fCommand;
    } chat[] = {{kGameKeyReturn, false, 0x10004},
                {kGameKeyReturn, true, 0x10006},
                {kGameKeyEscape, false, 0x10005},
                {kGameKeyEscape, true, 0},
                {kGameKeyF1, false, 0}};
    for (const auto& c : chat) {
        fKeys.fControl = c.fControl;
        fKeys.fShift = false;
        EXPECT_EQ(Translate(c.fKey).first, c.fCommand) << "chat " << c.fKey << " Ctrl " << c.fControl;
    }
}

TEST_F(BattleKeyBindings, FileValuesNameKeysOfTheCurrentLanguageOrTheirFirstByte)
{
    // A value is first looked up as a key name of the current language, without regard to case. If
    // no name matches, its first byte is the key. SEMI is the semicolon in English but the letter
    // S in German, and ESC is a name in German but just an E in English. A lone letter keeps its
    // case, so Q and q are different keys.
    const struct {
        bool fGerman;
        // Values with an umlaut are written as two literals, because the C that follows is a hex
        // digit and would otherwise become part of the escape.
        std::string fValue;
        std::set<uint32_t> fKeys;  // of Fire after the load
    } cases[] = {
        {false, "Q", {'Q'}},
        {false, "q", {'q'}},
        {false, "Escape", {}},  // 259 belongs to 0x10002
        {false, "ESCAPE", {}},
        {false, "ESC", {'E'}},
        {true, "ESC", {}},
        {true, "ESCAPE", {'E'}},
        {false, "SEMI", {';'}},
        {true, "SEMI", {'S'}},
        {false, "cntrl", {284}},
        {false, "CTRL", {284}},
        {true,
         "ZUR\xDC"
         "CK",
         {256}},
        {true,
         "zur\xFC"
         "ck",
         {256}},
        {false,
         "ZUR\xDC"
         "CK",
         {'Z'}},
        {false, "BACKSPACE", {256}},
        {true, "BACKSPACE", {'B'}},
        {true, "LEERTASTE", {260}},
        {false, "F1", {}},  // F1 belongs to 0x10030
        {false, "F12", {282}},
        {false, "\xE9t\xE9", {0xE9}},
        {false, "", {}},          // empty: as missing, "1", which the digits take
        {false, ";comment", {}},  // nothing before the comment
        {false, std::string(300, 'K'), {'K'}},
        {false, "P" + std::string(299, 'x'), {'P'}},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh map, and the language is set before the load, because the
        // names are looked up while loading.
        ResetBattleKeyMapForTesting(fKeys.mState());
        SetASCIICharacterSet(c.fGerman ? 1 : 0);
        WriteBindings("[Bindings]\r\nFire=" + c.fValue + "\r\n");
        LoadKeyBindings();
        EXPECT_EQ(KeysOf(kFire), c.fKeys) << "German " << c.fGerman << " value \"" << c.fValue << "\"";
    }
}

TEST_F(BattleKeyBindings, OfTwoRowsOnOneKeyTheLaterKeepsItAndAMissingEntryEndsUnbound)
{
    WriteBindings("[Bindings]\r\nComm=G\r\nWeapon=G\r\nFire=Z\r\nDefense=V\r\n");
    LoadKeyBindings();
    // Comm and Weapon both ask for G. The later row takes the key, and Comm is left with none
    // instead of falling back on another.
    EXPECT_EQ(KeysOf(kComm), std::set<uint32_t>{});
    EXPECT_EQ(KeysOf(kWeapon), std::set<uint32_t>{'G'});
    EXPECT_EQ(KeysOf(kFire), std::set<uint32_t>{'Z'});
    EXPECT_EQ(KeysOf(0x10111), std::set<uint32_t>{'V'}) << "both Defense rows read one entry";
    EXPECT_EQ(KeysOf(0x10014), std::set<uint32_t>{}) << "SelectTarget is not in the file";
    EXPECT_EQ(KeysOf(0x1014F), std::set<uint32_t>{kGameKeyF1}) << "the fixed taunt binding";
}

TEST_F(BattleKeyBindings, AFileBindingOnReturnTakesTheControlReturnBinding)
{
    WriteBindings("[Bindings]\r\nChatToggle=RETURN\r\n");
    LoadKeyBindings();
    fKeys.fControl = true;
    // The file names RETURN without a modifier, yet the key gives 0x10004 even with Ctrl held, and
    // 0x10006, which Ctrl+Return gave before, has no key left.
    EXPECT_EQ(Translate(kGameKeyReturn), std::make_pair(0x10004u, 0));
    EXPECT_EQ(KeysOf(0x10006), std::set<uint32_t>{});
}

TEST_F(BattleKeyBindings, ASecondLoadGivesTheListsOfTheFirst)
{
    // The first file is full of conflicts: two rows on G, one on the fixed F1 and one on Return.
    // The second is the delivered one. Both must settle in the first load.
    for (const std::string& file :
         {std::string("[Bindings]\r\nComm=G\r\nWeapon=G\r\nFire=F1\r\nHelm=H\r\nChatToggle=RETURN\r\n"),
          nPlatform::ReadFileText(std::string(QV_SOURCE_DIR) + "/data/src/specs/bindings.ini")}) {
        ResetBattleKeyMapForTesting(fKeys.mState());
        WriteBindings(file);
        LoadKeyBindings();
        const auto main = Rows(GetBattleKeyMap()->mGetMain());
        const auto chat = Rows(GetBattleKeyMap()->mGetAlternate());
        const auto held = Rows(GetBattleKeyMap()->mGetHeld());
        EXPECT_EQ(chat.size(), 3u);
        EXPECT_EQ(held.size(), 6u);
        // No reset comes before this load, so it runs over the filled map. Bindings added twice or
        // put in another order would show in the comparisons.
        LoadKeyBindings();
        EXPECT_EQ(Rows(GetBattleKeyMap()->mGetMain()), main);
        EXPECT_EQ(Rows(GetBattleKeyMap()->mGetAlternate()), chat);
        EXPECT_EQ(Rows(GetBattleKeyMap()->mGetHeld()), held);
    }
}

TEST_F(BattleKeyBindings, TheDeliveredFileGivesEachCommandAKeyOfItsOwnBesideTheFixedKeys)
{
    const std::string text = nPlatform::ReadFileText(std::string(QV_SOURCE_DIR) + "/data/src/specs/bindings.ini");
    WriteBindings(text);
    LoadKeyBindings();
    // Key names that the fixed bindings hold. A row of the file that asks for one of them ends up
    // without a key.
    const std::set<std::string> fixed = {"1",  "2",  "3",  "4",  "5",  "6",  "7",   "8",   "F1",     "F2",  "F3",
                                         "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "SCROLL", "INS", "ESCAPE"};
    std::set<uint32_t> keys;
    size_t bound = 0;
    for (const tBindingRow& row : BindingRows()) {
        // The name is searched with the line break before it and the equals sign after it, so a
        // name that is merely the end of a longer one does not match.
        const std::string line = "\n" + std::string(row.fName) + "=";
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << row.fName;
        const size_t from = at + line.size();
        const std::string value = text.substr(from, text.find_first_of("\r\n", from) - from);
        const std::set<uint32_t> on = KeysOf(row.fCommand);
        if (row.fCommand >= 0x1014F && row.fCommand <= 0x1015C)
            continue;  // the fixed bindings' own commands
        if (fixed.count(value) != 0) {
            EXPECT_TRUE(on.empty()) << row.fName;
            continue;
        }
        ASSERT_EQ(on.size(), 1u) << row.fName;
        // Defense and Energy stand in two rows each, so their key would come up twice and look
        // like a conflict. For the other rows, a failed insert means that two commands share a
        // key.
        if (row.fName != "Defense" && row.fName != "Energy") {
            EXPECT_TRUE(keys.insert(*on.begin()).second) << row.fName << " shares its key";
        }
        ++bound;
    }
    // Rows skipped above are not counted. This lower bound keeps the test from passing because
    // nearly every row was skipped.
    EXPECT_GT(bound, 60u);
}

TEST_F(BattleKeyBindings, TheDeliveredDigitsPickWeaponGroupsAndTheArea6PanelsTakeAKeyFromTheHotKeys)
{
    WriteBindings(nPlatform::ReadFileText(std::string(QV_SOURCE_DIR) + "/data/src/specs/bindings.ini"));
    LoadKeyBindings();
    // The file names the digits for the area-6 panel commands, but the weapon groups keep them.
    for (uint32_t command = 0x10144; command <= 0x10148; ++command)
        EXPECT_EQ(KeysOf(command), std::set<uint32_t>{}) << command;
    // The digit keeps its weapon group, with the digit itself as the parameter.
    EXPECT_EQ(Translate('2'), std::make_pair(0x100E0u, 2));
    // A key given in the hot-keys screen opens the panel.
    ASSERT_TRUE(GetBattleKeyMap()->mAddBinding('K', 0x10144, 0, 0, 0));
    EXPECT_EQ(Translate('K'), std::make_pair(0x10144u, 0));
}

TEST_F(BattleKeyBindings, ASaveWritesEachCommandsKeyAndABlankForAnUnboundOne)
{
    WriteBindings("; keys\r\n[Other]\r\nFire=X\r\n[Bindings]\r\nFire=Z\r\nHelm=CTRL\r\n");
    LoadKeyBindings();
    // Fire moves from Z, as the file has it, to Q. The save must write the map's present key and
    // not the one that was loaded.
    GetBattleKeyMap()->mAddBinding('Q', kFire, 0, 0, 0);
    ASSERT_TRUE(SaveKeyBindings());
    const std::string text = File();
    // Being found at position 0 means that the file starts with this text: the comment line and
    // the Fire entry of the other section are untouched, and CTRL has become CNTRL, the name the
    // save uses for that key.
    EXPECT_EQ(text.find("; keys\r\n[Other]\r\nFire=X\r\n[Bindings]\r\nFire=Q\r\nHelm=CNTRL\r\n"), 0u) << text;
    EXPECT_NE(text.find("\r\nSelectTarget= \r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nSendTaunt1=F1\r\n"), std::string::npos);
    // What was saved loads back to the same bindings.
    ResetBattleKeyMapForTesting(fKeys.mState());
    LoadKeyBindings();
    EXPECT_EQ(KeysOf(kFire), std::set<uint32_t>{'Q'});
    EXPECT_EQ(KeysOf(0x1010B), std::set<uint32_t>{284});
}

TEST_F(BattleKeyBindings, WithoutFileOrSectionASaveWritesNothing)
{
    LoadKeyBindings();
    EXPECT_FALSE(SaveKeyBindings());
    // The failed save must not leave a file with content behind.
    EXPECT_FALSE(nPlatform::ReadFileAsBytes(fFolder / kBindingsFile).size() > 0);
    const std::string other = "[Keys]\r\nFire=Z\r\n";
    WriteBindings(other);
    LoadKeyBindings();
    // A file without the section is no better than none: its Fire entry is not read, and the save
    // refuses to add a section, so the text stays as it was.
    EXPECT_EQ(KeysOf(kFire), std::set<uint32_t>{});
    EXPECT_FALSE(SaveKeyBindings());
    EXPECT_EQ(File(), other);
}

TEST_F(BattleKeyBindings, AFailedSaveKeepsTheOldFile)
{
    const std::string old = "[Bindings]\r\nFire=Z\r\n";
    WriteBindings(old);
    LoadKeyBindings();
    {
        // The new text is far longer than the old one: no file may grow past the old size.
        nPlatform::tScopedResourceLimit disk(nPlatform::tLimitedResource::kFileSize, old.size() + 8);
        // The save can fail for lack of room only if the limit is in force, so the test stops here
        // if it could not be applied. The limit ends with this block, before the file is read
        // back.
        ASSERT_TRUE(disk.mApplied());
        EXPECT_FALSE(SaveKeyBindings());
    }
    EXPECT_EQ(File(), old);
    // Counts the regular files in the folder, so a half-written helper file left by the failed
    // save would raise the count above 1.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fFolder / "assets/specs"))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u) << "nothing is left beside the file";
}

TEST_F(BattleKeyBindings, HeldKeysPostOneCommandPerPollOutsideChatMode)
{
    PollHeldKeyBindings();  // makes the map
    ASSERT_NE(GetBattleKeyMap(), nullptr);
    fKeys.fDown = {kGameKeyPageUp};
    // The key stays down over three polls and gives three commands, one for each poll, with no
    // wait between them.
    for (int frame = 0; frame < 3; ++frame)
        PollHeldKeyBindings();
    ASSERT_EQ(fKeys.fQueued.size(), 3u);
    for (const tGameEvent& event : fKeys.fQueued) {
        EXPECT_EQ(event.fType, 0x1000Cu);
        EXPECT_EQ(event.fKey, 0);
    }
    // The key is still down here, so the missing command is due to the chat list being in use. The
    // second toggle goes back to the main list, which leaves Shift as the one reason for the
    // silence at the end.
    GetBattleKeyMap()->ToggleFlag();
    PollHeldKeyBindings();
    EXPECT_EQ(fKeys.fQueued.size(), 3u) << "chat mode";
    GetBattleKeyMap()->ToggleFlag();
    fKeys.fShift = true;
    PollHeldKeyBindings();
    EXPECT_EQ(fKeys.fQueued.size(), 3u) << "held keys want Shift up";
}

}  // namespace nBattleKeyBindingsTest
