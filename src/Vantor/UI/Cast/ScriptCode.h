#pragma once
// The script record of a group, control or sequence: its variables (name and type, 7 a
// string, anything else an integer), a carried word, the byte code (one character per
// byte) and the named entries (name to code offset).
//
// Stored form (little-endian u32s, strings as u32 length and bytes): variable count,
// each name and type; the word; the code; then, only when the code announces named
// entries (at least 4 bytes, its first big-endian u16 at least 9 and its second at
// least 1), the entry count and each name and offset.
#include <cstdint>
#include <map>
#include <vector>

#include "Vantor/Base/String/String.h"

class tStream;

struct tScriptVarRef {
    tString fName;
    uint32_t fType = 0;
    void* fResolved = nullptr;  // the machine's variable, found at first use; not stored
};

class tScriptCode {
public:
    bool mHasNamedEntries() const;

    tStream& mWrite(tStream& stream) const;
    // Replaces everything the record holds.
    tStream& mRead(tStream& stream);

    std::vector<tScriptVarRef> fVariables;
    std::map<tString, uint32_t> fEntryNames;
    uint32_t fWord = 0;
    tString fCode;
};
