#pragma once
// The script assembler: mnemonics with labels, variables and named entries to byte code
// with big-endian operands, in the entry-table form of casts of version 153 (highest
// event E, named-entry count, E + 1 offsets) or of version 152 and earlier (nine
// offsets). The cast compiler and the tests write scripts with it.
//
// Source, one statement a line; ';' starts a comment outside quotes:
//   .version 152           entry-table form and inline names (default 153), first
//   .highest 12            the highest event E (default: the highest event given, and
//                          at least 9 when there are named entries)
//   .event 2 pressed       event 2 runs from the label
//   .entry "Show" show     the named entry runs from the label
//   .var count int         variable 1, 2 ... in order (int or string)
//   .byte 8, 0x1F          raw bytes
//   loop: push 10          a label, optionally followed by a statement
// Operands are numbers (decimal or 0x hex, may be negative), labels, variable names or
// numbers, and quoted texts with \" \\ \n \t escapes. The mnemonics are listed in
// Assembler.cpp's table ("op N" emits the byte N).
//
// A malformed line (unknown mnemonic or directive, undefined label, operand missing or
// out of range) is rejected with its line number and no code is produced.
#include "Vantor/UI/Script/ScriptCode.h"

#include <cstdint>
#include <string>

struct tScriptAsmError {
    int32_t fLine = 0;
    std::string fMessage;
};

class tScriptAssembler {
public:
    // On success fills out and returns true; on failure out is left as it was.
    static bool mAssemble(const std::string& source, tScriptCode& out, tScriptAsmError& error);
};
