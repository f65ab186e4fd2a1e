#pragma once
// The .gf settings tree: sections (bracketed slash paths in the file) holding typed
// entries (name = value) and sub-sections. Everything is addressed by slash paths
// such as "ServerSetup/Settings/BlockSize"; names are exact and case-sensitive.
//
// File text is Windows-1252 and kept byte for byte. Lines end at a carriage return;
// "//" starts a comment; a value in quotes (" or ') is a string, one with a '.' is
// real, any other an integer. Bad lines are reported and skipped, never fatal; so is a
// line the writer could not write back as it was read (an entry path with an empty
// component, an entry name starting with '[' or a line feed, a line or section path
// over the length limit once written), so a tree read is a tree that writes. The
// writer refuses, before writing anything, a tree that would read back otherwise: two
// entries or two sections of one name in a section among them.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class tGFSection;

// One line that the reader skipped, and why.
struct tGFReadProblem {
    uint32_t fLine = 0;
    std::string fReason;
    std::string fText;
    // The path from the root of the entry or section the line names, when it has one.
    std::string fPath;
};
using tGFReadReport = std::vector<tGFReadProblem>;

class tGFItem {
public:
    explicit tGFItem(std::string name = {});
    virtual ~tGFItem();

    // The item at the path, looked up by kind (a section when section is true).
    virtual tGFItem* FindItem(const std::string& path, bool section);
    // The length of what Write produces.
    virtual std::size_t GetTextLength(std::string* path) const = 0;
    // An entry's line, or a section's header (extending the path to its own).
    virtual std::string GetText(std::string* path) const = 0;
    // Parses a stream; problems go to the log and, when given, to the report.
    virtual void Read(std::istream* input, tGFReadReport* report = nullptr) = 0;
    virtual void Write(std::ostream* output, const std::string& path) const = 0;
    virtual bool IsSection() const = 0;

    // The first later sibling of that kind, or null.
    tGFItem* NextSibling(bool section) const;
    tGFItem* GetNext() const { return fNext; }
    tGFSection* NextSection() const;
    class tGFEntry* NextEntry() const;

    void SetName(const std::string& name) { fName = name; }
    const std::string& GetName() const { return fName; }
    void SetParent(tGFSection* parent) { fParent = parent; }
    tGFSection* GetParent() const { return fParent; }
    void SetNext(tGFItem* next) { fNext = next; }

    tGFItem(const tGFItem&) = delete;
    tGFItem& operator=(const tGFItem&) = delete;

private:
    std::string fName;
    tGFSection* fParent = nullptr;
    tGFItem* fNext = nullptr;
};

class tGFEntry : public tGFItem {
public:
    static constexpr int32_t kInteger = 0;
    static constexpr int32_t kReal = 1;
    static constexpr int32_t kString = 2;

    // "int", "float", "string"; any other name is a string.
    static int32_t TypeFromName(const std::string& name);

    tGFEntry(const std::string& name, const std::string& value, int32_t type);

    tGFItem* FindItem(const std::string& path, bool section) override;
    std::size_t GetTextLength(std::string* path) const override;
    std::string GetText(std::string* path) const override;
    // Not supported: an entry is read as part of its section.
    void Read(std::istream* input, tGFReadReport* report = nullptr) override;
    void Write(std::ostream* output, const std::string& path) const override;
    bool IsSection() const override { return false; }
    virtual int32_t GetType() const { return fType; }

    void Set(const std::string& name, const std::string& value, int32_t type);
    void SetValue(const std::string& value, int32_t type);
    const std::string& GetValue(int32_t* type = nullptr) const;

    // Takes value and type, and the name unless the parent already holds an entry
    // of that name.
    tGFEntry& operator=(const tGFEntry& other);

private:
    int32_t fType;
    std::string fValue;
};

class tGFSection : public tGFItem {
public:
    static constexpr std::size_t kMaxLineLength = 8191;

    tGFSection() = default;
    explicit tGFSection(const std::string& name);
    ~tGFSection() override;

    tGFItem* FindItem(const std::string& path, bool section) override;
    std::size_t GetTextLength(std::string* path) const override;
    std::string GetText(std::string* path) const override;
    // Parses the stream into this section as the root. A null stream does nothing.
    void Read(std::istream* input, tGFReadReport* report = nullptr) override;
    // The header, then the entries, then the sub-sections.
    void Write(std::ostream* output, const std::string& path) const override;
    bool IsSection() const override { return true; }

    virtual void Clear();
    virtual tGFItem* FirstChild(bool section) const;
    virtual tGFItem* GetFirstChild() const { return fFirstChild; }
    virtual tGFEntry* FirstEntry() const;
    virtual tGFSection* FirstSection() const;
    virtual uint32_t EntryCount() const;
    virtual uint32_t SectionCount() const;
    virtual bool Remove(const std::string& path, bool section);
    virtual bool RemoveEntry(const std::string& path) { return Remove(path, false); }
    virtual bool RemoveSection(const std::string& path) { return Remove(path, true); }

    // Finds or creates every section on the path; null for a path with an empty
    // component.
    tGFSection* GetOrCreateSection(const std::string& path);
    // Replaces the entry at the path or creates it (and its sections); null for an
    // empty path or name.
    tGFEntry* SetEntry(const std::string& path, const std::string& value, int32_t type);
    bool GetEntryValue(const std::string& path, std::string* value = nullptr, int32_t* type = nullptr);
    tGFEntry* FindEntry(const std::string& path);
    tGFSection* FindSection(const std::string& path);
    // Null for an empty name.
    tGFSection* AddSection(const std::string& name);
    tGFEntry* AddEntry(const std::string& name, const std::string& value, int32_t type);

    // Replaces the children with copies of the other's, keeping this section's name.
    void CopyContents(const tGFSection& other);
    // CopyContents, then takes the other's name unless the parent already holds an
    // entry of that name.
    tGFSection& operator=(const tGFSection& other);

private:
    void Append(tGFItem* item);

    tGFItem* fFirstChild = nullptr;
};
