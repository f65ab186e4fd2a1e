#pragma once
// From absolute path texts to handles. Texts may use '\' or '/'. A drive-letter text
// ("C:\games\x", any letter) names the same path on the root volume ("/games/x"), as
// does a text that starts with one '/'. A share root ("\\server\share\") has no volume
// here and fails like a volume whose label cannot be read.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/String/String.h"

// The volume the text starts on; the text keeps what follows the root. Throws "Whoa!
// Unknown volume descriptor just got thrown at me!" (two spaces) for a relative text,
// "Windows hates us.  We cannot win." when the volume cannot be queried.
tVolume WinParseVolume(const tSession& session, tString& text);

// The deepest existing folder along the text; the text keeps the rest.
tDir WinParseDir(const tSession& session, tString& text);

// The file the text names: inside the deepest existing folder, named by the rest of the
// text (so a missing folder on the way becomes part of the name and the full path still
// equals the text). The file need not exist. An empty name anywhere throws "You cannot
// get a named object without giving a valid name!" before anything is registered.
tPath WinParsePath(const tSession& session, const tString& text);
