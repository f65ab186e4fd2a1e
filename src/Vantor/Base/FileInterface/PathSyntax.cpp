/*
 * Resolves path text by choosing a starting folder and then walking the components one at a time.
 * mStart recognises the leading volume forms and reports where the components begin, mWalk
 * descends through everything before the last separator and hands back the remainder, and mParse
 * turns that remainder into a file handle. Failure travels as an invalid handle, which the callers
 * test before they use it. The free functions share one constant instance.
 */
#include "Vantor/Base/FileInterface/PathSyntax.h"

#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/FileSys/FSSession.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"

namespace {

const tPathSyntax gPathSyntax;

tVolume NamedVolume(const tString& name)
{
    tFileSession* session = tFile::mGetSession();
    return session ? session->mGetNamedVolume(name) : tVolume();
}

tDir RootOf(const tVolume& volume)
{
    return volume.mIsValid() ? volume.mGetRootDir() : tDir();
}

tDir CurrentFolder()
{
    tFileSession* session = tFile::mGetSession();
    return session ? session->mGetSpecialDir(twFileSystemPart::kCurrentFolder) : tDir();
}

}  // namespace

tPathSyntax::tPathSyntax() : fParentToken(".."), fSeparator("/") {}

tDir tPathSyntax::mStart(const tString& text, const tDir& base, int32_t& from) const
{
    const int32_t length = text.mLength();
    from = 0;
    // "//C:/A/f" gives the name "C:", which becomes "C:\" for the lookup, and from is 5, so "A/f"
    // is left to walk. With no later separator the whole rest is the name and from is the text's
    // length.
    if (length > 2 && text[0] == u'/' && text[1] == u'/') {
        const int32_t end = text.mFind(fSeparator, 2);
        tString name = text.mSubString(2, (end < 0 ? length : end) - 2);
        if (name.mLength() == 2 && (name[1] == u':' || name[1] == u'|'))
            name += "\\";
        from = end < 0 ? length : end + 1;
        return RootOf(NamedVolume(name));
    }
    // The first name is tried as a volume. When there is none, the slash means the root of base's
    // volume, and from goes back to 1 so that the same name is walked as a folder.
    if (length > 0 && text[0] == u'/') {
        const int32_t end = text.mFind(fSeparator, 1);
        tDir root = RootOf(NamedVolume(text.mSubString(1, (end < 0 ? length : end) - 1)));
        if (root.mIsValid()) {
            from = end < 0 ? length : end + 1;
            return root;
        }
        from = 1;
        return base.mIsValid() ? RootOf(base.mGetVolume()) : tDir();
    }
    if (length > 2 && text[1] == u':' && text.mFind(fSeparator, 0) == 2) {
        from = 3;
        return RootOf(NamedVolume(text.mSubString(0, 2) + "\\"));
    }
    return base;
}

tDir tPathSyntax::mWalk(const tString& text, const tDir& base, tString& rest) const
{
    int32_t from = 0;
    tDir folder = mStart(text, base, from);
    if (!folder.mIsValid())
        return tDir();
    for (int32_t next = text.mFind(fSeparator, from); next >= 0; from = next + 1, next = text.mFind(fSeparator, from)) {
        const tString component = text.mSubString(from, next - from);
        folder = component.mCompare(fParentToken) == 0 ? folder.mGetParent() : folder.mGetNamedDir(component);
        // A named lookup also gives a valid handle for a folder that is not on disk, so existence
        // has to be asked separately.
        if (!folder.mIsValid() || !folder.mExists())
            return tDir();
    }
    rest = text.mSubString(from, text.mLength() - from);
    return folder;
}

tPath tPathSyntax::mParse(const tString& text, const tDir& base) const
{
    tString rest;
    tDir folder = mWalk(text, base, rest);
    return folder.mIsValid() ? folder.mGetNamedPath(rest) : tPath();
}

tPath tPathSyntax::mGetPath(const tString& text, const tDir& base) const
{
    return mParse(text, base);
}

tDir tPathSyntax::mGetDir(const tString& text, const tDir& base) const
{
    tString rest;
    // The text after the last separator is dropped: "sub/ignored" and "sub/" both give sub.
    return mWalk(text, base, rest);
}

tPath tPathSyntax::mGetPath(const tString& text, const tPath& near) const
{
    return near.mIsValid() ? mParse(text, near.mGetDir()) : tPath();
}

tPath tPathSyntax::mGetPath(const tString& text) const
{
    return mParse(text, CurrentFolder());
}

tDir tPathSyntax::mGetDir(const tString& text) const
{
    return mGetDir(text, CurrentFolder());
}

tPath ResolvePathText(const tString& text, const tDir& base)
{
    return gPathSyntax.mGetPath(text, base);
}

tPath ResolvePathText(const tString& text, const tPath& near)
{
    return gPathSyntax.mGetPath(text, near);
}

tPath ResolvePathText(const tString& text)
{
    return gPathSyntax.mGetPath(text);
}
