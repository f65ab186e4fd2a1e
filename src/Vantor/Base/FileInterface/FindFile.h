#pragma once
// FindFileInFolder: a file named relative to a folder ('/' or '\' between folder names,
// each name matched case-insensitively), looked for in that folder and then along the
// search folders of tFile. Empty names between separators are skipped; no name is
// interpreted beyond that (callers that take names from outside refuse ".." and
// absolute names themselves).
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/String/String.h"

// out becomes the first existing file, or an invalid path when there is none.
void FindFileInFolder(const tDir& folder, const tString& relativeName, tPath& out);
