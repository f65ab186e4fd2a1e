#pragma once
// Whole text files read as lines, and lines joined into a text (which ReplaceFile.h
// writes as a whole).
#include <string>
#include <string_view>
#include <vector>

namespace nPlatform {

// What ReadLines does with a carriage return that ends a line.
enum class tCarriageReturn { kDrop, kKeep };

// The lines of the file, split at line feeds (which are dropped); a last line without
// a line feed counts. Empty when the file cannot be read.
std::vector<std::string> ReadLines(const std::string& path, tCarriageReturn carriageReturn = tCarriageReturn::kDrop);

// Every line followed by ending.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view ending);

}  // namespace nPlatform
