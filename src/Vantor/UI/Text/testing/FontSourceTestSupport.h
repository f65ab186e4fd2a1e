#pragma once
// Test support: the font source of the framework's own tests, in place of the
// application's. It serves the list "assets/fonts/fonts.txt" and files over the archive
// "assets/fonts.zip" of the C runtime file root, the archive opened when it is not.
#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/ZipArchive.h"
#include "Vantor/UI/Text/FontFiles.h"

#include <new>

namespace nFontTest {

inline tZipArchive& TestFontsArchive()
{
    static tZipArchive archive;
    return archive;
}

inline void UseTestFontSource()
{
    tFontSource source;
    source.fListPath = [] { return "assets/fonts/fonts.txt"; };
    source.fNewArchiveFile = []() -> tBasicFile* {
        tZipArchive& archive = TestFontsArchive();
        if (archive.mGetState() != tZipArchive::kOpen)
            archive.mOpen("assets/fonts.zip");
        return new (std::nothrow) tBasicFileZipNamespace::tBasicFileZip(&archive);
    };
    source.fCloseArchive = [] { TestFontsArchive().mClose(); };
    SetFontSource(source);
}

}  // namespace nFontTest
