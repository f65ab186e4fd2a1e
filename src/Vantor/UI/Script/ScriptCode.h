#pragma once
// The script record a group, control or sequence carries: its variables (numbered from 1
// by the byte code), its named entries, a word the machine does not use, and the byte
// code itself (a tString of 8-bit characters).
//
// Stored form (little-endian; a string is a 32-bit length and its bytes): variable count,
// each variable's name and type; the word; the code; then, only when the code's header
// announces named entries (at least 4 bytes, word 0 at least 9, word 1 at least 1, both
// big-endian), the entry count and each entry's name and 32-bit offset.
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <map>
#include <vector>

class tStream;
struct tScriptVariable;

struct tScriptVarRef {
    static constexpr int32_t kString = 7;
    static constexpr int32_t kInteger = 1;

    tString fName;
    int32_t fType = kInteger;
    // Resolved on first use; valid while fGeneration matches the variable table's.
    tScriptVariable* fVariable = nullptr;
    uint32_t fGeneration = 0;
};

struct tScriptCode {
    std::vector<tScriptVarRef> fVariables;
    std::map<tString, int32_t> fEntryNames;
    uint32_t fWord = 0;
    tString fCode;

    // Whether the code's header announces a named-entry table.
    bool mHasNamedEntries() const;
    // The code as bytes (the low byte of each character).
    std::vector<uint8_t> mCodeBytes() const;
    void mSetCode(const std::vector<uint8_t>& bytes);

    tStream& mRead(tStream& stream);
    tStream& mWrite(tStream& stream) const;
};
