/*
 * Turns a map's declarations and objects into a binary file, and writes either form back as text.
 * Run picks the mode from the arguments; when packing, it reads the source into a tDataFactory and
 * hands that to Pack. Pack lets tPacker walk "Declare" beside "Objects", which fills a data block
 * and a text block, then writes a header with the widths and offsets and joins the parts. The walk
 * has to finish first, because the header states the data block's length. Refusals found here
 * leave through nTools::Fail or FailAt, so a caller gets a complete result or an exception.
 */
#include "tools/mvmc/MapPacker.h"

#include "common/Debug/Exception.h"
#include "tools/common/ToolSupport.h"
#include "tools/mvmc/MapLayout.h"
#include "tools/mvmc/TemplateMaps.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <sstream>

namespace nMvmc {

namespace {

// Indexed by the kind number that SizeTypeIndex returns, as is tWidths::fSize, so the order of
// both must agree: kind 1 is float in each. Pack also uses these names as the entry names under
// "Data/Sizes".
constexpr const char* kSizeNames[4] = {"int", "float", "string", "index"};

using ChildSectionFn = tGFSection* (*)(const tGFSection*, const std::string&);
constexpr ChildSectionFn ChildSection = &tDataFactory::ChildSection;

// Returns the first entry of that name, so a later duplicate is not seen. The parent must not be
// null, and callers test the result for nullptr.
tGFEntry* ChildEntry(const tGFSection* parent, const std::string& name)
{
    for (tGFEntry* entry = parent->FirstEntry(); entry != nullptr; entry = entry->NextEntry()) {
        if (entry->GetName() == name)
            return entry;
    }
    return nullptr;
}

// The walk over the declarations and their objects, writing the two blocks.
class tPacker {
public:
    tPacker(const tDataFactory& map, const tWidths& widths, const std::string& file)
        : fMap(map),
          fWidths(widths),
          fFile(file)
    {
    }

    // Visits the declarations in section order, and that order alone places the values in fData,
    // where nothing names them. For a class, PackValue calls back here with the class section as
    // the declarations and the object's own section as the objects. Objects that no declaration
    // names are not packed.
    void PackDeclarations(const tGFSection& declarations, const tGFSection& objects, const std::string& path)
    {
        for (tGFSection* declaration = declarations.FirstSection(); declaration != nullptr;
             declaration = declaration->NextSection())
            PackDeclaration(*declaration, objects, path);
    }

    // Strings go to fText, and fData holds their offsets from the start of fText. Pack has to
    // append fText straight after fData for the recorded text offset to hold.
    std::string fData;
    std::string fText;

private:
    [[noreturn]] void Refuse(const std::string& item, const std::string& what) const
    {
        nTools::Fail(fFile + ": \"" + item + "\": " + what);
    }

