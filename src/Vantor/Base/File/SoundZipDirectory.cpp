/*
 * Loads a zip archive's directory into a sorted vector and looks names up in it. Each open
 * replaces the previous contents, while the search names outlive closing.
 */
#include "Vantor/Base/File/SoundZipDirectory.h"

void tSoundZipDirectory::mOpen(const char* name)
{
    mClose();
    fName = name ? name : kDefaultArchive;
    const nZipDirectory::eZipError error = nZipDirectory::ReadDirectory(fName.c_str(), fEntries);
    nZipDirectory::Sort(fEntries);
    fCount = static_cast<uint32_t>(fEntries.size());
    // After a failure fOpened stays 0, although the entries and their count remain filled.
    if (error != nZipDirectory::eZipError::kNone)
        throw false;
    fOpened = 1;
}

void tSoundZipDirectory::mClose()
{
    fEntries.clear();
    fEntries.shrink_to_fit();
    fCount = 0;
    fOpened = 0;
}

bool tSoundZipDirectory::mAddSearchName(const tString& name)
{
    if (fSearchNameCount >= kMaxSearchNames)
        return false;
    fSearchNames[fSearchNameCount++] = name;
    return true;
}

const tZipEntry* tSoundZipDirectory::mFind(const char* name) const
{
    return nZipDirectory::Find(fEntries, name);
}
