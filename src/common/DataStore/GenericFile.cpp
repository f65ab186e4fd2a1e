/*
 * Holds settings as a tree of named sections and entries and turns it into text and back. A
 * section owns a linked list of children of both kinds, and lookups walk it by a path split at '/'
 * or '\'. Read takes a stream line by line: a header finds or creates the current section, and
 * other lines go through ReadEntryLine to SetEntry. Write first has FindUnwritable check the tree,
 * then sends a section's header, its entries and its nested sections. Both directions rely on
 * EntryProblem and SectionPathProblem, so a limit changed there applies to reading and writing
 * alike.
 */
#include "common/DataStore/GenericFile.h"

#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <istream>
#include <ostream>
#include <string_view>
#include <unordered_set>

namespace {

// Blanks: space, tab, line feed, form feed, carriage return and vertical tab. Bytes
// above 127 are Windows-1252 letters, never blanks.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\v';
}

std::string TrimEnd(std::string text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    return text;
}

std::string Trim(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    return TrimEnd(text.substr(start));
}

// Splits off the first component (up to the first '\' or '/').
std::string SplitFirst(const std::string& path, std::string* rest)
{
    // Only the first separator is consumed: "a//b" gives "a" and leaves "/b", whose own first
    // component is empty. "a/" and "a" both leave rest empty, so a caller that must tell them
    // apart searches the path for a separator itself.
    const std::size_t separator = path.find_first_of("\\/");
    if (separator == std::string::npos) {
        rest->clear();
        return path;
    }
    *rest = path.substr(separator + 1);
    // path is read after *rest has been written, so the two must be different strings.
    return path.substr(0, separator);
}

bool Holds(const std::string& text, char c)
{
    return text.find(c) != std::string::npos;
}

std::string Joined(const std::string& path, const std::string& name)
{
    return path.empty() ? name : path + "/" + name;
}

// The format has no escapes: a name or value that would read back as something else
// (another path, a comment, a cut line, a trimmed name) cannot be written. Null when
// the text is fine.
const char* SectionNameProblem(const std::string& name)
{
    if (name.empty())
        return "an empty section name";
    if (name.find_first_of("\\/") != std::string::npos)
        return "a section name holding '/' or '\\'";
    // Read ends a line at a carriage return and stops altogether at a NUL. A line feed inside a
    // line stays part of it, so a section name may hold one.
    if (Holds(name, '\r') || Holds(name, '\0'))
        return "a section name holding a carriage return or NUL";
    return nullptr;
}

// A header holds "[", the path and "]" on one line.
const char* SectionPathProblem(const std::string& path)
{
    // The 2 stands for the brackets, which count toward the reader's line limit: a path of 8189
    // characters makes a header of 8191 that just fits, while one of 8190 would lose its "]".
    if (path.size() + 2 > tGFSection::kMaxLineLength)
        return "a section path longer than 8189 characters";
    return nullptr;
}

// A line that starts with a line feed loses it (line feeds between lines are skipped),
// one that starts with '[' is a header.
const char* EntryNameProblem(const std::string& name)
{
    if (Trim(name).empty())
        return "an empty entry name";
    if (name.find_first_of("\\/=") != std::string::npos)
        return "an entry name holding '/', '\\' or '='";
    if (Holds(name, '\r') || Holds(name, '\0'))
        return "an entry name holding a carriage return or NUL";
    // front() and back() need a name that is not empty, which the first check ensures. A leading
    // space passes, because the reader trims names only at the end.
    if (name.front() == '[' || name.front() == '\n' || IsBlank(name.back()))
        return "an entry name starting with '[' or a line feed, or ending in a blank";
    return nullptr;
}

