/*
 * Loads a campaign map into a settings tree, unpacking the data block into "Objects" when the
 * header calls itself binary. Read collects the bytes under the size limit, lets the base class
 * parse the text before the first zero byte, and looks up the four top sections. ReadBinary then
 * checks offsets and widths, and tBlockReader walks "Declare" and "Classes" in step with the
 * packed bytes, so the order of the declarations decides which byte belongs to which value. Only
 * after that is "Version" rewritten as text. The lookups work on the section pointers cached by
 * FindTopSections, which must be taken again when the tree changes.
 */
#include "Meta/Servers/Values/DataFactory.h"

#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <sstream>
#include <vector>

namespace {

// The order must match eSizeType, because a position here is also the kind and the index into
// fSizes.
constexpr const char* kSizeNames[4] = {"int", "float", "string", "index"};
// What one tree item costs beyond its name and value, for the size limit.
constexpr uint64_t kItemCost = 64;

// The exception carries the source line of this function for all refusals, so the reason text has
// to tell them apart.
[[noreturn]] void Refuse(const std::string& reason)
{
    throw nException::tInitFailed("Map file refused: " + reason, QV_SOURCE_FILE, __LINE__);
}

// A header number: whole decimal in [low, high]; what names it in the refusal.
int64_t HeaderNumber(tGFSection* version, const std::string& path, int64_t low, int64_t high, bool* present)
{
    std::string text;
    *present = version->GetEntryValue(path, &text);
    // A missing entry is no refusal here: the caller sees present as false and decides. The
    // offsets insist on it, while the widths accept the 0.
    if (!*present)
        return 0;
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // Stopping before the end is refused as well, so "6x" does not pass as 6. An empty text or a
    // number too big for 64 bits comes back as an error.
    if (error != std::errc() || at != end)
        Refuse("\"" + path + "\" is no number (\"" + text + "\")");
    if (value < low || value > high)
        Refuse("\"" + path + "\" is " + std::to_string(value) + ", outside " + std::to_string(low) + " to " +
               std::to_string(high));
    return value;
}

}  // namespace

// The walk over the data block: every read is bounded by the block's end, every tree
// item charged against the limit.
struct tDataFactory::tBlockReader {
    // Borrowed from the caller of ReadBinary, as fSizes and fClasses are from the factory; the
    // reader must not outlive that call.
    const std::string& fBytes;
    uint64_t fPosition;
    uint64_t fDataEnd;  // D + T: where the text block starts
    // What is left of the size limit after the file's own bytes; Charge takes from it before a
    // node is made.
    uint64_t fBudget;
    const int32_t* fSizes;
    tGFSection* fClasses;
    // The classes being expanded right now, outermost first; the search for self-containment and
    // the depth limit both use it.
    std::vector<const tGFSection*> fOpenClasses;

    // Puts width bytes together, lowest first: 34 12 at width 2 gives 0x1234, which is 4660. Width
    // 0 reads nothing, stays in place and gives 0. Widths above 4 would shift out of the word,
    // which the header check rules out.
    uint32_t ReadWord(int32_t width, const std::string& item)
    {
        if (fPosition + static_cast<uint64_t>(width) > fDataEnd)
            Refuse("the data block ends at byte " + std::to_string(fDataEnd) + " before the value of \"" + item + "\"");
        uint32_t value = 0;
        for (int32_t i = 0; i < width; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(fBytes[fPosition + i])) << (8 * i);
        fPosition += static_cast<uint64_t>(width);
        return value;
    }

    // Call it before creating the node, so that the limit stops the growth and not just reports
    // it. A section named "L" costs 64 + 1 = 65.
    void Charge(const std::string& name, std::size_t valueSize)
    {
        const uint64_t cost = kItemCost + name.size() + valueSize;
        if (cost > fBudget)
            Refuse("the tree grows above the size limit");
        fBudget -= cost;
    }

