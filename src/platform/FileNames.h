#pragma once
// Data paths arrive in Windows form. Resolution accepts '\' and '/', and matches each
// path component case-insensitively against the real folder when the exact name is
// missing ("Sounds\Beep.WAV" finds "sounds/beep.wav").
#include <string>
#include <string_view>

namespace nPlatform {

// Turns every '\' into '/'.
std::string ToSlashes(std::string_view name);

// Resolves name (relative names against base, or the current folder when base is
// empty). Components that exist are replaced by their real spelling; the first
// missing component and everything after it are kept as given. "." and ".." are
// applied lexically, a trailing '/' is dropped. A relative name with an empty base
// stays relative ("" becomes "."); with a base the result starts with the base.
// Never fails.
std::string ResolveFileName(std::string_view name, std::string_view base = {});

}  // namespace nPlatform