const char* EntryProblem(const tGFEntry& entry)
{
    if (const char* problem = EntryNameProblem(entry.GetName()))
        return problem;
    const std::string& value = entry.GetValue();
    // The reader cuts a line at the first "//" before it looks at quotes, so n="a//b" would come
    // back with the value a.
    if (value.find("//") != std::string::npos || Holds(value, '\r') || Holds(value, '\0'))
        return "a value holding '//', a carriage return or NUL";
    std::string path;
    // GetText ends the line with a carriage return and a line feed that the reader does not count
    // toward its limit, hence the + 2. An entry's text does not depend on the path, so an empty
    // one will do.
    if (entry.GetText(&path).size() > tGFSection::kMaxLineLength + 2)
        return "a line longer than 8191 characters";
    return nullptr;
}

// The first item of the tree under section (whose path is given) that cannot be
// written; its path goes to where.
const char* FindUnwritable(const tGFSection& section, std::string path, std::string* where)
{
    // The root has no parent and gets no header, so its name is neither checked nor made part of
    // the path. For other sections path arrives as the parent's path and is extended here, just as
    // GetText does for the header.
    if (section.GetParent() != nullptr) {
        path = Joined(path, section.GetName());
        *where = path;
        if (const char* problem = SectionNameProblem(section.GetName()))
            return problem;
        if (const char* problem = SectionPathProblem(path))
            return problem;
    }
    // Two items of one kind and name would read back as one.
    std::unordered_set<std::string_view> entries;
    // Lookups match the kind as well as the name, so an entry and a section may share a name; only
    // a repeat within one kind is refused.
    std::unordered_set<std::string_view> sections;
    for (const tGFItem* item = section.GetFirstChild(); item != nullptr; item = item->GetNext()) {
        *where = Joined(path, item->GetName());
        if (!item->IsSection()) {
            if (const char* problem = EntryProblem(*static_cast<const tGFEntry*>(item)))
                return problem;
            if (!entries.insert(item->GetName()).second)
                return "two entries of the same name";
            continue;
        }
        if (!sections.insert(item->GetName()).second)
            return "two sections of the same name";
    }
    for (const tGFSection* child = section.FirstSection(); child != nullptr; child = child->NextSection()) {
        if (const char* problem = FindUnwritable(*child, path, where))
            return problem;
    }
    return nullptr;
}

[[noreturn]] void RefuseToWrite(const std::string& where, const char* problem)
{
    // Control characters are shown as \xNN: a NUL would cut the message short.
    std::string shown;
    for (const char c : where) {
        // The cast matters where char is signed: a letter above 127 would be negative there and
        // pass for a control character.
        if (static_cast<unsigned char>(c) >= 0x20) {
            shown += c;
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        shown += "\\x";
        shown += kHex[(c >> 4) & 0xF];
        shown += kHex[c & 0xF];
    }
    const std::string message = "Cannot write the settings item \"" + shown + "\": " + problem;
    throw nException::tBaseException(message.c_str(), QV_SOURCE_FILE, __LINE__);
}

}  // namespace

// ---------------------------------------------------------------------------------
// tGFItem

tGFItem::tGFItem(std::string name) : fName(std::move(name)) {}

// Deletes no siblings: the list belongs to the parent section, whose Clear walks it.
tGFItem::~tGFItem() = default;

tGFItem* tGFItem::FindItem(const std::string&, bool)
{
    return this;
}

tGFItem* tGFItem::NextSibling(bool section) const
{
    for (tGFItem* item = fNext; item != nullptr; item = item->fNext) {
        if (item->IsSection() == section)
            return item;
    }
    return nullptr;
}

tGFSection* tGFItem::NextSection() const
{
    return static_cast<tGFSection*>(NextSibling(true));
}

tGFEntry* tGFItem::NextEntry() const
{
    return static_cast<tGFEntry*>(NextSibling(false));
}

// ---------------------------------------------------------------------------------
// tGFEntry

int32_t tGFEntry::TypeFromName(const std::string& name)
{
    if (name == "int")
        return kInteger;
    if (name == "float")
        return kReal;
    return kString;
}

tGFEntry::tGFEntry(const std::string& name, const std::string& value, int32_t type)
    : tGFItem(name),
      fType(type),
      fValue(value)
{
}