    std::string ReadString(const std::string& item)
    {
        const uint32_t offset = ReadWord(fSizes[kString], item);
        const uint64_t start = fDataEnd + offset;
        // Offset 0 is accepted even when the text block is empty and gives an empty string; any
        // other offset must point at an existing byte.
        if (start >= fBytes.size() && !(start == fBytes.size() && offset == 0))
            Refuse("the string of \"" + item + "\" at text offset " + std::to_string(offset) +
                   " lies beyond the text block");
        std::string text;
        // The end of the file also ends a string, so the last one needs no zero byte.
        for (uint64_t at = start; at < fBytes.size() && fBytes[at] != '\0'; ++at) {
            // Tested before the append: 8191 characters fit, and the next one is refused.
            if (text.size() == kMaxStringLength)
                Refuse("the string of \"" + item + "\" is longer than 8191 bytes");
            text += fBytes[at];
        }
        if (text.find('\r') != std::string::npos || text.find("//") != std::string::npos)
            Refuse("the string of \"" + item + "\" holds a carriage return or \"//\", which a map text cannot hold");
        return text;
    }

    // One value of the declaration into target under the item name; fresh means the
    // target holds nothing of that name yet, so the item is appended without a search.
    void ReadValue(int32_t kind, const std::string& type, const std::string& name, tGFSection& target, tGFItem** last)
    {
        // For a last that is null the result is set by name, which finds an existing item;
        // otherwise last is the tail pointer of a list that started empty, and the new item goes
        // behind it.
        std::string value;
        int32_t entryType = tGFEntry::kInteger;
        switch (kind) {
        case kInt:
        case kIndex:
            // The cast makes four-byte values signed, so FB FF FF FF becomes -5. Narrower values
            // were filled with zero bits and stay positive: FE at width 1 is 254.
            value = std::to_string(static_cast<int32_t>(ReadWord(fSizes[kind], name)));
            break;
        case kFloat: {
            const float number = std::bit_cast<float>(ReadWord(fSizes[kFloat], name));
            // Turns away infinities as well as NaN.
            if (!std::isfinite(number))
                Refuse("the float of \"" + name + "\" is no finite number");
            // The longest finite float needs a sign, 39 digits, the point and 6 decimals, 47
            // characters in all. to_chars writes no closing zero, hence the end pointer in the
            // assignment.
            char text[64];
            const auto result =
                std::to_chars(text, text + sizeof text, static_cast<double>(number), std::chars_format::fixed, 6);
            value.assign(text, result.ptr);
            entryType = tGFEntry::kReal;
            break;
        }
        case kString:
            value = ReadString(name);
            entryType = tGFEntry::kString;
            break;
        default: {
            tGFSection* classSection = tDataFactory::ChildSection(fClasses, type);
            // The position stays where it is, so the next declaration reads the bytes that follow
            // the previous value.
            if (classSection == nullptr || EntryText(classSection, "type") != "class")
                return;  // neither a value kind nor a class: nothing is read
            // Only enclosing classes are compared, so two members side by side may share a class,
            // while a loop through several classes is still found.
            for (const tGFSection* open : fOpenClasses) {
                if (open == classSection)
                    Refuse("the class \"" + type + "\" contains itself");
            }
            if (fOpenClasses.size() >= kMaxClassDepth)
                Refuse("classes nest deeper than " + std::to_string(kMaxClassDepth) + " at \"" + name + "\"");
            Charge(name, 0);
            tGFSection* member = last != nullptr ? AppendSection(target, name, last) : target.GetOrCreateSection(name);
            // The pop must match this push on normal return, or later siblings of the same class
            // would count as nested. A refusal in between ends the whole read, so the leftover
            // entry does no harm.
            fOpenClasses.push_back(classSection);
            ReadDeclarations(*classSection, *member);
            fOpenClasses.pop_back();
            return;
        }
        }
        // The value's length is part of the cost, so this waits until the text is known but still
        // comes before the tree grows.
        Charge(name, value.size());
        if (last != nullptr)
            AppendEntry(target, name, value, entryType, last);
        else
            target.SetEntry(name, value, entryType);
    }

