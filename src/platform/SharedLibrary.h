#pragma once
// Shared objects loaded at run time (plug-ins). Only absolute paths are opened, so that
// no search of the loader's folders or of the current folder ever picks a library:
// loading one runs its code. Symbols are bound at opening (a library with an
// unresolved symbol fails to open) and kept local to the library. A cut copy of a
// library (its segments reaching past the file's end) is refused before the loader maps
// it, since touching such a mapping would end the process. Failures are
// reported by result (null or false) and leave a text that SharedLibraryErrorText
// gives, per thread.
#include <string>

namespace nPlatform {

struct tSharedLibraryImpl;
using tSharedLibrary = tSharedLibraryImpl*;

// The library at path (which must start with '/'); null on failure. Each successful
// opening must be matched by one CloseSharedLibrary.
tSharedLibrary OpenSharedLibrary(const std::string& path);

// The address of the exported name; null when the library has none.
void* FindSharedSymbol(tSharedLibrary library, const char* name);

// Drops one opening; the handle is invalid afterwards. False for null or a failure.
bool CloseSharedLibrary(tSharedLibrary library);

std::string SharedLibraryErrorText();

}  // namespace nPlatform