    // Appends the low bytes of value, lowest first. At width 2, 300 becomes 2C 01; at width 1 it
    // is refused, because 300 >> 8 is 1. Width 0 writes nothing and accepts only the value 0.
    void Store(uint64_t value, int32_t kind, const std::string& item)
    {
        const int32_t width = fWidths.fSize[kind];
        if (width < 4 && (value >> (8 * width)) != 0)
            Refuse(item, "the value does not fit the " + std::string(kSizeNames[kind]) + " width of " +
                             std::to_string(width) + " bytes");
        for (int32_t i = 0; i < width; ++i)
            fData += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    void PackDeclaration(const tGFSection& declaration, const tGFSection& container, const std::string& path)
    {
        const std::string& name = declaration.GetName();
        const std::string item = path + "/" + name;
        const tGFEntry* typeEntry = ChildEntry(&declaration, "type");
        if (typeEntry == nullptr)
            Refuse(item, "the declaration has no \"type\"");
        const std::string& type = typeEntry->GetValue();
        const int32_t kind = tDataFactory::SizeTypeIndex(type);
        const tGFSection* classSection = nullptr;
        // A negative kind is none of the four value kinds, so the type must name a class. From
        // here on classSection is set exactly when kind is negative, and PackValue relies on that
        // to choose its branch.
        if (kind < 0) {
            classSection = ChildSection(fMap.GetClasses(), type);
            if (classSection == nullptr ||
                tDataFactory::EntryText(const_cast<tGFSection*>(classSection), "type") != "class")
                Refuse(item, "the type \"" + type + "\" is neither int, float, string, index nor a class");
        }
        const tGFEntry* rangeEntry = ChildEntry(&declaration, "range");
        const std::string range = rangeEntry == nullptr ? std::string() : rangeEntry->GetValue();
        // Only the part before the first ':' decides, so "array" and "array:8" both make a list. A
        // missing range leaves an empty string and therefore a single value.
        if (range.substr(0, range.find(':')) != "array") {
            PackValue(kind, classSection, container, name, item);
            return;
        }
        const tGFSection* list = ChildSection(&container, name);
        if (list == nullptr)
            Refuse(item, "the declared list is missing");
        // Elements "0", "1", ... to the first missing, each looked up once by a walk.
        uint32_t count = 0;
        // Elements of a class type are sections, those of a value kind are entries. A list holding
        // "0", "1" and "3" counts 2, and one that is present but empty counts 0.
        for (;;) {
            const std::string element = std::to_string(count);
            const bool present =
                kind < 0 ? ChildSection(list, element) != nullptr : ChildEntry(list, element) != nullptr;
            if (!present)
                break;
            ++count;
        }
        // The count precedes the elements and is stored at the int width, so an int width of 1
        // also limits a list to 255 elements.
        Store(count, tDataFactory::kInt, item + " (its count)");
        for (uint32_t i = 0; i < count; ++i)
            PackValue(kind, classSection, *list, std::to_string(i), item + "/" + std::to_string(i));
    }

    void PackValue(int32_t kind, const tGFSection* classSection, const tGFSection& container, const std::string& name,
                   const std::string& item)
    {
        // fOpenClasses holds the classes being expanded around this value, so meeting one again
        // means endless nesting. Two siblings of one class pass, since the first is popped before
        // the second starts. The test precedes the object lookup, so such a class is reported as
        // containing itself even where the objects hold no matching section.
        if (classSection != nullptr) {
            for (const tGFSection* open : fOpenClasses) {
                if (open == classSection)
                    Refuse(item, "the class \"" + classSection->GetName() + "\" contains itself");
            }
            if (fOpenClasses.size() >= tDataFactory::kMaxClassDepth)
                Refuse(item, "classes nest deeper than " + std::to_string(tDataFactory::kMaxClassDepth));
            const tGFSection* value = ChildSection(&container, name);
            if (value == nullptr)
                Refuse(item, "the declared object is missing");
            fOpenClasses.push_back(classSection);
            PackDeclarations(*classSection, *value, item);
            fOpenClasses.pop_back();
            return;
        }
        const tGFEntry* entry = ChildEntry(&container, name);
        if (entry == nullptr)
            Refuse(item, "the declared object is missing");
        const std::string& text = entry->GetValue();
        const char* end = text.data() + text.size();
        switch (kind) {
        case tDataFactory::kInt:
        case tDataFactory::kIndex: {
            int64_t number = 0;
            // from_chars takes no leading space or '+' and fails on empty text; comparing at with
            // end also refuses a tail, as in "12x". Parsing into 64 bits lets 4294967296 get as
            // far as the width check and its clearer message.
            const auto [at, error] = std::from_chars(text.data(), end, number);
            if (error != std::errc() || at != end)
                Refuse(item, "\"" + text + "\" is no whole number");
            // At width 4, -1 is stored as FF FF FF FF and comes back as -1. At width 2 it is
            // refused, because FF FF would come back as 65535.
            const int32_t width = fWidths.fSize[kind];
            // Four bytes read back signed, narrower ones zero-extended.
            if (width == 4 ? (number < INT32_MIN || number > INT32_MAX) : number < 0)
                Refuse(item, "the value " + text + " does not fit the " + std::string(kSizeNames[kind]) + " width of " +
                                 std::to_string(width) + " bytes");
            Store(static_cast<uint64_t>(number) & 0xFFFFFFFFu, kind, item);
            return;
        }
        case tDataFactory::kFloat: {
            float number = 0;
            const auto [at, error] = std::from_chars(text.data(), end, number);
            // The isfinite test is needed because from_chars accepts "inf" and "nan" as numbers.
            if (error != std::errc() || at != end || !std::isfinite(number))
                Refuse(item, "\"" + text + "\" is no finite number");
            // The raw bits are stored, so a float width below 4 takes only patterns whose upper
            // bytes are zero: 0.0 passes, while 1.0 is 0x3F800000 and is refused.
            Store(std::bit_cast<uint32_t>(number), kind, item);
            return;
        }
        default:
            // The offset is taken before the text is appended. If "Default" comes first it gets 0
            // and the next string gets 8, past seven letters and the zero byte. Equal strings are
            // stored again each time.
            Store(fText.size(), tDataFactory::kString, item);
            fText += text;
            fText += '\0';
            return;
        }
    }

    // These three are references, so the map, the widths and the file name must outlive the
    // packer.
    const tDataFactory& fMap;
    const tWidths& fWidths;
    const std::string& fFile;
    std::vector<const tGFSection*> fOpenClasses;
};

// Callers catch tBaseException around this, to turn a failing Write into a refusal that names the
// file.
std::string TextOf(const tGFSection& section)
{
    std::ostringstream out;
    section.Write(&out, "");
    return out.str();
}

}  // namespace

tWidths ParseWidths(const std::string& text)
{
    tWidths widths;
    std::size_t start = 0;
    // For "int=2,index=1" the parts are cut at 0 and 6, then start becomes 14, past the length of
    // 13, and the loop ends. Because start may equal the length, empty text or a trailing comma
    // yields an empty part, which is refused. A repeated name keeps its last width.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string part = text.substr(start, comma - start);
        const std::size_t equals = part.find('=');
        const int32_t kind = tDataFactory::SizeTypeIndex(part.substr(0, equals));
        if (equals == std::string::npos || kind < 0)
            nTools::Fail("--width: \"" + part + "\" is not int=, float=, string= or index= with a width");
        widths.fSize[kind] =
            static_cast<int32_t>(nTools::ParseNumber(part.substr(equals + 1), 0, 4, "the width", "--width", 1));
        start = comma + 1;
    }
    return widths;
}

void ReadSource(const std::string& bytes, const std::string& file, tDataFactory& map)
{
    std::istringstream input(bytes);
    tGFReadReport report;
    // The reader either throws or notes skipped lines in report, of which only the first is passed
    // on. By then map has been read into, so it should be dropped when this throws.
    try {
        map.Read(&input, &report);
    } catch (const nException::tInitFailed& failure) {
        nTools::Fail(file + ": " + failure.what());
    }
    if (!report.empty())
        nTools::FailAt(file, static_cast<int>(report.front().fLine), report.front().fReason);
}

std::string Pack(const tDataFactory& map, const tWidths& widths, const std::string& file)
{
    // The walk below dereferences these sections, so each must exist before it starts.
    for (const auto& [section, name] :
         {std::pair{map.GetVersion(), "Version"}, std::pair{map.GetClasses(), "Classes"},
          std::pair{map.GetDeclare(), "Declare"}, std::pair{map.GetObjects(), "Objects"}}) {
        if (section == nullptr)
            nTools::Fail(file + ": \"" + name + "\": the section is missing");
    }
    tPacker packer(map, widths, file);
    packer.PackDeclarations(*map.GetDeclare(), *map.GetObjects(), "Objects");
    // The text offset is never 0: an empty data block gets one unread byte.
    if (packer.fData.empty())
        packer.fData.push_back('\0');

    // The header is edited on a copy because map is const. Its "Objects" are emptied, as their
    // values now live in the data block.
    tDataFactory header;
    header.CopyContents(map);
    header.FindTopSections();
    header.GetObjects()->Clear();
    header.SetDataType(tDataFactory::kBinary);
    tGFSection* version = header.GetVersion();
    for (int32_t kind = 0; kind < 4; ++kind)
        version->SetEntry(std::string("Data/Sizes/") + kSizeNames[kind], std::to_string(widths.fSize[kind]),
                          tGFEntry::kInteger);
    version->SetEntry("Data/Offsets/Text", std::to_string(packer.fData.size()), tGFEntry::kInteger);
    // D is the header's length with its zero byte, which D's own digits lengthen.
    std::string text;
    // Repeats until the offset written equals the length it produces. If the text without these
    // digits has 997 bytes, "0" gives 999, "999" gives 1001, "1001" gives 1002, and "1002" gives
    // 1002 again, which ends the loop.
    std::size_t dataOffset = 0;
    for (;;) {
        version->SetEntry("Data/Offsets/Data", std::to_string(dataOffset), tGFEntry::kInteger);
        try {
            text = TextOf(header);
        } catch (const nException::tBaseException& failure) {
            nTools::Fail(file + ": " + failure.what());
        }
        if (text.size() + 1 == dataOffset)
            break;
        dataOffset = text.size() + 1;
    }
    std::string packed = text;
    packed += '\0';
    packed += packer.fData;
    packed += packer.fText;

    // What the reader would refuse is not written.
    std::istringstream check(packed);
    try {
        tDataFactory reread(&check);
    } catch (const nException::tInitFailed& failure) {
        nTools::Fail(file + ": " + failure.what());
    }
    return packed;
}

std::string Dump(const std::string& bytes, const std::string& file)
{
    tDataFactory map;
    ReadSource(bytes, file, map);
    try {
        return TextOf(map);
    } catch (const nException::tBaseException& failure) {
        nTools::Fail(file + ": " + failure.what());
    }
}

int Run(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() == 2 && args[0] == "--dump") {
        // A layout needs its classes file from the same folder, so it goes through ReadSourceFile
        // by path; Dump only receives bytes.
        if (!IsLayoutFile(args[1])) {
            out << Dump(nTools::ReadWholeFile(args[1]), args[1]);
            return 0;
        }
        tDataFactory layout;
        ReadSourceFile(args[1], layout);
        try {
            out << TextOf(layout);
        } catch (const nException::tBaseException& failure) {
            nTools::Fail(args[1] + ": " + failure.what());
        }
        return 0;
    }
    if (args.size() >= 3 && args[0] == "--templates") {
        for (std::size_t i = 2; i < args.size(); ++i)
            CheckTemplateMaps(args[1], args[i]);
        return 0;
    }
    tWidths widths;
    // Index of the source argument: 0 normally, 2 after "--width" and its list. The output always
    // follows it, hence the test for at + 2 arguments.
    std::size_t at = 0;
    if (args.size() == 4 && args[0] == "--width") {
        widths = ParseWidths(args[1]);
        at = 2;
    }
    if (args.size() != at + 2) {
        out << "usage: mvmc [--width int=2,index=1,...] <source.mvm|source.layout> <packed.mvm>\n"
               "       mvmc --dump <file>\n       mvmc --templates <maps folder> <template.mct>...\n";
        return 2;
    }
    const std::string& source = args[at];
    tDataFactory map;
    ReadSourceFile(source, map);
    // Pack runs to its end before WriteOutput is entered, so a refused map leaves the output path
    // untouched.
    nTools::WriteOutput(args[at + 1], Pack(map, widths, source));
    return 0;
}

}  // namespace nMvmc