tGFItem* tGFEntry::FindItem(const std::string&, bool)
{
    return this;
}

std::size_t tGFEntry::GetTextLength(std::string* path) const
{
    return GetText(path).size();
}

std::string tGFEntry::GetText(std::string*) const
{
    std::string value;
    switch (fType) {
    case kReal:
        // The reader tells an unquoted real from an integer by the dot alone, so a real "3" is
        // written as 3. and comes back as a real with the text "3.".
        value = fValue.find('.') == std::string::npos ? fValue + "." : fValue;
        break;
    case kString:
        // The quotes carry the type: without them the text 12 would read back as an integer and
        // 1.5 as a real, and blanks at either end would be trimmed.
        value = "\"" + fValue + "\"";
        break;
    default:
        value = fValue;
        break;
    }
    return GetName() + "=" + value + "\r\n";
}

void tGFEntry::Read(std::istream*, tGFReadReport*)
{
    QV_VALIDATE_TEXT(false, "tGFEntry::Read is not supported");
}

void tGFEntry::Write(std::ostream* output, const std::string& path) const
{
    if (output == nullptr)
        return;
    // A section's Write has already checked its entries; this covers an entry that is written on
    // its own, and it too comes before the first character.
    if (const char* problem = EntryProblem(*this))
        RefuseToWrite(Joined(path, GetName()), problem);
    std::string ownPath = path;
    for (char c : GetText(&ownPath))
        output->put(c);
}

void tGFEntry::Set(const std::string& name, const std::string& value, int32_t type)
{
    SetName(name);
    SetValue(value, type);
}

void tGFEntry::SetValue(const std::string& value, int32_t type)
{
    fValue = value;
    fType = type;
}

const std::string& tGFEntry::GetValue(int32_t* type) const
{
    if (type != nullptr)
        *type = fType;
    // This refers to the entry's own text, so a later SetValue shows through it and deleting the
    // entry invalidates it.
    return fValue;
}

tGFEntry& tGFEntry::operator=(const tGFEntry& other)
{
    if (this == &other)
        return *this;
    SetValue(other.fValue, other.fType);
    // The name is taken over only if that gives the parent no second entry of the same name.
    // Assigning "b" to "a" in a section that holds both copies the value and type, but the target
    // stays "a". The parent and the place in the list do not change.
    if (GetParent() == nullptr || GetParent()->FindEntry(other.GetName()) == nullptr)
        SetName(other.GetName());
    return *this;
}

// ---------------------------------------------------------------------------------
// tGFSection

tGFSection::tGFSection(const std::string& name) : tGFItem(name) {}

tGFSection::~tGFSection()
{
    Clear();
}

void tGFSection::Clear()
{
    tGFItem* item = fFirstChild;
    // The list is detached before anything is deleted, so the section is already empty while its
    // items go.
    fFirstChild = nullptr;
    while (item != nullptr) {
        // The link must be read before the item that holds it is deleted.
        tGFItem* next = item->GetNext();
        delete item;
        item = next;
    }
}

tGFItem* tGFSection::FirstChild(bool section) const
{
    for (tGFItem* item = fFirstChild; item != nullptr; item = item->GetNext()) {
        if (item->IsSection() == section)
            return item;
    }
    return nullptr;
}

tGFEntry* tGFSection::FirstEntry() const
{
    return static_cast<tGFEntry*>(FirstChild(false));
}

tGFSection* tGFSection::FirstSection() const
{
    return static_cast<tGFSection*>(FirstChild(true));
}

uint32_t tGFSection::EntryCount() const
{
    uint32_t count = 0;
    for (tGFEntry* entry = FirstEntry(); entry != nullptr; entry = entry->NextEntry())
        ++count;
    return count;
}

uint32_t tGFSection::SectionCount() const
{
    uint32_t count = 0;
    for (tGFSection* section = FirstSection(); section != nullptr; section = section->NextSection())
        ++count;
    return count;
}