    // Appends after *last (or as target's first child): the tree's own append walks
    // the whole list, which would make long lists quadratic.
    static tGFSection* AppendSection(tGFSection& target, const std::string& name, tGFItem** last)
    {
        tGFSection* section = nullptr;
        // The first child goes through the tree's own call, which is cheap on an empty list; later
        // ones are linked straight behind the tail.
        if (*last == nullptr) {
            section = target.AddSection(name);
        } else {
            section = new tGFSection(name);
            Link(target, section, *last);
        }
        *last = section;
        return section;
    }

    static void AppendEntry(tGFSection& target, const std::string& name, const std::string& value, int32_t type,
                            tGFItem** last)
    {
        tGFEntry* entry = nullptr;
        if (*last == nullptr) {
            entry = target.AddEntry(name, value, type);
        } else {
            entry = new tGFEntry(name, value, type);
            Link(target, entry, *last);
        }
        *last = entry;
    }

    // The item after must be the last child of target, because its next pointer is overwritten and
    // anything behind it would drop out of the list.
    static void Link(tGFSection& target, tGFItem* item, tGFItem* after)
    {
        item->SetParent(&target);
        item->SetNext(nullptr);
        after->SetNext(item);
    }

    void ReadDeclaration(const tGFSection& declaration, tGFSection& target)
    {
        tGFSection& mutableDeclaration = const_cast<tGFSection&>(declaration);
        std::string type;
        // A declaration without a type takes no bytes from the block.
        if (!mutableDeclaration.GetEntryValue("type", &type))
            return;
        const std::string& name = declaration.GetName();
        const int32_t kind = SizeTypeIndex(type);
        std::string range = EntryText(&mutableDeclaration, "range");
        // Cuts at the colon, so "array:7" counts as "array"; the length always comes from the
        // data, not from the number behind the colon.
        range = range.substr(0, range.find(':'));
        if (range != "array") {
            ReadValue(kind, type, name, target, nullptr);
            return;
        }
        const uint32_t count = ReadWord(fSizes[kInt], name);
        const uint64_t left = fDataEnd - fPosition;
        // Elements of width 0 take no bytes and would never run into the block's end, so the count
        // itself needs a bound. It also stops a huge count before the loop starts.
        if (count > left)
            Refuse("the list \"" + name + "\" counts " + std::to_string(count) + " elements with " +
                   std::to_string(left) + " bytes left");
        Charge(name, 0);
        tGFSection* list = target.GetOrCreateSection(name);
        // A list read into a section that already holds items looks each up.
        tGFItem* last = nullptr;
        // Decided once before the loop, as the list stops being empty after its first element.
        // Items can be there already when the header text filled the section or a name is declared
        // twice.
        const bool fresh = list->GetFirstChild() == nullptr;
        for (uint32_t i = 0; i < count; ++i)
            ReadValue(kind, type, std::to_string(i), *list, fresh ? &last : nullptr);
    }

    // Serves both the top level and the members of a class, recursing through ReadDeclaration and
    // ReadValue. Only sub-sections count as declarations, so a class's own "type" entry is passed
    // over.
    void ReadDeclarations(const tGFSection& declarations, tGFSection& target)
    {
        for (tGFSection* declaration = declarations.FirstSection(); declaration != nullptr;
             declaration = declaration->NextSection())
            ReadDeclaration(*declaration, target);
    }
};

tDataFactory::tDataFactory(uint64_t sizeLimit) : fSizeLimit(sizeLimit) {}

// A virtual call inside a constructor runs this class's Read. When that throws, no object comes
// into being.
tDataFactory::tDataFactory(std::istream* input, uint64_t sizeLimit) : fSizeLimit(sizeLimit)
{
    Read(input);
}

tDataFactory::~tDataFactory() = default;

// Compares whole names one level down, so a name with a slash is not followed as a path. Accepting
// a null parent lets the lookups work on a map that lacks a top section.
tGFSection* tDataFactory::ChildSection(const tGFSection* parent, const std::string& name)
{
    if (parent == nullptr)
        return nullptr;
    for (tGFSection* section = parent->FirstSection(); section != nullptr; section = section->NextSection()) {
        if (section->GetName() == name)
            return section;
    }
    return nullptr;
}

std::string tDataFactory::EntryText(tGFSection* section, const std::string& name)
{
    std::string text;
    if (section != nullptr)
        section->GetEntryValue(name, &text);
    return text;
}

