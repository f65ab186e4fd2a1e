#pragma once
// The program folder and the current folder are separate ideas.
#include <string>

namespace nPlatform {

// The running executable's path (from /proc/self/exe); empty when it cannot be read.
std::string ProgramPath();

// Folder that holds the running executable, no trailing '/'.
std::string ProgramFolder();

// The process's current working folder, no trailing '/' (except for "/").
std::string CurrentFolder();

// The folder part of a '/'-separated path: "/" for a name in the root, "." for a bare
// name; no trailing '/'.
std::string FolderOf(const std::string& path);

}  // namespace nPlatform
