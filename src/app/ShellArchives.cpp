/*
 * Registers the shell's functions as the framework's font source, so a request for a font file
 * arrives at GetFontsArchiveFile, which opens the zip on demand. Closing is therefore not final:
 * the next font file opens the archive again. FindShellData only looks at the disk and leaves both
 * archives as they are.
 */
#include "app/ShellArchives.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/ZipArchive.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "common/DataStore/CleanupGlobalPointer.h"
#include "platform/FileAccess.h"
#include "platform/FileNames.h"
#include "platform/StartFailure.h"

#include <new>
#include <string>

namespace {

// constinit sets the pointer up before any dynamic initialisation runs, so the cleanup object
// below refers to a ready one.
constinit tGlobalPointer<tZipArchive> gFontsArchive;
tCleanupGlobalPointer<tZipArchive> gFontsArchiveCleanup(gFontsArchive);
constinit tGlobalPointer<tZipArchive> gBitmapArchive;
tCleanupGlobalPointer<tZipArchive> gBitmapArchiveCleanup(gBitmapArchive);

void CloseFonts()
{
    CloseArchive(GetFontsArchive());
}

}  // namespace

const char* GetFontListPath()
{
    return "assets/fonts/fonts.txt";
}

tBasicFile* GetFontsArchiveFile()
{
    tZipArchive* archive = GetFontsArchive();
    if (archive->mGetState() != tZipArchive::kOpen)
        archive->mOpen("assets/fonts.zip");
    return new (std::nothrow) tBasicFileZipNamespace::tBasicFileZip(archive);
}

tZipArchive* GetFontsArchive()
{
    return gFontsArchive.Get();
}

tZipArchive* GetInterfaceBitmapArchive()
{
    return gBitmapArchive.Get();
}

void CloseArchive(tZipArchive* archive)
{
    if (archive)
        archive->mClose();
}

void UseShellFontSource()
{
    tFontSource source;
    source.fListPath = GetFontListPath;
    source.fNewArchiveFile = GetFontsArchiveFile;
    source.fCloseArchive = CloseFonts;
    SetFontSource(source);
}

void CloseShellArchives()
{
    CloseArchive(GetFontsArchive());
    CloseArchive(GetInterfaceBitmapArchive());
}

bool FindShellData()
{
    const std::string& root = GetCRTFileRoot();
    // Lookups and noted causes share this text, so an empty root is reported as "/".
    const std::string shown = root.empty() ? "/" : root;
    // The folder is tested first, so a missing tree is not reported as a missing fonts archive.
    if (!nPlatform::IsFolder(nPlatform::ResolveFileName("assets", shown))) {
        nPlatform::NoteStartFailure("data tree not found: no assets folder in " + shown);
        return false;
    }
    const std::string fonts = nPlatform::ResolveFileName("assets/fonts.zip", shown);
    // A folder named fonts.zip counts as missing too.
    if (!nPlatform::NameExists(fonts) || nPlatform::IsFolder(fonts)) {
        nPlatform::NoteStartFailure("fonts archive not found: " + fonts);
        return false;
    }
    return true;
}
