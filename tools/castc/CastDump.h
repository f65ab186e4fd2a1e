#pragma once
// castc --dump: a cast (".x5") or an index (".qdx", whose casts' data is read from the
// ".x5" files beside it) printed as scene text, read through the game's own asset
// readers. Every field is written out (member references as cast-relative ids, item
// data as hex bytes, sequences by their frames, scripts in the assembler's form when
// that assembles back to the same code, else as raw code lines), so that compiling the
// dump of a compiled cast gives the same bytes. Throws tToolError for a file that is
// not a cast; a record of a kind without class ends its cast with a comment.
#include "Vantor/UI/Script/ScriptCode.h"

#include <ostream>
#include <string>
#include <vector>

namespace nCastc {

void DumpCastFile(const std::string& path, std::ostream& out);

// The lines inside "script" ... "endscript" for the code, or none when the assembler
// cannot say it exactly.
std::vector<std::string> AssemblerLines(const tScriptCode& script, bool oldForm);

}  // namespace nCastc
