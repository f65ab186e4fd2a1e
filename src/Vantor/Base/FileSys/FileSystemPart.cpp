/*
 * Answers a session's requests for volumes, directories and paths on a file system with a single
 * root, "/". Path and directory requests are first turned into text, from the command line, the
 * current folder, a dialog or another handle, and then parsed for the given session, which yields
 * the new handle. Volume requests go through a list that holds at most that one root. Going from a
 * handle back to text needs the cookie part to be started.
 */
#include "Vantor/Base/FileSys/FileSystemPart.h"

#include "Vantor/Base/FileSys/CommandLine.h"
#include "Vantor/Base/FileSys/Dir.h"
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FileDialogs.h"
#include "Vantor/Base/FileSys/IterParents.h"
#include "Vantor/Base/FileSys/NativeText.h"
#include "Vantor/Base/FileSys/Path.h"
#include "Vantor/Base/FileSys/Volume.h"
#include "Vantor/Base/FileSys/WinParse.h"
#include "platform/FileAccess.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"

#include <string>

tPart* tgFileSystemPart::fInstance = nullptr;

tgFileSystemPart* tgFileSystemPart::Instance()
{
    return mFindKind<tgFileSystemPart>(fInstance);
}

namespace {

const char* const kRoot = "/";

// "C:" and "c:\" pass; "C:x", "1:" and "C:\a" do not. The length is tested first, so index 1
// exists when it is read.
bool IsDriveRoot(const std::string& text)
{
    if (text.size() < 2 || text.size() > 3 || text[1] != ':')
        return false;
    char c = text[0];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return letter && (text.size() == 2 || text[2] == '\\' || text[2] == '/');
}

// Absolute: starts with a separator, or has a drive colon or a backslash second.
bool IsAbsolute(const std::string& text)
{
    // The length test guards index 1, so "a" is simply relative. "C:x" counts as absolute because
    // only the colon is looked at.
    return !text.empty() &&
           (text[0] == '/' || text[0] == '\\' || (text.size() > 1 && (text[1] == ':' || text[1] == '\\')));
}

// Back to the folder of the program that the command line names (none: stays).
void RestoreProgramFolder()
{
    const std::string program = nPlatform::ToSlashes(nCommandLine::ProgramToken(nCommandLine::Saved()));
    // The result is not used: on failure the current folder stays where the dialog left it.
    nPlatform::ChangeFolder(nPlatform::FolderOf(program));
}

}  // namespace

tVolIterator twFileSystemPart::mGetVolumeIterator(tSession session)
{
    tVolIterParent list;
    list.mSetSession(session);
    tVolIterator it = tFSCookiePart::Cookies().mAddVolIterator(list);
    nPlatform::tVolumeInfo info;
    // When the query fails the iterator stays empty, so its first volume is invalid and a search
    // by name finds nothing.
    if (nPlatform::QueryVolume(kRoot, info)) {
        twVolume volume(nNativeText::FromNative(kRoot), nNativeText::FromNative(kRoot));
        volume.mSetSession(session);
        it.mAdd(tFSCookiePart::Cookies().mAddVolume(volume));
    }
    return it;
}

tVolume twFileSystemPart::mGetNamedVolume(tSession session, const tString& name)
{
    // The drive letter is dropped: "C:" and "d:\" both become "/" and find the one root volume.
    // Other names are compared as given, ignoring case, with the volume's name and its root.
    tString wanted = IsDriveRoot(nNativeText::ToNative(name)) ? nNativeText::FromNative(kRoot) : name;
    tVolIterator it = mGetVolumeIterator(session);
    for (tVolume v = it.mGetFirst(); v.mIsValid(); v = it.mNext(v)) {
        const twVolume& record = tFSCookiePart::Cookies().mResolveVolume(v);
        if (record.mGetName()->mCompareNoCase(wanted) == 0 || record.mGetRoot().mCompareNoCase(wanted) == 0)
            return v;
    }
    // No match is reported by an invalid handle, not by an exception.
    return tVolume();
}

tPath twFileSystemPart::mGetPath(tSession session)
{
    std::string program = nCommandLine::ProgramToken(nCommandLine::Saved());
    // A relative token such as "bin/tool" is taken from the current folder, while "/bin/tool" goes
    // to the parser unchanged.
    if (program.size() > 2 && !IsAbsolute(program))
        program = nNativeText::Join(nPlatform::CurrentFolder(), program);
    return WinParsePath(session, nNativeText::FromNative(program));
}

tDir twFileSystemPart::mGetSpecialDir(tSession session, uint32_t id)
{
    // Throws a string literal, so a caller has to catch const char*; a handler for std::exception
    // does not see it.
    if (id != kCurrentFolder)
        throw "Someone asked for an invalid special directory!";
    std::string folder = nPlatform::CurrentFolder();
    // "/work" becomes "/work/", while "/" stays as it is and does not turn into "//".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    tString text = nNativeText::FromNative(folder);
    return WinParseDir(session, text);
}

// Goes through the full text, so the result is registered for the given session and no longer
// depends on the one that made the old path, which must still be valid here.
tPath twFileSystemPart::mRebindPath(tSession session, const tPath& path)
{
    return WinParsePath(session, tFSCookiePart::Cookies().mResolvePath(path).mGetFullPath());
}

// The name "song" with extension "txt" gives the file text "song.txt" and the filter "*.txt". With
// an empty name the file text stays empty but the filter is still set; with an empty extension the
// name stands alone and there is no filter.
tPath twFileSystemPart::mAsk(bool save, tSession session, const tString& name, const tString& extension,
                             const tDir& start)
{
    tFileDialogs::tRequest request;
    std::string ext = nNativeText::ToNative(extension);
    request.fFileText = nNativeText::ToNative(name);
    if (!request.fFileText.empty() && !ext.empty())
        request.fFileText += "." + ext;
    if (!ext.empty())
        request.fFilter = "*." + ext;
    // Only a valid directory may be resolved, so the validity test has to come first.
    if (start.mIsValid())
        request.fStartFolder = nNativeText::ToNative(tFSCookiePart::Cookies().mResolveDir(start).mGetFullPath());
    request.fDefaultExt = ext;
    request.fMustExist = !save;
    request.fConfirmOverwrite = save;

    // The dialog may move the current folder; it goes back whatever the outcome.
    struct tRestore {
        // Runs after the return value is built, so the chosen path is parsed before the folder
        // changes, and also when a dialog throws. It moves to the program's folder, which need not
        // be the one that was current before the call.
        ~tRestore() { RestoreProgramFolder(); }
    } restore;
    std::string chosen;
    tFileDialogs* dialogs = tFileDialogs::Installed();
    // The null test comes first, so without installed dialogs neither is called and the result is
    // an invalid path.
    bool confirmed = dialogs && (save ? dialogs->mAskSave(request, chosen) : dialogs->mAskOpen(request, chosen));
    return confirmed ? WinParsePath(session, nNativeText::FromNative(chosen)) : tPath();
}

tPath twFileSystemPart::mAskOpenPath(tSession session, const tString& name, const tString& extension, const tDir& start)
{
    return mAsk(false, session, name, extension, start);
}

tPath twFileSystemPart::mAskSavePath(tSession session, const tString& name, const tString& extension, const tDir& start)
{
    return mAsk(true, session, name, extension, start);
}

tPath twFileSystemPart::mParsePath(tSession session, const tString& text)
{
    return WinParsePath(session, text);
}

tString twFileSystemPart::mGetPathText(const tPath& path)
{
    return tFSCookiePart::Cookies().mResolvePath(path).mGetFullPath();
}