tGFItem* tGFSection::FindItem(const std::string& path, bool section)
{
    if (path.empty())
        return section ? this : nullptr;
    std::string rest;
    const std::string first = SplitFirst(path, &rest);
    // The path is tested, not rest, because "a/" leaves rest empty too. That form goes down into
    // section a with an empty path, which yields a itself when a section is wanted and null when
    // an entry is.
    if (path.find_first_of("\\/") == std::string::npos) {
        if (section && GetName() == first)
            return this;
        for (tGFItem* item = fFirstChild; item != nullptr; item = item->GetNext()) {
            if (item->IsSection() == section && item->GetName() == first)
                return item;
        }
        return nullptr;
    }
    for (tGFItem* item = fFirstChild; item != nullptr; item = item->GetNext()) {
        if (item->IsSection() && item->GetName() == first)
            return item->FindItem(rest, section);
    }
    return nullptr;
}

tGFEntry* tGFSection::FindEntry(const std::string& path)
{
    return static_cast<tGFEntry*>(FindItem(path, false));
}

tGFSection* tGFSection::FindSection(const std::string& path)
{
    return static_cast<tGFSection*>(FindItem(path, true));
}

// Puts the item last and makes this section its owner. The item must not be in another list, since
// its parent and next links are overwritten. Finding the end walks the whole list.
void tGFSection::Append(tGFItem* item)
{
    item->SetParent(this);
    item->SetNext(nullptr);
    if (fFirstChild == nullptr) {
        fFirstChild = item;
        return;
    }
    tGFItem* last = fFirstChild;
    while (last->GetNext() != nullptr)
        last = last->GetNext();
    last->SetNext(item);
}

tGFSection* tGFSection::AddSection(const std::string& name)
{
    if (name.empty())
        return nullptr;
    // No search for an existing section of this name is made here; GetOrCreateSection does that
    // first. A second one added directly makes Write refuse the tree.
    auto* section = new tGFSection(name);
    Append(section);
    return section;
}

tGFEntry* tGFSection::AddEntry(const std::string& name, const std::string& value, int32_t type)
{
    if (name.empty())
        return nullptr;
    auto* entry = new tGFEntry(name, value, type);
    entry->SetParent(this);
    if (fFirstChild == nullptr) {
        fFirstChild = entry;
        return entry;
    }
    // After the run of entries that follows the first child.
    tGFItem* after = fFirstChild;
    // With the children S1, S2 (both sections) a new entry e1 gives S1, e1, S2, and e2 then gives
    // S1, e1, e2, S2. With e1, S1 it gives e1, e2, S1. Entries thus keep the order in which they
    // were added.
    while (after->GetNext() != nullptr && !after->GetNext()->IsSection())
        after = after->GetNext();
    entry->SetNext(after->GetNext());
    after->SetNext(entry);
    return entry;
}

tGFSection* tGFSection::GetOrCreateSection(const std::string& path)
{
    if (path.empty())
        return this;
    std::string rest;
    const std::string first = SplitFirst(path, &rest);
    tGFSection* next = nullptr;
    for (tGFItem* item = fFirstChild; item != nullptr && next == nullptr; item = item->GetNext()) {
        if (item->IsSection() && item->GetName() == first)
            next = static_cast<tGFSection*>(item);
    }
    // An empty component ends here with null, because AddSection refuses an empty name. For "a//b"
    // section a has been created by then and stays in the tree.
    if (next == nullptr)
        next = AddSection(first);
    QV_VALIDATE_TEXT(next != nullptr, "psec != (tGFSection*)0");
    if (next == nullptr)
        return nullptr;
    return next->GetOrCreateSection(rest);
}

