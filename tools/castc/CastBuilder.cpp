/*
 * Turns parsed scene records into assets and hands them to the cast writer in record order, so a
 * record's index plus one is its member number. The order of the passes matters: names are
 * numbered first, then placed objects become cells filed under their group, then the records are
 * built, which lets a line refer to a record further down. To build one, its attribute lines are
 * applied to a new asset in turn, then its script and cells are added, and a cast item also gets
 * its data bytes. The data, image and sequence members are working state for the asset in hand.
 * Errors end in mFail, and the code after such a call counts on it not returning.
 */
#include "tools/castc/CastBuilder.h"

#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Script/Assembler.h"
#include "tools/castc/CastItems.h"
#include "tools/common/ToolSupport.h"

#include <filesystem>
#include <map>
#include <memory>
#include <type_traits>

namespace nCastc {

namespace {

// Reads word `at` as a whole number from low to high, both included. Word 0 is the attribute's
// key, so values count from 1; `what` names the value in the messages.
int64_t Number(const tSceneLine& line, size_t at, int64_t low, int64_t high, const char* what)
{
    if (at >= line.fWords.size())
        line.mFail(std::string("'") + line.fWords[0] + "' is missing its " + what);
    const std::string& word = line.fWords[at];
    int64_t value = 0;
    size_t used = 0;
    try {
        // Decimal, or hex after 0x; a leading 0 does not make octal.
        const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
        if (hex) {
            value = std::stoll(word.substr(2), &used, 16);
            // stoll counted just the digits after the prefix. For "0x1F" it used 2, and 2 more
            // make the 4 that the whole-word test below expects.
            used += 2;
        } else {
            value = std::stoll(word, &used, 10);
        }
    } catch (const std::exception&) {
        // stoll throws when there are no digits and when the value overflows 64 bits; both share
        // the message below.
        used = 0;
    }
    // Comparing used with the word's length refuses trailing text: "12a" stops after 2 of 3
    // characters.
    if (used == 0 || used != word.size() || value < low || value > high)
        line.mFail(std::string(what) + " '" + word + "' is not a number from " + std::to_string(low) + " to " +
                   std::to_string(high));
    return value;
}

uint16_t U16(const tSceneLine& line, size_t at, const char* what)
{
    return static_cast<uint16_t>(Number(line, at, 0, 0xFFFF, what));
}

// 16 bits given signed or unsigned (points are signed, sizes unsigned).
uint16_t Bits16(const tSceneLine& line, size_t at, const char* what)
{
    // The cast keeps the low 16 bits, so -1 and 65535 both give 0xFFFF.
    return static_cast<uint16_t>(Number(line, at, -32768, 0xFFFF, what));
}

uint32_t U32(const tSceneLine& line, size_t at, const char* what)
{
    // Takes signed and unsigned spellings alike: -1 and 4294967295 both give 0xFFFFFFFF. Number
    // works in 64 bits, so both ends of the range fit.
    return static_cast<uint32_t>(Number(line, at, INT32_MIN, UINT32_MAX, what));
}

// Checks the count of values, both limits included. The key is not counted, so the line must hold
// at least that one word.
void WantWords(const tSceneLine& line, size_t low, size_t high)
{
    const size_t n = line.fWords.size() - 1;
    if (n < low || n > high)
        line.mFail("'" + line.fWords[0] + "' takes " + std::to_string(low) +
                   (high != low ? " to " + std::to_string(high) : std::string()) + " value(s)");
}

// Paths are relative to the folder of the file that holds the line, not to the working folder, so
// an included file can name things beside itself. An absolute path replaces the folder.
std::string Resolve(const tSceneLine& line, const std::string& file)
{
    return (std::filesystem::path(line.fFile).parent_path() / file).string();
}

// A word may hold several bytes: "0AFF 10" adds 0A, FF and 10. The bytes go after what `out`
// already holds, so repeated lines join up.
void AppendHex(const tSceneLine& line, std::vector<uint8_t>& out)
{
    for (size_t w = 1; w < line.fWords.size(); ++w) {
        const std::string& hex = line.fWords[w];
        // Checked before converting, because stoi would stop quietly at a bad second digit and an
        // odd length would leave half a byte.
        if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            line.mFail("'" + hex + "' is not hex bytes");
        for (size_t i = 0; i < hex.size(); i += 2)
            out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
}

// Good for one run: the names and cells gathered are not cleared. It keeps references, so the
// records and the writer must outlive it.
class tBuilder {
public:
    tBuilder(const std::vector<tRecordText>& records, tCastWriter& writer) : fRecords(records), fWriter(writer) {}

    void mRun()
    {
        for (size_t i = 0; i < fRecords.size(); ++i) {
            const tRecordText& r = fRecords[i];
            // A stated id of 0 means none was stated. Any other must match the position, so the
            // third record may state 3 and nothing else; numbers written in other lines depend on
            // this.
            if (r.fStatedId != 0 && r.fStatedId != static_cast<int64_t>(i + 1))
                r.fHead.mFail("'" + r.fName + "' is record " + std::to_string(i + 1) + ", not " +
                              std::to_string(r.fStatedId));
            // When a name occurs twice the later record takes it over, so mMember finds the last
            // one. mNearest exists for the cases where that is not the one wanted.
            if (!r.fName.empty())
                fNames[r.fName] = static_cast<uint32_t>(i + 1);
        }
        // Needs all the names, and must finish before building starts, since a group is handed to
        // the writer with its cells and cannot gain more from here afterwards.
        mPlace();
        for (size_t i = 0; i < fRecords.size(); ++i)
            mBuild(fRecords[i], i);
    }

private:
    // Gives the member number a word stands for. Digits are taken as the number itself and not
    // looked up, so a record whose name is all digits cannot be reached by name.
    uint32_t mMember(const tSceneLine& line, size_t at)
    {
        if (at >= line.fWords.size())
            line.mFail("'" + line.fWords[0] + "' is missing a member");
        const std::string& word = line.fWords[at];
        // The search finds no wrong character in an empty word either, so emptiness is tested
        // first; an empty word is then looked up as a name.
        if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos)
            return static_cast<uint32_t>(Number(line, at, 0, UINT32_MAX, "member id"));
        auto found = fNames.find(word);
        if (found == fNames.end())
            line.mFail("no record is named '" + word + "'");
        return found->second;
    }

    // The group an `in` names: the nearest record of that name before this one (so that an
    // included template places its members in its own group), else any of that name.
    int mNearest(const tSceneLine& line, size_t at, size_t index)
    {
        // Testing before the decrement lets the unsigned counter stop after 0: from index 5 it
        // visits 4 down to 0, and from index 0 nothing.
        for (size_t k = index; k-- > 0;) {
            if (fRecords[k].fName == line.fWords[at])
                return static_cast<int>(k);
        }
        // Member numbers start at 1 and record indexes at 0. "in 0" therefore gives -1, which
        // mPlace refuses.
        return static_cast<int>(mMember(line, at)) - 1;
    }

    // Objects placed with `at` or `rect` (and `depth`) become cells of their scene.
    void mPlace()
    {
        // Of several `at` or `rect` lines in a record the last one counts, and likewise for
        // `depth`.
        for (size_t i = 0; i < fRecords.size(); ++i) {
            const tRecordText& r = fRecords[i];
            const tSceneLine* where = nullptr;
            const tSceneLine* depth = nullptr;
            for (const tSceneLine& line : r.fAttributes) {
                if (line.fWords[0] == "at" || line.fWords[0] == "rect")
                    where = &line;
                else if (line.fWords[0] == "depth")
                    depth = &line;
            }
            if (where == nullptr) {
                if (depth != nullptr)
                    depth->mFail("a depth needs a place ('at' or 'rect')");
                continue;
            }
            const bool rect = where->fWords[0] == "rect";
            const size_t n = rect ? 4 : 2;
            // This range lets one stray extra value through, as in "at 10 20 5"; the length tests
            // below refuse it.
            WantWords(*where, n, n + 2);
            int parent = r.fSceneIndex;
            // The key, n values, "in" and the group make n + 3 words: "at 10 20 in panel" has 5.
            if (where->fWords.size() == n + 3) {
                if (where->fWords[n + 1] != "in")
                    where->mFail("'" + where->fWords[0] + "' ends with 'in <group>'");
                parent = mNearest(*where, n + 2, i);
            } else if (where->fWords.size() != n + 1) {
                where->mFail("'" + where->fWords[0] + "' ends with 'in <group>'");
            }
            // The range is tested first because parent then indexes fRecords. Just these two kinds
            // may hold placed objects.
            if (parent < 0 || parent >= static_cast<int>(fRecords.size()) ||
                (fRecords[static_cast<size_t>(parent)].fKind != 3 && fRecords[static_cast<size_t>(parent)].fKind != 17))
                where->mFail("'" + r.fName + "' is placed outside a scene or group");
            tGroupCell cell;
            cell.fMember = static_cast<uint32_t>(i + 1);
            // Places must lie in 0 to 32767, a narrower range than the 32-bit x and y of a `cell`
            // line.
            cell.fX = static_cast<uint32_t>(Number(*where, 1, 0, 0x7FFF, "x"));
            cell.fY = static_cast<uint32_t>(Number(*where, 2, 0, 0x7FFF, "y"));
            if (depth != nullptr) {
                WantWords(*depth, 1, 1);
                // A depth is stored as the cell's fourth word, the one a `cell` line can also
                // give.
                cell.fUnused = U32(*depth, 1, "depth");
            }
            // An `at` line has no width or height to test.
            if (rect)
                mCheckStage(fRecords[static_cast<size_t>(parent)], *where);
            // Filed under the parent's index in record order, so that is the order of the cells
            // within a group.
            fCells[static_cast<size_t>(parent)].push_back(cell);
        }
    }

    // A group without a `stage` line is not checked. Touching the edge is allowed: on a stage 640
    // wide, x 600 with width 40 ends at 640 and passes, while width 41 fails.
    void mCheckStage(const tRecordText& scene, const tSceneLine& rect)
    {
        for (const tSceneLine& line : scene.fAttributes) {
            if (line.fWords[0] != "stage")
                continue;
            const int64_t right = Number(rect, 1, 0, 0x7FFF, "x") + Number(rect, 3, 0, 0xFFFF, "width");
            const int64_t bottom = Number(rect, 2, 0, 0x7FFF, "y") + Number(rect, 4, 0, 0xFFFF, "height");
            if (right > Number(line, 1, 1, 0xFFFF, "width") || bottom > Number(line, 2, 1, 0xFFFF, "height"))
                rect.mFail("the rectangle reaches outside the stage of '" + scene.fName + "'");
        }
    }

    void mBuild(const tRecordText& r, size_t index)
    {
        // A raw record needs no asset: its bytes go to the writer as they stand, under its kind.
        // It still takes up a member number like the others.
        if (r.fRaw) {
            std::vector<uint8_t> bytes;
            for (const tSceneLine& line : r.fAttributes) {
                if (line.fWords[0] != "bytes")
                    line.mFail("a record of kind " + std::to_string(r.fKind) + " holds only 'bytes'");
                AppendHex(line, bytes);
            }
            fWriter.mAddRaw(r.fKind, bytes);
            return;
        }
        // The same index plus one that mRun stored in fNames, so references made by name agree
        // with it.
        std::unique_ptr<tAsset> asset = CreateAsset(r.fKind, static_cast<uint32_t>(index + 1));
        asset->fName = Bytes(r.fName);
        // Clears what the record before left behind; otherwise its bytes, image line or sequence
        // would end up in this one.
        fData.clear();
        fHasData = false;
        fFromBytes = false;
        fImage = {};
        fImageLine = nullptr;
        fSequence = tSequence{};
        fIsSequence = false;
        tScriptCode script;
        bool hasScript = false;
        // Applied in the order written, which matters where a line adds to, replaces or rules out
        // another.
        for (const tSceneLine& line : r.fAttributes)
            mApply(r, *asset, line, script, hasScript);
        // Assembled after the attribute lines, so a `scriptword` counts wherever it stands among
        // them.
        if (r.fScriptLine != 0)
            mAssemble(r, script, hasScript);
        // A `scriptword` by itself does not set hasScript, so without code or a block the asset
        // gets no script from here.
        if (hasScript) {
            if (asset->mGetControlPart() != nullptr)
                asset->mSetScript(script);
            else if (r.fKind == 22)
                fSequence.fScript = script;
            else
                r.fHead.mFail("a " + WordOfKind(r.fKind) + " has no script");
        }
        // Cells made by `at` and `rect` follow those the group lists itself with `cell` lines.
        if (auto* group = dynamic_cast<tVisGroupAsset*>(asset.get())) {
            auto cells = fCells.find(index);
            if (cells != fCells.end())
                group->fCells.insert(group->fCells.end(), cells->second.begin(), cells->second.end());
        }
        // An asset that is not a cast item carries no separate data. The writer takes ownership,
        // so asset is empty after the move.
        auto* item = dynamic_cast<tCastItem*>(asset.get());
        if (item == nullptr) {
            fWriter.mAdd(std::move(asset));
            return;
        }
        // The image is loaded here and not at its `image` line, because `transparent` and `origin`
        // may come after that line and must already be in fImage.
        if (fImageLine != nullptr) {
            try {
                fData = SpriteFromImage(Resolve(*fImageLine, fImageLine->fWords[1]), fImage);
            } catch (const nTools::tToolError& error) {
                // Raised again through the scene line, so the message points at the place that
                // named the image.
                fImageLine->mFail(error.what());
            }
        } else if (fIsSequence) {
            // Turned into bytes at the very end, when the frames, options and script are all in.
            fData = SequenceBytes(fSequence);
        } else if (!fHasData && r.fKind == 5) {
            r.fHead.mFail("a palette needs its entries or bytes");
        } else if (!fHasData) {
            r.fHead.mFail("'" + r.fName + "' has no data (" + (r.fKind == 4 ? "wav" : "image or bytes") + ")");
        }
        // 256 entries of 4 bytes each. `entry` lines make this size by themselves, so the test
        // matters for a palette given as `bytes`.
        if (r.fKind == 5 && fData.size() != 1024)
            r.fHead.mFail("a palette holds 1024 bytes, not " + std::to_string(fData.size()));
        // The cast above has shown the type, so the plain cast holds here. release() passes
        // ownership on and leaves asset empty.
        std::unique_ptr<tCastItem> owned(static_cast<tCastItem*>(asset.release()));
        fWriter.mAddItem(std::move(owned), fData);
    }

    // Assembles the record's script block into `script` and marks it present. On failure it
    // reports the scene line at fault where the assembler's line number allows.
    void mAssemble(const tRecordText& r, tScriptCode& script, bool& hasScript)
    {
        if (hasScript)
            r.fHead.mFail("a script block and script code lines together");
        std::string source;
        // One source line for each scene line, so line n of the source is fScript[n - 1] when an
        // error is placed.
        for (const tSceneLine& line : r.fScript)
            source += line.fText + "\n";
        tScriptAsmError error;
        // Kept aside so that the value from `scriptword` stands whatever the assembler leaves in
        // the field.
        const uint32_t word = script.fWord;
        if (!tScriptAssembler::mAssemble(source, script, error)) {
            // The assembler names the line itself in some messages; the scene line says it here.
            if (error.fMessage.rfind("line ", 0) == 0 && error.fMessage.find(": ") != std::string::npos)
                error.fMessage.erase(0, error.fMessage.find(": ") + 2);
            // Counts from 1. A number outside the block cannot be tied to one of its lines, so the
            // error then goes to the line where the block starts.
            const auto at = static_cast<size_t>(error.fLine);
            if (at >= 1 && at <= r.fScript.size())
                r.fScript[at - 1].mFail(error.fMessage);
            nTools::FailAt(r.fHead.fFile, r.fScriptLine, error.fMessage);
        }
        script.fWord = word;
        hasScript = true;
    }

    // Shared by buttons, text edits and static texts. Callers test IsTextKey first, because the
    // last branch takes whatever key is left to be `stringid`.
    void mTextRecord(const tSceneLine& line, tTextRecord& record)
    {
        const std::string& key = line.fWords[0];
        if (key == "text") {
            WantWords(line, 1, 1);
            record.fText = Bytes(line.fWords[1]);
        } else if (key == "style") {
            WantWords(line, 1, 1);
            record.fStyleWord = U32(line, 1, "style");
        } else if (key == "colours") {
            WantWords(line, 3, 3);
            for (size_t i = 0; i < 3; ++i)
                record.fColors[i] = U32(line, i + 1, "colour");
        } else {
            WantWords(line, 1, 1);
            record.fStringId = U16(line, 1, "string id");
        }
    }

    // Must list the same keys as the branches of mTextRecord; a key missing here would be refused
    // before it got there.
    static bool IsTextKey(const std::string& key)
    {
        return key == "text" || key == "style" || key == "colours" || key == "stringid";
    }

    // Applies one attribute line. Keys common to many kinds are tried first, then the asset's type
    // decides; items, groups and tables finish in their own branch, while buttons may fall through
    // to further ones. A key that nobody takes ends in bad().
    void mApply(const tRecordText& r, tAsset& asset, const tSceneLine& line, tScriptCode& script, bool& hasScript)
    {
        const std::string& key = line.fWords[0];
        const uint16_t kind = r.fKind;
        auto bad = [&]() { line.mFail("'" + key + "' is not an attribute of a " + WordOfKind(kind)); };
        auto string = [&](tString& out) {
            WantWords(line, 1, 1);
            out = Bytes(line.fWords[1]);
        };
        auto point = [&](tPoint16& out) {
            WantWords(line, 2, 2);
            out.fX = static_cast<int16_t>(Bits16(line, 1, "x"));
            out.fY = static_cast<int16_t>(Bits16(line, 2, "y"));
        };
        auto word = [&](uint32_t& out) {
            WantWords(line, 1, 1);
            out = U32(line, 1, key.c_str());
        };
        auto colourTable = [&](tColourTable& table) {
            WantWords(line, 12, 12);
            for (size_t i = 0; i < 12; ++i)
                table.fColours[i] = U32(line, i + 1, "colour");
        };
        // Replaces the list, so a second line of the same key starts over. A line without members
        // leaves it empty.
        auto members = [&](std::vector<uint32_t>& out) {
            out.clear();
            for (size_t i = 1; i < line.fWords.size(); ++i)
                out.push_back(mMember(line, i));
        };
        // The size of the kinds that have one, from `size` or the last two values of `rect`.
        auto size = [&](auto& width, auto& height, size_t at) {
            using tField = std::remove_reference_t<decltype(width)>;
            // The assets hold their sizes in fields of different types, so the 16 bits are cast to
            // whatever type the field has.
            width = static_cast<tField>(Bits16(line, at, "width"));
            height = static_cast<tField>(Bits16(line, at + 1, "height"));
        };

        // mPlace and mCheckStage have dealt with these. Without the early return they would be
        // refused below as unknown; `stage` is passed over just for scenes.
        if (key == "at" || key == "depth" || (key == "stage" && r.fScene))
            return;
        if (key == "version") {
            WantWords(line, 1, 1);
            asset.fVersion = U16(line, 1, "version");
            return;
        }
        if (key == "class") {
            string(asset.fClassName);
            return;
        }
        if (key == "size" || key == "rect") {
            // In "rect 10 20 100 30" the size starts at word 3, after x and y; in "size 100 30" at
            // word 1. The word count of a `rect` was checked in mPlace.
            const size_t at = key == "size" ? 1 : 3;
            if (key == "size")
                WantWords(line, 2, 2);
            if (auto* bound = dynamic_cast<tBoundAsset*>(&asset))
                size(bound->fWidth, bound->fHeight, at);
            else if (auto* rect = dynamic_cast<tPushRectAsset*>(&asset))
                size(rect->fSize.fX, rect->fSize.fY, at);
            else if (auto* text = dynamic_cast<tTextButtonAsset*>(&asset))
                size(text->fCaptionSize.fX, text->fCaptionSize.fY, at);
            else if (auto* nav = dynamic_cast<tNavigatorAsset*>(&asset))
                size(nav->fSize.fX, nav->fSize.fY, at);
            else if (auto* table = dynamic_cast<tTableAsset*>(&asset))
                size(table->fArea.fX, table->fArea.fY, at);
            else if (key == "size")
                line.mFail("a " + WordOfKind(kind) + " has no size field");
            // Other kinds take their size from their images: the rectangle only places them.
            return;
        }
        if (key == "scriptword") {
            word(script.fWord);
            return;
        }
        if (key == "scriptcode" || key == "scriptvar" || key == "scriptentry") {
            if (r.fScriptLine != 0)
                line.mFail("a script block and script code lines together");
            hasScript = true;
            if (key == "scriptcode") {
                // The code so far is read out, extended and set again, so several `scriptcode`
                // lines join in order into one script.
                std::vector<uint8_t> code = script.mCodeBytes();
                AppendHex(line, code);
                script.mSetCode(code);
            } else if (key == "scriptvar") {
                WantWords(line, 2, 2);
                script.fVariables.push_back({Bytes(line.fWords[1]), static_cast<int32_t>(U32(line, 2, "type"))});
            } else {
                WantWords(line, 2, 2);
                // A repeated entry name keeps the last offset given.
                script.fEntryNames[Bytes(line.fWords[1])] = static_cast<int32_t>(U32(line, 2, "offset"));
            }
            return;
        }
        // Items take their remaining keys in mApplyItem, so the branches below do not see them.
        // The common keys above still apply to items.
        if (auto* item = dynamic_cast<tCastItem*>(&asset)) {
            mApplyItem(r, *item, line);
            return;
        }
        if (auto* group = dynamic_cast<tVisGroupAsset*>(&asset)) {
            if (key == "word") {
                word(group->fGroupWord);
            } else if (key == "cell") {
                WantWords(line, 3, 4);
                tGroupCell cell{mMember(line, 1), U32(line, 2, "x"), U32(line, 3, "y"), 0};
                // Five words are the key and four values; with three values the fourth word stays
                // 0.
                if (line.fWords.size() == 5)
                    cell.fUnused = U32(line, 4, "fourth word");
                group->fCells.push_back(cell);
            } else if (key == "notifier" && kind == 17) {
                // The plain cast rests on the test for kind 17, since the asset was created from
                // that same kind.
                string(static_cast<tRadioGroupAsset&>(asset).fNotifierName);
            } else {
                bad();
            }
            return;
        }
        if (auto* table = dynamic_cast<tTableAsset*>(&asset)) {
            if (key == "layout") {
                WantWords(line, 5, 5);
                table->mSetLayout(U16(line, 1, "columns"), U16(line, 2, "rows"), U16(line, 3, "row gap"),
                                  U16(line, 4, "column gap"), U32(line, 5, "flags"));
            } else if (key == "tcell") {
                WantWords(line, 3, 3);
                table->mAddCell(line.fWords[1] == "0" ? 0 : mMember(line, 1), Bytes(line.fWords[2]),
                                U32(line, 3, "alignment"));
            } else {
                bad();
            }
            return;
        }
        // Does not end in bad(): a key it does not know may belong to a more special button, which
        // is tried further down.
        if (auto* button = dynamic_cast<tButtonAsset*>(&asset)) {
            if (key == "flags") {
                word(button->fOptions);
                return;
            }
            if (IsTextKey(key)) {
                mTextRecord(line, button->fLabel);
                return;
            }
            if (key == "target") {
                WantWords(line, 1, 2);
                button->fTargetName = Bytes(line.fWords[1]);
                // The id is optional and becomes 0 when just the name is given.
                button->fTargetId = line.fWords.size() == 3 ? U32(line, 2, "target id") : 0;
                return;
            }
        }
        // Push and value buttons each have their own fSprites; the pointer lets one branch fill
        // the lists of either.
        tSpriteLists* sprites = nullptr;
        if (auto* push = dynamic_cast<tPushBtnAsset*>(&asset))
            sprites = &push->fSprites;
        if (auto* value = dynamic_cast<tValueBtnAsset*>(&asset)) {
            sprites = &value->fSprites;
            if (key == "largest") {
                WantWords(line, 1, 1);
                value->fLargestValue = U16(line, 1, "largest value");
                return;
            }
        }
        if (sprites != nullptr && (key == "normal" || key == "disabled" || key == "highlighted")) {
            members(key == "normal"     ? sprites->fNormal
                    : key == "disabled" ? sprites->fDisabled
                                        : sprites->fHighlighted);
            return;
        }
        // The key is part of the condition, so a text button with another key goes on down the
        // chain and is refused at its end.
        if (auto* text = dynamic_cast<tTextButtonAsset*>(&asset); text != nullptr && key == "colourtable") {
            colourTable(text->fColours);
        } else if (auto* edit = dynamic_cast<tTextEditAsset*>(&asset)) {
            // The text edit's `word` is 16 bits wide, while the slider's and the browser's take
            // 32.
            if (key == "point")
                point(edit->fPoint);
            else if (key == "string")
                string(edit->fText);
            else if (IsTextKey(key))
                mTextRecord(line, edit->fTextRecord);
            else if (key == "colourtable")
                colourTable(edit->fColours);
            else if (key == "word")
                edit->fWord = U16(line, 1, "word");
            else
                bad();
        } else if (auto* slider = dynamic_cast<tSliderAsset*>(&asset)) {
            if (key == "point") {
                point(slider->fPoint);
            } else if (key == "word") {
                word(slider->fWord);
            } else if (key == "thumb") {
                // The thumb's image by its record's name: the word holds its member number.
                WantWords(line, 1, 1);
                // Writes the same field as `word`, so the later of the two lines wins.
                slider->fWord = mMember(line, 1);
            } else if (key == "string") {
                string(slider->fText);
            } else {
                bad();
            }
        } else if (auto* box = dynamic_cast<tScrollBoxAsset*>(&asset)) {
            if (key == "point") {
                point(box->fPoint);
            } else if (key == "words") {
                WantWords(line, 2, 2);
                box->fWordA = U32(line, 1, "word");
                box->fWordB = U32(line, 2, "word");
            } else if (key == "string") {
                string(box->fText);
            } else {
                bad();
            }
        } else if (auto* nav = dynamic_cast<tNavigatorAsset*>(&asset)) {
            if (key == "boundname") {
                string(nav->fBoundName);
            } else if (key == "background" || key == "viewrect") {
                WantWords(line, 1, 1);
                (key == "background" ? nav->fBackground : nav->fViewRect) = mMember(line, 1);
            } else {
                bad();
            }
        } else if (auto* browser = dynamic_cast<tBrowserAsset*>(&asset)) {
            if (key == "string")
                string(browser->fText);
            else if (key == "word")
                word(browser->fWord);
            else
                bad();
        } else if (auto* text = dynamic_cast<tStaticTextAsset*>(&asset); text != nullptr && IsTextKey(key)) {
            mTextRecord(line, text->fTextRecord);
        } else if (auto* rect = dynamic_cast<tGenericRectAsset*>(&asset); rect != nullptr && key == "string") {
            string(rect->fText);
        } else {
            // Reached by a type without a branch of its own and by a key its conditions did not
            // accept.
            bad();
        }
    }

    // Applies a line to a cast item. Some lines fill fData at once, while images and sequences are
    // just noted here and turned into bytes by mBuild when all lines are in.
    void mApplyItem(const tRecordText& r, tCastItem& item, const tSceneLine& line)
    {
        const std::string& key = line.fWords[0];
        const uint16_t kind = r.fKind;
        // Once an image or sequence line has been seen, `bytes` is no longer taken here and is
        // refused further down as unknown. Repeated `bytes` lines add up.
        if (key == "bytes" && !fIsSequence && fImageLine == nullptr) {
            AppendHex(line, fData);
            fHasData = true;
            fFromBytes = true;
            return;
        }
        // `extra` and `string` set fields of the asset itself, so they can go with ready-made
        // bytes; the other keys would compete with those bytes.
        if (fFromBytes && key != "extra" && key != "string")
            line.mFail("'" + key + "' after the item's bytes");
        if (auto* bmp = dynamic_cast<tBmpAsset*>(&item)) {
            if (key == "image") {
                WantWords(line, 1, 1);
                // Just the line is remembered. The pointer holds because the records do not change
                // during the run.
                fImageLine = &line;
            } else if (key == "transparent") {
                WantWords(line, 0, 0);
                fImage.fTransparent = true;
            } else if (key == "origin") {
                WantWords(line, 2, 2);
                // Must be a signed 16-bit value, unlike the points read by Bits16: 40000 is
                // refused here.
                fImage.fOriginX = static_cast<int16_t>(Number(line, 1, -32768, 32767, "x"));
                fImage.fOriginY = static_cast<int16_t>(Number(line, 2, -32768, 32767, "y"));
            } else if (key == "extra") {
                WantWords(line, 2, 2);
                bmp->fByteA = static_cast<uint8_t>(Number(line, 1, 0, 255, "byte"));
                bmp->fByteB = static_cast<uint8_t>(Number(line, 2, 0, 255, "byte"));
            } else if (key == "string" && kind == 26) {
                WantWords(line, 1, 1);
                static_cast<tGenericBmpAsset&>(item).fText = Bytes(line.fWords[1]);
            } else {
                line.mFail("'" + key + "' is not an attribute of a " + WordOfKind(kind));
            }
        } else if (kind == 4 && key == "wav") {
            WantWords(line, 1, 1);
            try {
                // Read at once, as no other line changes how the sound is loaded. It replaces what
                // fData held.
                fData = SoundFromWave(Resolve(line, line.fWords[1]));
            } catch (const nTools::tToolError& error) {
                line.mFail(error.what());
            }
            fHasData = true;
        } else if (kind == 5 && key == "entry") {
            WantWords(line, 5, 5);
            // The first `entry` makes 1024 zero bytes and later ones leave the size alone, so
            // entries may come in any order and those not given stay zero. Entry 2 fills bytes 8
            // to 11.
            fData.resize(1024);
            const auto at = static_cast<size_t>(Number(line, 1, 0, 255, "entry")) * 4;
            for (size_t i = 0; i < 4; ++i)
                fData[at + i] = static_cast<uint8_t>(Number(line, i + 2, 0, 255, "byte"));
            fHasData = true;
        } else if (kind == 22) {
            mApplySequence(line);
        } else {
            line.mFail("'" + key + "' is not an attribute of a " + WordOfKind(kind));
        }
    }

    void mApplySequence(const tSceneLine& line)
    {
        const std::string& key = line.fWords[0];
        // From the first such line the item is built from fSequence, and a later `bytes` line is
        // refused.
        fIsSequence = true;
        tSequence& s = fSequence;
        if (key == "fps") {
            WantWords(line, 1, 1);
            // Starts at 1, so a rate of 0 is refused.
            s.fFps = static_cast<uint16_t>(Number(line, 1, 1, 1000, "frames per second"));
        } else if (key == "slots") {
            WantWords(line, 1, 1);
            s.fSlots = U16(line, 1, "slots");
        } else if (key == "loop") {
            WantWords(line, 2, 2);
            // Negative offsets are stored as their 16-bit pattern: -1 becomes 65535.
            s.fLoopOffset = static_cast<uint16_t>(Number(line, 1, -32768, 65535, "loop offset"));
            s.fLoopFrame = static_cast<uint16_t>(Number(line, 2, -32768, 65535, "loop frame"));
        } else if (key == "unused") {
            WantWords(line, 1, 1);
            s.fUnused = U16(line, 1, "word");
        } else if (key == "frame") {
            // At most 255 entries, which is 1276 words with the key. A bare `frame` passes too and
            // adds an empty frame.
            if ((line.fWords.size() - 1) % 5 != 0 || line.fWords.size() > 1 + 5 * 255)
                line.mFail("a frame is entries of five values: slot, type, sprite, x, y");
            std::vector<tSequenceEntry> frame;
            for (size_t at = 1; at < line.fWords.size(); at += 5) {
                tSequenceEntry e;
                e.fTrack = static_cast<uint8_t>(Number(line, at, 0, 255, "slot"));
                e.fType = U16(line, at + 1, "type");
                const uint32_t sprite = line.fWords[at + 2] == "0" ? 0 : mMember(line, at + 2);
                // fSprite holds 16 bits, so a larger member number would be cut to a different
                // one: 65537 would become 1.
                if (sprite > 0xFFFF)
                    line.mFail("sprite " + std::to_string(sprite) + " is beyond 16-bit ids");
                e.fSprite = static_cast<uint16_t>(sprite);
                e.fA = static_cast<uint16_t>(Number(line, at + 3, -32768, 65535, "x"));
                e.fB = static_cast<uint16_t>(Number(line, at + 4, -32768, 65535, "y"));
                frame.push_back(e);
            }
            // Frames play no part in the order of other lines: each `frame` line adds one after
            // those before it.
            s.fFrames.push_back(std::move(frame));
        } else if (key == "word" || key == "endtarget" || key == "options") {
            WantWords(line, 1, 1);
            (key == "word" ? s.fWord : key == "endtarget" ? s.fEndTarget : s.fOptions) = U32(line, 1, key.c_str());
        } else if (key == "string" || key == "string2") {
            WantWords(line, 1, 1);
            (key == "string" ? s.fName : s.fName2) = line.fWords[1];
        } else {
            line.mFail("'" + key + "' is not an attribute of a sequence");
        }
    }

    const std::vector<tRecordText>& fRecords;
    tCastWriter& fWriter;
    // Name to member number, counted from 1.
    std::map<std::string, uint32_t> fNames;
    // Index of the group's record, counted from 0 unlike fNames, to the cells placed in it.
    std::map<size_t, std::vector<tGroupCell>> fCells;
    std::vector<uint8_t> fData;
    // Set by `bytes`, `wav` and `entry`. Images and sequences leave it false, as mBuild fills
    // fData for them.
    bool fHasData = false;
    bool fFromBytes = false;
    tImageOptions fImage;
    // Points into fRecords; null while the current record has no `image` line.
    const tSceneLine* fImageLine = nullptr;
    tSequence fSequence;
    bool fIsSequence = false;
};

}  // namespace

// Widens each byte to one character with the same value. The step through unsigned char prevents
// sign extension: byte E9 becomes 00E9, not FFE9. Nothing is decoded, so a two-byte UTF-8 letter
// becomes two characters.
tString Bytes(const std::string& text)
{
    std::u16string wide;
    for (char c : text)
        wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    return tString(wide.data(), static_cast<int32_t>(wide.size()));
}

// Undoes Bytes for characters up to 0xFF. Higher ones lose their upper byte: 20AC becomes AC.
std::string Narrow(const tString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(text[i] & 0xFF);
    return out;
}

// Numbering starts at 1 for the first record in each call. The builder lives just for this call,
// so the references it keeps stay valid throughout.
void BuildCast(const std::vector<tRecordText>& records, tCastWriter& writer)
{
    tBuilder(records, writer).mRun();
}

}  // namespace nCastc