void tDataFactory::FindTopSections()
{
    fVersion = ChildSection(this, "Version");
    fClasses = ChildSection(this, "Classes");
    fDeclare = ChildSection(this, "Declare");
    fObjects = ChildSection(this, "Objects");
}

void tDataFactory::Read(std::istream* input, tGFReadReport* report)
{
    // Leaves before Clear, so a null stream keeps the former tree and its pointers.
    if (input == nullptr)
        return;
    Clear();
    // These pointed into the tree just cleared. Resetting them here keeps them null if the size
    // check or the parser throws before FindTopSections runs.
    fVersion = fClasses = fDeclare = fObjects = nullptr;
    fBinaryDataOffset = fTextDataOffset = 0;
    std::memset(fSizes, 0, sizeof fSizes);

    // The whole file, in bounded steps so an endless stream stops at the limit.
    std::string bytes;
    char chunk[65536];
    // The last, short read fails the stream but still delivers bytes, so the loop goes by gcount
    // and not by the stream's state.
    while (input->read(chunk, sizeof chunk), input->gcount() > 0) {
        if (bytes.size() + static_cast<uint64_t>(input->gcount()) > fSizeLimit)
            Refuse("the file is larger than the size limit of " + std::to_string(fSizeLimit) + " bytes");
        bytes.append(chunk, static_cast<std::size_t>(input->gcount()));
    }
    // Without a zero byte the whole file is header, which is the case for plain text maps.
    // Otherwise headerEnd is the first byte behind the zero, the earliest place for the data
    // block.
    const std::size_t nul = bytes.find('\0');
    const std::size_t headerEnd = nul == std::string::npos ? bytes.size() : nul + 1;
    std::istringstream header(bytes.substr(0, nul));
    // The qualified name is needed: a plain Read would call this override again.
    tGFSection::Read(&header, report);

    FindTopSections();
    // A map without all four sections stays as parsed, even if it calls itself binary.
    if (fVersion == nullptr || fClasses == nullptr || fDeclare == nullptr || fObjects == nullptr)
        return;
    if (DataTypeIndex(EntryText(fVersion, "Data/type")) != kBinary)
        return;
    ReadBinary(bytes, headerEnd);
    // Must follow ReadBinary, since it removes the entries with the offsets and widths. The
    // getters still give the values read, because they come from the members.
    SetDataType(kText);
}

void tDataFactory::ReadBinary(const std::string& bytes, std::size_t headerEnd)
{
    bool present = false;
    // The upper bound INT32_MAX makes the cast lossless.
    fBinaryDataOffset = static_cast<int32_t>(HeaderNumber(fVersion, "Data/Offsets/Data", 0, INT32_MAX, &present));
    if (!present || fBinaryDataOffset == 0)
        Refuse("the data offset \"Data/Offsets/Data\" is missing or 0");
    fTextDataOffset = static_cast<int32_t>(HeaderNumber(fVersion, "Data/Offsets/Text", 0, INT32_MAX, &present));
    if (!present || fTextDataOffset == 0)
        Refuse("the text offset \"Data/Offsets/Text\" is missing or 0");
    // The present flag is ignored here on purpose of the format: a missing width is 0.
    for (int32_t kind = kInt; kind <= kIndex; ++kind)
        fSizes[kind] =
            static_cast<int32_t>(HeaderNumber(fVersion, std::string("Data/Sizes/") + kSizeNames[kind], 0, 4, &present));

    // Added in 64 bits, because two offsets near INT32_MAX would overflow a 32-bit sum.
    const uint64_t dataStart = static_cast<uint64_t>(fBinaryDataOffset);
    const uint64_t textStart = dataStart + static_cast<uint64_t>(fTextDataOffset);
    if (dataStart < headerEnd)
        Refuse("the data offset " + std::to_string(dataStart) + " lies inside the text header (" +
               std::to_string(headerEnd) + " bytes)");
    if (dataStart > bytes.size())
        Refuse("the data offset " + std::to_string(dataStart) + " lies beyond the file (" +
               std::to_string(bytes.size()) + " bytes)");
    // Equality is allowed and means an empty text block.
    if (textStart > bytes.size())
        Refuse("the data block ends early: the text block at " + std::to_string(textStart) + " lies beyond the file (" +
               std::to_string(bytes.size()) + " bytes)");

    // The file counts against the same limit as the tree: with a limit of 4096 and a file of 300
    // bytes, 3796 are left for new items.
    const uint64_t used = bytes.size();
    tBlockReader reader{bytes, dataStart, textStart, used < fSizeLimit ? fSizeLimit - used : 0, fSizes, fClasses, {}};
    reader.ReadDeclarations(*fDeclare, *fObjects);
}

