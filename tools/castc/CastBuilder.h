#pragma once
// Turns the records read from scene text into a cast: each record's asset (or raw bytes
// for a kind without class) with its attributes, its item data and its script, added to
// a cast writer in the order written. Member references are names of records in the
// same cast or cast-relative ids; objects placed with `at` or `rect` become cells of
// their scene. Throws tToolError naming the file and line of the first fault.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "tools/castc/SceneText.h"

#include <string>
#include <vector>

namespace nCastc {

void BuildCast(const std::vector<tRecordText>& records, tCastWriter& writer);

// A byte string as a tString (each byte one character) and back.
tString Bytes(const std::string& text);
std::string Narrow(const tString& text);

}  // namespace nCastc
