#pragma once
// The directory record. Full paths are native: the root directory's is the volume root
// "/", a folder below it "/games/data" (no trailing '/'). Names meet the disk
// case-insensitively: a named lookup takes the folder's own spelling of an existing
// name, and every disk access resolves the full path the same way.
#include "Vantor/Base/FileSys/PortableObjects.h"

#include <string>

class twDir : public tgDir {
public:
    twDir() = default;
    // Builds the full path from the parent's (or, for a root, the volume's root).
    twDir(const tString& name, const tVolume& volume, const tDir& parent);

    tString mGetFullName() const override { return fFullName; }
    tFileTime mGetTime() const override;
    uint32_t mGetTotalSize() const override;
    bool mExists() const override;
    tDirIterator mGetDirIterator() const override;
    tPathIterator mGetPathIterator() const override;
    // Both throw "You cannot get a named object without giving a valid name!" for an
    // empty name; neither asks whether the object exists.
    tDir mGetNamedDir(const tString& name) const override;
    tPath mGetNamedPath(const tString& name) const override;
    bool mCreate() override;
    // Removes the files, the subfolders and then the folder. Symbolic links are removed
    // as names: nothing they point at is touched, and a folder that is itself a link
    // loses only the link.
    bool mRemove() override;

    const tString& mGetFullPath() const { return fFullPath; }
    bool mIsRoot() const;

private:
    std::string mOsPath() const;
    // A new record of this session for the folder or file of that name in this folder.
    tDir mAddChildDir(const tString& name) const;
    tPath mAddChildPath(const tString& name) const;
    // A new iterator of this session over the folders or the files listed here.
    template <class tIterator, class tList, class tMake>
    tIterator mList(bool folders, tMake make) const;

    tString fFullName;
    tString fFullPath;
};
