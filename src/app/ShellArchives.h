#pragma once
// The shell's process-wide zip archives: the fonts archive that the UI framework's text
// code reads its glyph fonts through, and the archive of the interface bitmaps that
// tTexBmpZip images are loaded from. Both are held by global pointers that delete them
// at exit; the 3D application's shutdown closes them first. Main thread only.
#include "Vantor/Base/File/BasicFile.h"

class tZipArchive;

// "assets/fonts/fonts.txt", the framework's font list.
const char* GetFontListPath();
// A new file reading from the fonts archive, "assets/fonts.zip" being opened first when
// it is not open; null when none can be made. The caller owns the file.
tBasicFile* GetFontsArchiveFile();
// The fonts archive and the interface bitmap archive (made on first use).
tZipArchive* GetFontsArchive();
tZipArchive* GetInterfaceBitmapArchive();
void CloseArchive(tZipArchive* archive);

// The framework's font source becomes the two functions above.
void UseShellFontSource();
// The shutdown's step: both archives closed.
void CloseShellArchives();

// The start's look at the data tree under the file root: its "assets" folder and the
// fonts archive in it. False, with the cause noted for the start's report, when one is
// missing.
bool FindShellData();
