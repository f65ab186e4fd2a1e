/*
 * Walks a binary cast or index with one byte stream and prints each record as keyword lines.
 * DumpCastFile checks the header and seeks to the records, DumpRecords creates an asset by kind
 * and lets it read itself, and DumpAsset probes its class with dynamic_cast to choose the lines.
 * Records carry no length, so each must be read to its end before the next can start. Items hold
 * just an offset and a size, so the bytes of the cast file are passed down beside the stream.
 * Scripts go through AssemblerLines, which assembles its own output again and gives up if the
 * result differs.
 */
#include "tools/castc/CastDump.h"

#include "Vantor/UI/Cast/AssetParts.h"
#include "Vantor/UI/Cast/ByteStream.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/ControlAssets.h"
#include "Vantor/UI/Cast/GroupAssets.h"
#include "Vantor/UI/Script/Assembler.h"
#include "tools/castc/CastBuilder.h"
#include "tools/castc/CastItems.h"
#include "tools/castc/SceneText.h"
#include "tools/common/ToolSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

namespace nCastc {

namespace {

using tBytes = std::vector<uint8_t>;

// Two upper-case digits per byte without separators: the bytes 0A and FF give "0AFF". The buffer
// holds two digits and the terminating zero.
std::string Hex(const uint8_t* bytes, size_t count)
{
    std::string text;
    char pair[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

std::string Q(const tString& text)
{
    return QuoteWord(Narrow(text));
}

// Decimal below 0x10000 and eight hex digits from there on: 65535 gives "65535", 65536 gives
// "0x00010000".
std::string Word(uint32_t value)
{
    if (value < 0x10000)
        return std::to_string(value);
    char text[12];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

// High byte first: the bytes 01 2C give 300. There is no bounds check here, so callers compare the
// code's size with the header length before they read.
uint32_t BigEndian16(const tBytes& code, size_t at)
{
    return uint32_t{code[at]} << 8 | code[at + 1];
}

// A text the assembler's tokenizer reads back as the same bytes.
std::string AsmQuote(const std::string& text)
{
    // The backslash has to be escaped along with the quote because it introduces the other
    // escapes.
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else if (c == '\n')
            quoted += "\\n";
        else if (c == '\t')
            quoted += "\\t";
        else
            quoted += c;
    }
    return quoted + "\"";
}

// Compares code, entry names and variables, but not fWord, which the assembler lines do not carry.
// The size test comes first so that the loop can index both variable lists.
bool SameScript(const tScriptCode& a, const tScriptCode& b)
{
    if (a.fCode != b.fCode || a.fEntryNames != b.fEntryNames || a.fVariables.size() != b.fVariables.size())
        return false;
    for (size_t i = 0; i < a.fVariables.size(); ++i) {
        if (a.fVariables[i].fName != b.fVariables[i].fName || a.fVariables[i].fType != b.fVariables[i].fType)
            return false;
    }
    return true;
}

void Line(std::ostream& out, const std::string& key, const std::string& values)
{
    out << "    " << key << " " << values << "\n";
}

// Splits the data into lines of at most 32 bytes: 70 bytes give lines of 32, 32 and 6. Empty data
// gives no line at all.
void HexLines(std::ostream& out, const char* key, const tBytes& bytes)
{
    for (size_t at = 0; at < bytes.size(); at += 32)
        Line(out, key, Hex(bytes.data() + at, std::min<size_t>(32, bytes.size() - at)));
}

void DumpScript(std::ostream& out, const tScriptCode& script, bool oldForm)
{
    // Written ahead of both forms, since neither the assembler lines nor the raw lines hold this
    // word.
    if (script.fWord != 0)
        Line(out, "scriptword", Word(script.fWord));
    if (script.fVariables.empty() && script.fEntryNames.empty() && script.fCode.mLength() == 0)
        return;
    const std::vector<std::string> lines = AssemblerLines(script, oldForm);
    // A successful result has at least its .version or .highest line, so an empty list can only
    // mean that the assembler form failed and the raw lines below are needed.
    if (!lines.empty()) {
        out << "    script\n";
        for (const std::string& line : lines)
            out << "        " << line << "\n";
        out << "    endscript\n";
        return;
    }
    // The raw form gives the variable type as a number, so types for which .var has no word are
    // kept too.
    for (const tScriptVarRef& v : script.fVariables)
        Line(out, "scriptvar", Q(v.fName) + " " + std::to_string(static_cast<uint32_t>(v.fType)));
    HexLines(out, "scriptcode", script.mCodeBytes());
    for (const auto& [name, offset] : script.fEntryNames)
        Line(out, "scriptentry", Q(name) + " " + std::to_string(static_cast<uint32_t>(offset)));
}

// A line is left out when its field has the value tested here, so whatever reads the text must
// start from the same values. The three colours are written together as soon as one of them
// differs.
void DumpText(std::ostream& out, const tTextRecord& r)
{
    if (r.fText.mLength() != 0)
        Line(out, "text", Q(r.fText));
    if (r.fStyleWord != 0)
        Line(out, "style", Word(r.fStyleWord));
    if (r.fColors[0] != tTextRecord::kDirectBlack || r.fColors[1] != 0 || r.fColors[2] != 0)
        Line(out, "colours", Word(r.fColors[0]) + " " + Word(r.fColors[1]) + " " + Word(r.fColors[2]));
    if (r.fStringId != 0)
        Line(out, "stringid", std::to_string(r.fStringId));
}

// Position tells which colour is meant, so one nonzero colour causes the whole table to be
// written, zeros included. A table of zeros gives no line.
void DumpColours(std::ostream& out, const tColourTable& table)
{
    std::string values;
    bool any = false;
    for (uint32_t c : table.fColours) {
        values += (values.empty() ? "" : " ") + Word(c);
        any = any || c != 0;
    }
    if (any)
        Line(out, "colourtable", values);
}

// Each id brings its own leading space, so callers append the result directly to the keyword and
// an empty list leaves the bare keyword.
std::string Members(const std::vector<uint32_t>& ids)
{
    std::string text;
    for (uint32_t id : ids)
        text += " " + std::to_string(id);
    return text;
}

// The values at which lines are left out match the defaults of tSequence, for example one slot; a
// changed default must be changed here too. The frame rate is written even when it equals its
// default. The script is dumped in the newer form whatever the version of the asset.
void DumpSequence(std::ostream& out, const tSequence& s)
{
    Line(out, "fps", std::to_string(s.fFps));
    if (s.fSlots != 1)
        Line(out, "slots", std::to_string(s.fSlots));
    if (s.fLoopOffset != 0 || s.fLoopFrame != 0)
        Line(out, "loop", std::to_string(s.fLoopOffset) + " " + std::to_string(s.fLoopFrame));
    if (s.fUnused != 0)
        Line(out, "unused", std::to_string(s.fUnused));
    // One line per frame with five numbers per entry, so a frame of two entries has ten. A frame
    // without entries still gets a bare "frame" line, because the number of lines gives the number
    // of frames.
    for (const auto& frame : s.fFrames) {
        std::string values;
        for (const tSequenceEntry& e : frame)
            values += " " + std::to_string(e.fTrack) + " " + std::to_string(e.fType) + " " + std::to_string(e.fSprite) +
                      " " + std::to_string(e.fA) + " " + std::to_string(e.fB);
        out << "    frame" << values << "\n";
    }
    if (s.fWord != 0)
        Line(out, "word", Word(s.fWord));
    if (!s.fName2.empty())
        Line(out, "string2", QuoteWord(s.fName2));
    if (!s.fName.empty())
        Line(out, "string", QuoteWord(s.fName));
    if (s.fEndTarget != 0)
        Line(out, "endtarget", Word(s.fEndTarget));
    if (s.fOptions != 0)
        Line(out, "options", Word(s.fOptions));
    DumpScript(out, s.fScript, false);
}

void DumpItem(std::ostream& out, const tCastItem& item, const tBytes& file)
{
    // The sum is taken in 64 bits so that it cannot wrap: offset 0xFFFFFFF0 with size 0x20 would
    // come to 0x10 in 32 bits and pass the test. An index whose data file is absent passes an
    // empty file, so its items with data end here.
    if (uint64_t{item.fOffset} + item.fSize > file.size()) {
        out << "    # the data lies outside the file (" << item.fSize << " bytes at " << item.fOffset << ")\n";
        return;
    }
    const tBytes data(file.begin() + item.fOffset, file.begin() + item.fOffset + item.fSize);
    if (const auto* bmp = dynamic_cast<const tBmpAsset*>(&item)) {
        if (bmp->fByteA != 255 || bmp->fByteB != 0)
            Line(out, "extra", std::to_string(bmp->fByteA) + " " + std::to_string(bmp->fByteB));
        if (const auto* generic = dynamic_cast<const tGenericBmpAsset*>(&item); generic && generic->fText.mLength())
            Line(out, "string", Q(generic->fText));
    }
    // ParseSequence accepts only data that encodes back to the same bytes. Anything else of this
    // kind falls through to the hex lines, so nothing is lost.
    if (item.fKind == 22) {
        if (std::optional<tSequence> s = ParseSequence(data)) {
            DumpSequence(out, *s);
            return;
        }
    }
    // 256 entries of four bytes, entry 3 being bytes 12 to 15. Without the special case for entry
    // 0, an all-zero block would print nothing and look like an item without data. Other sizes go
    // to the hex lines.
    if (item.fKind == 5 && data.size() == 1024) {
        // The entries that are not all zero; entry 0 stands for an all-zero palette.
        for (size_t i = 0; i < 256; ++i) {
            const uint8_t* e = &data[4 * i];
            if ((e[0] | e[1] | e[2] | e[3]) != 0 ||
                (i == 0 && std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == 0; })))
                Line(out, "entry",
                     std::to_string(i) + " " + std::to_string(e[0]) + " " + std::to_string(e[1]) + " " +
                         std::to_string(e[2]) + " " + std::to_string(e[3]));
        }
        return;
    }
    HexLines(out, "bytes", data);
}

// Writes the heading, then the lines of the first matching class, then those shared by controls.
// The order of the tests matters where one class derives from another. Each way out ends with a
// blank line that separates the records.
void DumpAsset(std::ostream& out, const tAsset& asset, const tBytes& file)
{
    const std::string word = WordOfKind(asset.fKind);
    out << word << " " << Q(asset.fName) << " id " << asset.fId << "\n";
    if (asset.fVersion != tAsset::kCurrentVersion)
        Line(out, "version", std::to_string(asset.fVersion));
    if (asset.fClassName.mLength() != 0)
        Line(out, "class", Q(asset.fClassName));
    if (const auto* item = dynamic_cast<const tCastItem*>(&asset)) {
        DumpItem(out, *item, file);
        out << "\n";
        return;
    }
    if (const auto* bound = dynamic_cast<const tBoundAsset*>(&asset))
        Line(out, "size", std::to_string(bound->fWidth) + " " + std::to_string(bound->fHeight));
    if (const auto* group = dynamic_cast<const tVisGroupAsset*>(&asset)) {
        if (group->fGroupWord != 0)
            Line(out, "word", Word(group->fGroupWord));
        for (const tGroupCell& c : group->fCells)
            Line(out, "cell", std::to_string(c.fMember) + " " + Word(c.fX) + " " + Word(c.fY) + " " + Word(c.fUnused));
        // Tested inside the group branch, so a radio group gets the cell lines of a plain group as
        // well as its notifier.
        if (const auto* radio = dynamic_cast<const tRadioGroupAsset*>(&asset); radio && radio->fNotifierName.mLength())
            Line(out, "notifier", Q(radio->fNotifierName));
        // Versions below 153 hold their code behind the older fixed header, which AssemblerLines
        // must be told because the code itself does not say so.
        DumpScript(out, group->fScript, asset.fVersion < 153);
    } else if (const auto* table = dynamic_cast<const tTableAsset*>(&asset)) {
        Line(out, "size", std::to_string(table->fArea.fX) + " " + std::to_string(table->fArea.fY));
        Line(out, "layout",
             std::to_string(table->fColumns) + " " + std::to_string(table->fRows) + " " +
                 std::to_string(table->fRowGap) + " " + std::to_string(table->fColumnGap) + " " +
                 Word(table->fLayoutFlags));
        for (const tTableCell& c : table->fCells)
            Line(out, "tcell", std::to_string(c.fMemberId) + " " + Q(c.fMemberName) + " " + Word(c.fCellAlign));
    } else if (const auto* browser = dynamic_cast<const tBrowserAsset*>(&asset)) {
        if (browser->fText.mLength() != 0)
            Line(out, "string", Q(browser->fText));
        if (browser->fWord != 0)
            Line(out, "word", Word(browser->fWord));
    } else if (const auto* text = dynamic_cast<const tStaticTextAsset*>(&asset)) {
        DumpText(out, text->fTextRecord);
    } else if (const auto* rect = dynamic_cast<const tGenericRectAsset*>(&asset)) {
        if (rect->fText.mLength() != 0)
            Line(out, "string", Q(rect->fText));
    }
    // Assets that are not controls are complete at this point; a group has already written its own
    // script above.
    const auto* control = dynamic_cast<const tControlAsset*>(&asset);
    if (control == nullptr) {
        out << "\n";
        return;
    }
    if (const auto* button = dynamic_cast<const tButtonAsset*>(&asset)) {
        if (button->fOptions != 0)
            Line(out, "flags", Word(button->fOptions));
        DumpText(out, button->fLabel);
        if (button->fTargetName.mLength() != 0 || button->fTargetId != 0)
            Line(out, "target", Q(button->fTargetName) + " " + Word(button->fTargetId));
    }
    // Push and value buttons each have their own sprite lists, so a pointer lets one block print
    // either. It stays null for other controls. The three lines appear even when their lists are
    // empty.
    const tSpriteLists* sprites = nullptr;
    if (const auto* push = dynamic_cast<const tPushBtnAsset*>(&asset))
        sprites = &push->fSprites;
    if (const auto* value = dynamic_cast<const tValueBtnAsset*>(&asset)) {
        Line(out, "largest", std::to_string(value->fLargestValue));
        sprites = &value->fSprites;
    }
    if (sprites != nullptr) {
        out << "    normal" << Members(sprites->fNormal) << "\n";
        out << "    disabled" << Members(sprites->fDisabled) << "\n";
        out << "    highlighted" << Members(sprites->fHighlighted) << "\n";
    }
    auto point = [&](const char* key, tPoint16 p) {
        Line(out, key, std::to_string(p.fX) + " " + std::to_string(p.fY));
    };
    if (const auto* r = dynamic_cast<const tPushRectAsset*>(&asset)) {
        point("size", r->fSize);
    } else if (const auto* t = dynamic_cast<const tTextButtonAsset*>(&asset)) {
        point("size", t->fCaptionSize);
        DumpColours(out, t->fColours);
    } else if (const auto* e = dynamic_cast<const tTextEditAsset*>(&asset)) {
        point("point", e->fPoint);
        if (e->fText.mLength() != 0)
            Line(out, "string", Q(e->fText));
        DumpText(out, e->fTextRecord);
        DumpColours(out, e->fColours);
        if (e->fWord != 0)
            Line(out, "word", std::to_string(e->fWord));
    } else if (const auto* s = dynamic_cast<const tSliderAsset*>(&asset)) {
        point("point", s->fPoint);
        Line(out, "word", Word(s->fWord));
        if (s->fText.mLength() != 0)
            Line(out, "string", Q(s->fText));
    } else if (const auto* b = dynamic_cast<const tScrollBoxAsset*>(&asset)) {
        point("point", b->fPoint);
        Line(out, "words", Word(b->fWordA) + " " + Word(b->fWordB));
        if (b->fText.mLength() != 0)
            Line(out, "string", Q(b->fText));
    } else if (const auto* n = dynamic_cast<const tNavigatorAsset*>(&asset)) {
        point("size", n->fSize);
        if (n->fBoundName.mLength() != 0)
            Line(out, "boundname", Q(n->fBoundName));
        Line(out, "background", std::to_string(n->fBackground));
        Line(out, "viewrect", std::to_string(n->fViewRect));
    }
    // The script comes last, after the fields of the particular control class.
    DumpScript(out, control->fScript, asset.fVersion < 153);
    out << "\n";
}

// Converting to uint8_t gives 0 to 255 for each byte, even where char is signed.
tBytes ReadBytes(const std::string& path)
{
    const std::string text = nTools::ReadWholeFile(path);
    return tBytes(text.begin(), text.end());
}

// The records of one cast from the stream's position; stops at a kind without class.
void DumpRecords(std::ostream& out, tByteStream& stream, uint32_t count, const tBytes& file)
{
    // The id of a record is its position counted from 1. The file holds the item data and, for an
    // index, is not the one the stream reads.
    for (uint32_t id = 1; id <= count; ++id) {
        uint16_t kind = 0;
        stream >> kind;
        std::unique_ptr<tAsset> asset = CreateAsset(kind, id);
        if (asset == nullptr) {
            out << "# record " << id << " has kind " << kind
                << ", which has no class: records carry no length, so the rest of this cast cannot be read\n";
            return;
        }
        // Records older than the current version have their name behind the rest of the record. It
        // has to be read here even if nobody wanted it, or the next kind would be taken from the
        // middle of the name.
        asset->mRead(stream);
        if (asset->fVersion < tAsset::kCurrentVersion)
            ReadCastString(stream, asset->fName);
        asset->fId = id;
        DumpAsset(out, *asset, file);
    }
}

}  // namespace

// Writes the header as event lines and the rest as .byte lines broken up by labels, then assembles
// the text and compares. An empty result means that the code cannot be expressed this way; callers
// then need another form.
std::vector<std::string> AssemblerLines(const tScriptCode& script, bool oldForm)
{
    const tBytes code = script.mCodeBytes();
    std::vector<std::string> lines;
    // The older header is nine 16-bit offsets, 18 bytes in all, without a count.
    size_t header = 18;
    std::vector<uint32_t> events;
    if (oldForm) {
        if (code.size() < header)
            return {};
        lines.push_back(".version 152");
        for (size_t i = 0; i < 9; ++i)
            events.push_back(BigEndian16(code, 2 * i));
    } else {
        if (code.size() < 4)
            return {};
        const uint32_t highest = BigEndian16(code, 0);
        // Two bytes for the highest event, two more, then one offset for each event from 0 to the
        // highest: a highest event of 3 gives 4 + 2 * 4 = 12. Bytes 2 and 3 appear in no line, so
        // only the final comparison covers them.
        header = 4 + 2 * (size_t{highest} + 1);
        if (code.size() < header)
            return {};
        lines.push_back(".highest " + std::to_string(highest));
        for (size_t i = 0; i <= highest; ++i)
            events.push_back(BigEndian16(code, 4 + 2 * i));
    }
    // A set, so that events and entries sharing an offset also share a single label line.
    std::set<size_t> labels;
    for (const tScriptVarRef& v : script.fVariables) {
        if (v.fType != tScriptVarRef::kInteger && v.fType != tScriptVarRef::kString)
            return {};
        lines.push_back(".var " + Narrow(v.fName) + (v.fType == tScriptVarRef::kInteger ? " int" : " string"));
    }
    auto label = [&](size_t at) { return "L" + std::to_string(at); };
    for (size_t i = 0; i < events.size(); ++i) {
        // An offset of zero gets no .event line. Any other must lie between the end of the header
        // and the end of the code, because the loop below defines labels only there.
        if (events[i] == 0)
            continue;
        if (events[i] < header || events[i] > code.size())
            return {};
        labels.insert(events[i]);
        lines.push_back(".event " + std::to_string(i) + " " + label(events[i]));
    }
    for (const auto& [name, offset] : script.fEntryNames) {
        // Going through uint32_t turns a negative offset into a large number, so -1 fails the
        // upper bound instead of needing its own test.
        const auto at = static_cast<size_t>(static_cast<uint32_t>(offset));
        if (at < header || at > code.size())
            return {};
        labels.insert(at);
        lines.push_back(".entry " + AsmQuote(Narrow(name)) + " " + label(at));
    }
    std::string bytes;
    auto flush = [&]() {
        if (!bytes.empty())
            lines.push_back(".byte " + bytes);
        bytes.clear();
    };
    // Runs one step past the last byte so that a label at the very end of the code is still
    // written.
    for (size_t at = header; at <= code.size(); ++at) {
        if (labels.count(at) != 0) {
            // The bytes collected so far belong before the label, so they must go out first.
            flush();
            lines.push_back(label(at) + ":");
        }
        if (at == code.size())
            break;
        bytes += (bytes.empty() ? "" : ", ") + std::to_string(code[at]);
        // Breaks after 16 bytes counted from the end of the header: with a header of 12 the first
        // break follows byte 27. A label in between does not restart the count.
        if ((at - header) % 16 == 15)
            flush();
    }
    flush();
    std::string source;
    for (const std::string& line : lines)
        source += line + "\n";
    tScriptCode back;
    tScriptAsmError error;
    if (!tScriptAssembler::mAssemble(source, back, error))
        return {};
    back.fWord = script.fWord;
    // The comparison is what makes the text exact: a name the tokenizer reads differently or a
    // header the assembler lays out differently yields no lines.
    return SameScript(back, script) ? lines : std::vector<std::string>{};
}

void DumpCastFile(const std::string& path, std::ostream& out)
{
    const tBytes file = ReadBytes(path);
    tByteStream stream(file);
    // The stream readers report faults by throwing a plain string, which is turned at the end into
    // an error naming the file.
    try {
        uint32_t magic = 0, directory = 0;
        uint16_t a = 0, b = 0, depth = 0;
        // The tag, two 16-bit words, the depth and the offset of the directory. The two words are
        // read only to move the stream on to the depth.
        stream >> magic >> a >> b >> depth >> directory;
        if (magic != tCastMgr::kMagic && magic != tCastMgr::kReversedMagic)
            nTools::Fail(path + ": not a cast (bad tag)");
        if (depth != 16)
            nTools::Fail(path + ": depth " + std::to_string(depth) + ", not 16");
        stream.mSeek(static_cast<int32_t>(directory));
        const bool index = std::filesystem::path(path).extension() == ".qdx";
        if (!index) {
            uint32_t reserved = 0;
            // The reserved word is read while the argument is evaluated, so it is consumed before
            // the count.
            const uint32_t count = ReadCount(stream >> reserved, 2);
            out << "# " << count << " records of " << path << "\n\n";
            DumpRecords(out, stream, count, file);
            return;
        }
        // All entries are read before the first record, since dumping a cast moves the stream away
        // from the directory.
        const uint32_t casts = ReadCount(stream, 16);
        std::vector<tCastEntry> entries(casts);
        for (tCastEntry& e : entries) {
            ReadCastString(stream, e.fName);
            stream >> e.fPosition >> e.fReserved >> e.fCount;
        }
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        for (const tCastEntry& e : entries) {
            std::string name = Narrow(e.fName);
            // Keeps what follows the last backslash: "ui\main" gives "main.x5". Without a
            // backslash npos + 1 wraps to 0 and the whole name is kept.
            name = name.substr(name.find_last_of('\\') + 1) + ".x5";
            out << "# cast " << QuoteWord(Narrow(e.fName)) << ": " << e.fCount << " records, data in " << name
                << "\n\n";
            const std::filesystem::path data = folder / name;
            // A missing data file is not an error: the records come from the index and can still
            // be printed, with a comment in place of the item data.
            const tBytes castFile = std::filesystem::is_regular_file(data) ? ReadBytes(data.string()) : tBytes{};
            stream.mSeek(static_cast<int32_t>(e.fPosition));
            DumpRecords(out, stream, e.fCount, castFile);
        }
    } catch (const char* text) {
        nTools::Fail(path + ": " + text);
    }
}

}  // namespace nCastc
