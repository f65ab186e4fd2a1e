#pragma once
// The program folder and the current folder are separate ideas.
#include <string>

namespace nPlatform {

// Folder that holds the running executable (from /proc/self/exe), no trailing '/'.
std::string ProgramFolder();

// The process's current working folder, no trailing '/' (except for "/").
std::string CurrentFolder();

// The folder part of a '/'-separated path: "/" for a name in the root, "." for a bare
// name; no trailing '/'.
std::string FolderOf(const std::string& path);

}  // namespace nPlatform
