#pragma once
// tPathSyntax turns a path text into a tPath or tDir: folder names and a file name
// separated by "/", ".." for a parent folder, optionally led by a volume ("//name/",
// "/name/" when such a volume exists, or a drive letter and ":/"). Texts are resolved
// against a base folder or the current folder. An unresolvable text gives an invalid
// handle; an empty component or file name makes the named lookup throw its text.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/String/String.h"

class tPathSyntax {
public:
    tPathSyntax();

    // The file that text names, from base.
    tPath mParse(const tString& text, const tDir& base) const;

    tPath mGetPath(const tString& text, const tDir& base) const;
    tDir mGetDir(const tString& text, const tDir& base) const;
    // From the folder that holds near; invalid when near is.
    tPath mGetPath(const tString& text, const tPath& near) const;
    // From the current folder; invalid before the file search paths are built.
    tPath mGetPath(const tString& text) const;
    tDir mGetDir(const tString& text) const;

private:
    // The folder before the last separator (invalid when the walk fails) and the rest.
    tDir mWalk(const tString& text, const tDir& base, tString& rest) const;
    // The folder a text starts from and where its components begin.
    tDir mStart(const tString& text, const tDir& base, int32_t& from) const;

    tString fParentToken;
    tString fSeparator;
};

// The three mGetPath forms of the program's path syntax.
tPath ResolvePathText(const tString& text, const tDir& base);
tPath ResolvePathText(const tString& text, const tPath& near);
tPath ResolvePathText(const tString& text);
