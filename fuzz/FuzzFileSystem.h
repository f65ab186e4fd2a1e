#pragma once
// The engine's file system for the targets that read through it: the cookie and
// file-system parts started once per process together with the debug part (through
// nFuzz::StartDebugPart, so a target that wants both uses the file system first), the
// program folder inside the process's temporary folder (named by the saved command
// line), the file search paths built.
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/Base/String/String.h"

#include <string>

namespace nFuzz {

// Started on first use; lives until exit.
twFileSystemPart& FileSystem();
// The session every tFile resolves paths through.
const tSession& SharedSession();
// The program folder (holds the files that tFile finds by name).
std::string ProgramFolder();
// The engine text of a native path text.
tString Engine(const std::string& text);
// The full text of a handle, "(invalid)" for an invalid one.
std::string Text(const tPath& path);
std::string Text(const tDir& dir);

}  // namespace nFuzz