tGFEntry* tGFSection::SetEntry(const std::string& path, const std::string& value, int32_t type)
{
    if (path.empty())
        return nullptr;
    // An existing entry changes in place, so its position and pointers to it stay good.
    if (tGFEntry* existing = FindEntry(path)) {
        existing->SetValue(value, type);
        return existing;
    }
    tGFSection* section = this;
    std::string rest = path;
    for (;;) {
        std::string tail;
        const std::string first = SplitFirst(rest, &tail);
        // The component with no separator after it is the entry's name; those before it are
        // sections, created where missing. "a/b/n" goes through a, then b inside it, and adds n to
        // b.
        if (rest.find_first_of("\\/") == std::string::npos) {
            tGFEntry* entry = section->AddEntry(first, value, type);
            QV_VALIDATE_TEXT(entry != nullptr, "pentry != (tGFEntry*)0");
            return entry;
        }
        section = section->GetOrCreateSection(first);
        if (section == nullptr)
            return nullptr;
        rest = tail;
    }
}

bool tGFSection::GetEntryValue(const std::string& path, std::string* value, int32_t* type)
{
    tGFEntry* entry = FindEntry(path);
    // When the entry is missing, neither value nor type is written, so a caller's defaults
    // survive.
    if (entry == nullptr)
        return false;
    const std::string& text = entry->GetValue(type);
    if (value != nullptr)
        *value = text;
    return true;
}

bool tGFSection::Remove(const std::string& path, bool section)
{
    tGFItem* item = FindItem(path, section);
    // An empty path finds this very section, which cannot unlink itself from a list its parent
    // holds.
    if (item == nullptr || item == this)
        return false;
    // A deeper path is handed to the item's own parent with the bare name, because only that
    // section's list holds the item.
    if (item->GetParent() != this)
        return item->GetParent() != nullptr && item->GetParent()->Remove(item->GetName(), section);
    tGFItem* previous = nullptr;
    for (tGFItem* p = fFirstChild; p != nullptr; previous = p, p = p->GetNext()) {
        if (p != item)
            continue;
        if (previous == nullptr)
            fFirstChild = p->GetNext();
        else
            previous->SetNext(p->GetNext());
        // Deleting a section takes its whole subtree with it, so pointers into it are invalid from
        // here on.
        delete p;
        return true;
    }
    QV_VALIDATE_TEXT(false, "the item is in its parent's list");
    return false;
}

void tGFSection::CopyContents(const tGFSection& other)
{
    if (this == &other)
        return;
    // Only the children are replaced; the section's own name, parent and place in the list stay as
    // they are.
    Clear();
    for (tGFItem* item = other.fFirstChild; item != nullptr; item = item->GetNext()) {
        if (item->IsSection()) {
            auto* copy = new tGFSection(item->GetName());
            Append(copy);
            copy->CopyContents(*static_cast<const tGFSection*>(item));
        } else {
            const auto* entry = static_cast<const tGFEntry*>(item);
            int32_t type = 0;
            const std::string& value = entry->GetValue(&type);
            // Append keeps the source's order, where AddEntry could move an entry ahead of
            // sections that came before it.
            Append(new tGFEntry(entry->GetName(), value, type));
        }
    }
}

tGFSection& tGFSection::operator=(const tGFSection& other)
{
    if (this == &other)
        return *this;
    CopyContents(other);
    if (GetParent() == nullptr || GetParent()->FindEntry(other.GetName()) == nullptr)
        SetName(other.GetName());
    return *this;
}

// path is both input and output: it arrives as the parent's path and leaves extended by this
// section's name, even when no header is returned, since the children build on it. It may be null
// only for the root, which returns before using it.
std::string tGFSection::GetText(std::string* path) const
{
    if (GetParent() == nullptr)
        return {};
    *path = path->empty() ? GetName() : *path + "/" + GetName();
    // A section holding nothing but sections needs no header: "[a/b]" creates a as well when read.
    // A section with no children at all does get one, or it would vanish from the text.
    if (fFirstChild != nullptr && FirstEntry() == nullptr)
        return {};
    return "[" + *path + "]\r\n";
}

std::size_t tGFSection::GetTextLength(std::string* path) const
{
    // Works on a copy, so the caller's path is not extended. The length comes from the same
    // GetText calls that Write sends, which keeps the two in step.
    std::string ownPath = path != nullptr ? *path : std::string();
    std::size_t length = GetText(&ownPath).size();
    for (tGFItem* item = fFirstChild; item != nullptr; item = item->GetNext())
        length += item->GetTextLength(&ownPath);
    return length;
}

