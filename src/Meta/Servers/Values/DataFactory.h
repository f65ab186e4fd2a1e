#pragma once
// The campaign map file reader. A map file is a .gf settings text with the top-level
// sections "Version", "Classes", "Declare" and "Objects"; in the text form "Objects"
// is written out, in the binary form the text ends at a zero byte and the values of
// the declarations lie packed in a data block at byte D of the file (Version's
// "Data/Offsets/Data"), their strings zero-terminated in a text block at D + T
// ("Data/Offsets/Text"). Stored widths ("Data/Sizes/int", "float", "string",
// "index") are 1 to 4 bytes, little-endian and zero-extended; a missing width stores
// nothing and reads 0. The data block holds, per declaration depth-first: a list's
// count (int width) and its elements, a class value's members in class order.
//
// Either form reads into one tree of the same shape: after a binary read "Version"
// is rewritten to the text form, so Write gives a text map that reads back alike.
// Floats enter the tree with six decimals, independent of the locale.
//
// A binary file the reader cannot trust throws nException::tInitFailed naming the
// fault: a missing or zero D or T, a width outside 0 to 4, blocks beyond the file, a
// data block that ends before its values, a list count above the bytes left, a
// string offset outside the text block, a string over 8191 bytes or holding what the
// text form cannot hold, a float that is no number, a class containing itself or
// nested too deep, a file or tree above the size limit. Nothing is read past the
// file and nothing allocated beyond the limit.
#include "common/DataStore/GenericFile.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class tDataFactory : public tGFSection {
public:
    static constexpr uint64_t kDefaultSizeLimit = 64ull << 20;
    static constexpr uint32_t kMaxStringLength = 8191;
    static constexpr uint32_t kMaxClassDepth = 64;
    static constexpr int32_t kText = 0;
    static constexpr int32_t kBinary = 1;
    enum eSizeType : int32_t { kInt = 0, kFloat = 1, kString = 2, kIndex = 3 };

    // An empty tree; sizeLimit bounds the file and the tree Read builds.
    explicit tDataFactory(uint64_t sizeLimit = kDefaultSizeLimit);
    // Reads the stream at once; throws tInitFailed for a refused file.
    explicit tDataFactory(std::istream* input, uint64_t sizeLimit = kDefaultSizeLimit);
    ~tDataFactory() override;

    // Replaces the tree with the stream's map; nothing for a null stream.
    void Read(std::istream* input, tGFReadReport* report = nullptr) override;
    // The tree as settings text (nothing for a null stream).
    void Write(std::ostream* output, const std::string& path) const override;

    tGFSection* GetVersion() const { return fVersion; }
    tGFSection* GetClasses() const { return fClasses; }
    tGFSection* GetDeclare() const { return fDeclare; }
    tGFSection* GetObjects() const { return fObjects; }
    int32_t GetBinaryDataOffset() const { return fBinaryDataOffset; }
    int32_t GetTextDataOffset() const { return fTextDataOffset; }
    // The stored width of a value kind; 0 until read.
    int32_t GetSize(eSizeType kind) const { return fSizes[kind]; }

    // The object of that name in "Objects", or null.
    tGFSection* FindObject(const std::string& name) const;
    // Rewrites "Version" for the kind (kText or kBinary, with placeholder offsets and
    // widths 4); false without a "Version" section.
    bool SetDataType(int32_t kind);
    // 1 for "binary", 0 for anything else.
    static int32_t DataTypeIndex(const std::string& name);
    // 0 to 3 for "int", "float", "string", "index"; -1 for anything else.
    static int32_t SizeTypeIndex(const std::string& name);

    // The direct sub-section of "Classes" of that name, or null.
    tGFSection* FindClass(const std::string& name) const;
    // The class a declaration's "type" names (when it is a class), its type text to
    // type when given.
    tGFSection* GetClassOfDeclaration(const tGFSection* declaration, std::string* type = nullptr) const;
    tGFSection* FindDeclarationOfType(const std::string& type) const;
    // From section on (itself included), the first sibling section of that "type".
    static tGFSection* FindNextOfType(tGFSection* section, const std::string& type);
    tGFSection* FindObjectOfType(const std::string& name, const std::string& type) const;
    tGFSection* FirstObject() const;

    // Takes up the four top-level sections again after the tree was changed by hand.
    void FindTopSections();

    // The direct sub-section of that name (no path lookup), or null.
    static tGFSection* ChildSection(const tGFSection* parent, const std::string& name);
    // A section's entry text at name, empty when missing.
    static std::string EntryText(tGFSection* section, const std::string& name);

private:
    struct tBlockReader;

    void ReadBinary(const std::string& bytes, std::size_t headerEnd);

    uint64_t fSizeLimit;
    int32_t fBinaryDataOffset = 0;
    int32_t fTextDataOffset = 0;
    tGFSection* fVersion = nullptr;
    tGFSection* fClasses = nullptr;
    tGFSection* fDeclare = nullptr;
    tGFSection* fObjects = nullptr;
    int32_t fSizes[4] = {0, 0, 0, 0};
};
