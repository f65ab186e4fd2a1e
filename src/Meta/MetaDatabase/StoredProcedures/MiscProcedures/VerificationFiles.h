#pragma once
// The rules that fill a checksum list from files, shared by the client's list and the
// security server's reference so that both sides key and value their files alike.
//
// A file's key is its name (after the last '/' or '\') with ASCII letters lowered, its
// value the CRC-32/MPEG-2 of its bytes (start 0xFFFFFFFF), 0 when it is not read whole.
// A folder's matches: the folder is resolved case-blind through the file layer, and its
// entries whose names the pattern takes case-blind ("*" and "*.*" every name, "*.ext"
// every name ending so, any other text that one name) and that are regular files of at
// least one byte are added in byte-wise name order; a later file of the same key
// replaces the earlier one. A folder that does not list adds nothing.
//
// The client's list for the program file P (the running executable), D its folder:
// P itself (not filtered by size), then the matches of "*.scr" in D/Assets/Scripts and
// of "ftrlist.txt" and "shiplist.txt" in D/Assets/specs.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/Verification.h"

#include <string>

namespace nVerification {

constexpr const char* kScriptsFolder = "Assets/Scripts";
constexpr const char* kScriptsPattern = "*.scr";
constexpr const char* kSpecsFolder = "Assets/specs";
constexpr const char* kFighterList = "ftrlist.txt";
constexpr const char* kShipList = "shiplist.txt";

// The key of a path: its name with ASCII letters lowered.
std::string KeyOf(const std::string& path);
// Whether the pattern takes the name, case-blind.
bool PatternTakes(const std::string& pattern, const std::string& name);

// Adds the file under its key, whatever its size.
void AddFile(tVerification& list, const std::string& path);
void AddMatches(tVerification& list, const std::string& folder, const std::string& pattern);
tVerification ClientFileList(const std::string& programPath);

}  // namespace nVerification