void tGFSection::Write(std::ostream* output, const std::string& path) const
{
    if (output == nullptr)
        return;
    // Checked as a whole before the first character, so a refused tree writes nothing.
    std::string where;
    // The nested Write calls below check their subtrees again with the same paths, so after this
    // check they find nothing new to refuse.
    if (const char* problem = FindUnwritable(*this, path, &where))
        RefuseToWrite(where, problem);
    std::string ownPath = path;
    for (char c : GetText(&ownPath))
        output->put(c);
    // Entries first: a header is followed by its own entries only.
    for (tGFEntry* entry = FirstEntry(); entry != nullptr; entry = entry->NextEntry())
        entry->Write(output, ownPath);
    for (tGFSection* section = FirstSection(); section != nullptr; section = section->NextSection())
        section->Write(output, ownPath);
}

// ---------------------------------------------------------------------------------
// Reading

namespace {

void Report(tGFReadReport* report, uint32_t line, const char* reason, const std::string& text,
            const std::string& path = {})
{
    nLog::GeneralStream << nLog::Warning << "Settings file line " << line << ": " << reason << ": " << text
                        << nLog::EndMessage;
    // Without a report the problem goes to the log only.
    if (report != nullptr)
        report->push_back({line, reason, text, path});
}

// One line of an entry, applied to the current section (at sectionPath from the root).
void ReadEntryLine(tGFSection& section, const std::string& sectionPath, std::string line, uint32_t number,
                   tGFReadReport* report)
{
    const std::string original = line;
    // The cut comes before the search for '=', so a line such as "// a=1" turns blank and is
    // skipped without a report.
    const std::size_t comment = line.find("//");
    if (comment != std::string::npos)
        line.erase(comment);
    if (Trim(line).empty())
        return;
    // The first '=' divides the line, so "a=b=c" gives the name a and the value b=c.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        Report(report, number, "no '='", original);
        return;
    }
    if (equals == 0) {
        Report(report, number, "'=' at the start", original);
        return;
    }
    const std::string name = TrimEnd(line.substr(0, equals));
    const std::size_t lastSeparator = name.find_last_of("\\/");
    const std::string leaf = lastSeparator == std::string::npos ? name : name.substr(lastSeparator + 1);
    if (name.empty() || leaf.empty()) {
        Report(report, number, "empty name", original);
        return;
    }
    // The sections the name leads through, joined by "/". An empty component would add
    // a second entry of the name instead of finding the first.
    std::string sections;
    if (lastSeparator != std::string::npos) {
        // The last separator is kept in rest so that an empty component before it shows up: for
        // "a//n" the loop sees "a//", takes a, then finds the empty one in "/". Cut to "a/", it
        // would end after a and miss it.
        for (std::string rest = name.substr(0, lastSeparator + 1); !rest.empty();) {
            std::string tail;
            const std::string component = SplitFirst(rest, &tail);
            if (component.empty()) {
                Report(report, number, "a path with an empty component", original, Joined(sectionPath, name));
                return;
            }
            sections += sections.empty() ? component : "/" + component;
            rest = tail;
        }
    }
    std::string value = Trim(line.substr(equals + 1));
    // Integer is what remains when there is neither a quote nor a dot; the text is not checked for
    // digits, and an empty value lands here too.
    int32_t type = tGFEntry::kInteger;
    // Quotes are tested before the dot, so "1.5" in quotes stays a string. The closing quote may
    // be missing or of the other kind.
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        type = tGFEntry::kString;
        value.erase(0, 1);
        if (!value.empty() && (value.back() == '"' || value.back() == '\''))
            value.pop_back();
    } else if (value.find('.') != std::string::npos) {
        type = tGFEntry::kReal;
    }
    // What the writer could not write back is refused here, so a tree read is a tree
    // that writes.
    const std::string entrySection = sections.empty() ? sectionPath : Joined(sectionPath, sections);
    const std::string path = Joined(entrySection, leaf);
    // A line may grow when written back: one of 8191 characters without its closing quote would be
    // written with 8192, so it is refused here.
    if (const char* problem = EntryProblem(tGFEntry(leaf, value, type))) {
        Report(report, number, problem, original, path);
        return;
    }
    if (const char* problem = SectionPathProblem(entrySection)) {
        Report(report, number, problem, original, path);
        return;
    }
    // A repeated name overwrites the value set before, so the last line wins.
    if (section.SetEntry(name, value, type) == nullptr)
        Report(report, number, "bad path", original);
}

}  // namespace