void tDataFactory::Write(std::ostream* output, const std::string& path) const
{
    tGFSection::Write(output, path);
}

tGFSection* tDataFactory::FindObject(const std::string& name) const
{
    return ChildSection(fObjects, name);
}

// Only the header changes; the members with the offsets and widths and the objects stay as they
// are. Both kinds may be set repeatedly, as the entries are set by name.
bool tDataFactory::SetDataType(int32_t kind)
{
    if (fVersion == nullptr)
        return false;
    if (kind == kText) {
        fVersion->SetEntry("Data/type", "text", tGFEntry::kString);
        fVersion->RemoveEntry("Warning");
        fVersion->RemoveSection("Data/Sizes");
        fVersion->RemoveSection("Data/Offsets");
    } else if (kind == kBinary) {
        fVersion->SetEntry("Data/type", "binary", tGFEntry::kString);
        fVersion->SetEntry("Warning", "Do not manually edit this file.", tGFEntry::kString);
        fVersion->SetEntry("Data/Offsets/Data", "0", tGFEntry::kInteger);
        fVersion->SetEntry("Data/Offsets/Text", "0", tGFEntry::kInteger);
        // New entries are written out in this order, string first, which differs from the order of
        // eSizeType.
        for (const char* name : {"string", "int", "float", "index"})
            fVersion->SetEntry(std::string("Data/Sizes/") + name, "4", tGFEntry::kInteger);
    }
    return true;
}

int32_t tDataFactory::DataTypeIndex(const std::string& name)
{
    return name == "binary" ? kBinary : kText;
}

int32_t tDataFactory::SizeTypeIndex(const std::string& name)
{
    for (int32_t kind = kInt; kind <= kIndex; ++kind) {
        if (name == kSizeNames[kind])
            return kind;
    }
    return -1;
}

tGFSection* tDataFactory::FindClass(const std::string& name) const
{
    return ChildSection(fClasses, name);
}

// The type text is handed out even when the result is null, so a caller can tell "int" from an
// unknown class. The class must also carry the type "class" itself.
tGFSection* tDataFactory::GetClassOfDeclaration(const tGFSection* declaration, std::string* type) const
{
    if (declaration == nullptr)
        return nullptr;
    const std::string text = EntryText(const_cast<tGFSection*>(declaration), "type");
    if (type != nullptr)
        *type = text;
    tGFSection* found = FindClass(text);
    return found != nullptr && EntryText(found, "type") == "class" ? found : nullptr;
}

tGFSection* tDataFactory::FindDeclarationOfType(const std::string& type) const
{
    return fDeclare == nullptr ? nullptr : FindNextOfType(fDeclare->FirstSection(), type);
}

// Starts with section itself, so to continue a search pass the NextSection of the last hit.
tGFSection* tDataFactory::FindNextOfType(tGFSection* section, const std::string& type)
{
    for (; section != nullptr; section = section->NextSection()) {
        if (EntryText(section, "type") == type)
            return section;
    }
    return nullptr;
}

// The type comes from "Declare" and the object from "Objects"; a declared name without an object
// gives null too.
tGFSection* tDataFactory::FindObjectOfType(const std::string& name, const std::string& type) const
{
    tGFSection* declaration = ChildSection(fDeclare, name);
    if (declaration == nullptr || EntryText(declaration, "type") != type)
        return nullptr;
    return FindObject(name);
}

tGFSection* tDataFactory::FirstObject() const
{
    return fObjects == nullptr ? nullptr : fObjects->FirstSection();
}
