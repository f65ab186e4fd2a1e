#pragma once
// Starting another program that runs on its own: an argument vector, no shell, the
// program found on PATH when its name has no '/'. Nothing waits for it; the exit is
// collected so that it does not linger. Results, never exceptions; what went wrong
// stays for this thread in ProcessSpawnErrorText.
#include <string>
#include <vector>

namespace nPlatform {

// Starts program with args (after the program name); false when it could not be started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args);

// Starts program with args (searched on PATH as SpawnDetached) and waits for it to
// end; false when it could not be started. exitCode is its exit status, -1 when it
// did not exit normally.
bool SpawnAndWait(const std::string& program, const std::vector<std::string>& args, int& exitCode);

// The start both use: program searched on PATH when searchPath and its name has no '/';
// 0 or the error number of the failed start.
int StartReaped(const std::string& program, const std::vector<std::string>& args, bool searchPath);

// Whether url may be handed to a browser: "http://" or "https://" (ASCII case ignored)
// followed by at least one character, no control character, blank or DEL anywhere.
bool IsOpenableUrl(const std::string& url);

// Starts browser (a program name or path) with the url as its one argument; refuses a
// url that IsOpenableUrl rejects, and an empty browser, without starting anything.
bool OpenUrl(const std::string& browser, const std::string& url);

std::string ProcessSpawnErrorText();

}  // namespace nPlatform