// Adds to what the section already holds: entries in the text replace those of the same path and
// others stay. Lines before the first header belong to this section itself. A bad line is reported
// and skipped, and reading goes on.
void tGFSection::Read(std::istream* input, tGFReadReport* report)
{
    if (input == nullptr)
        return;
    tGFSection discard;  // receives the lines under a header that names no section
    tGFSection* current = this;
    std::string currentPath;
    uint32_t number = 1;
    int previous = 0;
    auto countBreak = [&](int c) {
        // Counts "\r\n" as one break, because the line feed directly after a carriage return is
        // passed over; "\r\r\n" counts as two.
        if (c == '\r' || (c == '\n' && previous != '\r'))
            ++number;
        previous = c;
    };
    bool ended = false;
    while (!ended) {
        // Line feeds and carriage returns between lines.
        int c = input->get();
        while (c == '\r' || c == '\n') {
            countBreak(c);
            c = input->get();
        }
        if (c == std::char_traits<char>::eof() || c == 0)
            break;
        std::string line;
        bool tooLong = false;
        while (c != std::char_traits<char>::eof() && c != 0 && c != '\r') {
            previous = c;
            // Characters beyond the limit are still consumed, so the next line starts in the right
            // place. The kept part is then handled like an ordinary line.
            if (line.size() < kMaxLineLength)
                line += static_cast<char>(c);
            else
                tooLong = true;
            c = input->get();
        }
        // Taken before the closing break is counted, so reports name this line and not the next.
        const uint32_t lineNumber = number;
        if (c == '\r')
            countBreak(c);
        else
            ended = true;  // the end of the file or a NUL
        if (tooLong)
            Report(report, lineNumber, "line longer than 8191 characters, cut", line.substr(0, 40) + "...");
        // front() is valid: a line is only started with a character that is no break, NUL or end
        // of input, so it holds at least one.
        if (line.front() == '[') {
            std::string path = line.substr(1);
            if (!path.empty() && path.back() == ']')
                path.pop_back();
            tGFSection* section = nullptr;
            bool emptyComponent = false;
            std::string normal;  // the components joined by "/"
            for (std::string rest = path; !rest.empty();) {
                std::string tail;
                const std::string component = SplitFirst(rest, &tail);
                emptyComponent = emptyComponent || component.empty();
                normal += normal.empty() ? component : "/" + component;
                rest = tail;
            }
            // Tested before anything is created, so "[a//b]" leaves no section a behind. "[a/]"
            // has no empty component by this count and means a.
            const char* problem = emptyComponent ? "bad section path" : SectionPathProblem(normal);
            // "[]" has an empty path, for which GetOrCreateSection returns this section, so the
            // lines after it go to the top again.
            if (problem == nullptr)
                section = GetOrCreateSection(path);
            if (section == nullptr) {
                Report(report, lineNumber, problem != nullptr ? problem : "bad section path", line, path);
                // Lines under a bad header are still parsed, and reported if faulty, but what they
                // set is dropped here at the next bad header or when Read returns.
                discard.Clear();
                current = &discard;
                currentPath.clear();
            } else {
                current = section;
                currentPath = normal;
            }
            continue;
        }
        ReadEntryLine(*current, currentPath, line, lineNumber, report);
    }
}
