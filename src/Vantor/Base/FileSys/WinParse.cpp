/*
 * Turns absolute path texts into volume, folder and file handles. SplitRoot takes the root off the
 * text, ExistingFolders walks the disk as far as folders exist, and only then do RegisterVolume
 * and RegisterFolders create records. This order lets a malformed text be refused before the
 * manager has been touched. WinParseVolume skips the walk and leaves everything after the root in
 * the text.
 */
#include "Vantor/Base/FileSys/WinParse.h"

#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/NativeText.h"
#include "Vantor/Base/FileSys/Volume.h"
#include "platform/FileAccess.h"
#include "platform/FileNames.h"

#include <string>
#include <vector>

namespace {

const char* const kRootText = "/";

// Splits an absolute text (slashes already '/') into its volume root and the rest.
std::string SplitRoot(std::string& text)
{
    // The letter itself is not looked at: "C:/games/x" loses "C:/" and leaves "games/x" on the
    // root volume.
    if (text.size() >= 2 && text[1] == ':') {
        size_t slash = text.find('/');
        if (slash == std::string::npos)
            throw "Access past bounds of tString";
        text.erase(0, slash + 1);
        return kRootText;
    }
    if (text.size() >= 2 && text[0] == '/' && text[1] == '/') {
        // For "//server/share/x.txt" the root is "//server/share/" and "x.txt" remains. Without a
        // slash after the share name the whole text becomes the root.
        size_t server = text.find('/', 2);
        size_t share = server == std::string::npos ? server : text.find('/', server + 1);
        std::string root = text.substr(0, share == std::string::npos ? share : share + 1);
        text.erase(0, share == std::string::npos ? text.size() : share + 1);
        return root;
    }
    if (!text.empty() && text[0] == '/') {
        text.erase(0, 1);
        return kRootText;
    }
    throw "Whoa!  Unknown volume descriptor just got thrown at me!";
}

tVolume RegisterVolume(const tSession& session, const std::string& root)
{
    nPlatform::tVolumeInfo info;
    // Any root but "/" is refused here, which is how a share text given to WinParseVolume fails.
    if (root != kRootText || !nPlatform::QueryVolume(root, info))
        throw "Windows hates us.  We cannot win.";
    twVolume volume(tString(), nNativeText::FromNative(root));
    volume.mSetSession(session);
    return tFSCookiePart::Instance()->mGetManager().mAddVolume(volume);
}

const char* const kWinParseNoName = "You cannot get a named object without giving a valid name!";

// The folder walk, decided on the disk before anything is registered: the leading
// names of rest that are existing folders, as the folder spells them. An empty name met
// on the way throws.
std::vector<std::string> ExistingFolders(const std::string& root, const std::string& rest)
{
    std::vector<std::string> names;
    std::string path = root;
    size_t pos = 0;
    // Only names followed by a slash are candidates, so the last component is left to the caller
    // even when it is an existing folder.
    for (size_t slash; (slash = rest.find('/', pos)) != std::string::npos; pos = slash + 1) {
        std::string name = rest.substr(pos, slash - pos);
        if (name.empty())
            throw kWinParseNoName;
        // The spelling found on disk replaces the one in the text, so texts differing only in case
        // lead to the same folder names.
        name = nNativeText::RealName(path, name);
        std::string next = nNativeText::Join(path, name);
        if (!nPlatform::IsFolder(nNativeText::OsPath(next)))
            break;
        names.push_back(name);
        path = next;
    }
    return names;
}

struct tParsed {
    std::string fRoot;
    std::vector<std::string> fFolders;
    std::string fRest;  // what follows the deepest existing folder
};

tParsed Parse(const tString& text)
{
    tParsed parsed;
    std::string native = nPlatform::ToSlashes(nNativeText::ToNative(text));
    parsed.fRoot = SplitRoot(native);
    if (parsed.fRoot != kRootText)
        throw "Windows hates us.  We cannot win.";
    parsed.fFolders = ExistingFolders(parsed.fRoot, native);
    // Each folder found accounts for one name and one slash, since empty names have already
    // thrown. For "a/b/c.txt" with both folders present, used goes 0, 2, 4 and the rest is
    // "c.txt".
    size_t used = 0;
    for (size_t i = 0; i < parsed.fFolders.size(); ++i)
        used = native.find('/', used) + 1;
    parsed.fRest = native.substr(used);
    return parsed;
}

tDir RegisterFolders(const tVolume& volume, const std::vector<std::string>& names)
{
    // Starts at the root folder and goes down one name at a time, each folder being asked for its
    // child.
    tDir dir = volume.mGetRootDir();
    for (const std::string& name : names)
        dir = dir.mGetNamedDir(nNativeText::FromNative(name));
    return dir;
}

}  // namespace

tVolume WinParseVolume(const tSession& session, tString& text)
{
    std::string native = nPlatform::ToSlashes(nNativeText::ToNative(text));
    std::string root = SplitRoot(native);
    tVolume volume = RegisterVolume(session, root);
    text = nNativeText::FromNative(native);
    return volume;
}

tDir WinParseDir(const tSession& session, tString& text)
{
    tParsed parsed = Parse(text);
    tDir dir = RegisterFolders(RegisterVolume(session, parsed.fRoot), parsed.fFolders);
    text = nNativeText::FromNative(parsed.fRest);
    return dir;
}

tPath WinParsePath(const tSession& session, const tString& text)
{
    tParsed parsed = Parse(text);
    // An empty rest or a trailing slash leaves no file name. The test stands before the
    // registration so that the refusal leaves no records behind.
    if (parsed.fRest.empty() || parsed.fRest.back() == '/')
        throw kWinParseNoName;
    tDir dir = RegisterFolders(RegisterVolume(session, parsed.fRoot), parsed.fFolders);
    tPath path = dir.mGetNamedPath(nNativeText::FromNative(parsed.fRest));
    if (!path.mIsValid())
        throw "Yow! WinParsePath failed to find the file!";
    return path;
}
