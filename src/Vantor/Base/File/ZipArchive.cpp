/*
 * Reads an archive's directory into a table sorted by name for look-ups, and keeps count, state
 * and last error in step with it through open, failure and close.
 */
#include "Vantor/Base/File/ZipArchive.h"

bool tZipArchive::mOpen(const char* name)
{
    fEntries.clear();
    fCount = 0;
    fName = name ? name : "";
    fLastError = nZipDirectory::ReadDirectory(name, fEntries);
    if (fLastError != nZipDirectory::eZipError::kNone) {
        // Entries read before the failure are dropped, so a failed archive finds nothing.
        fEntries.clear();
        fEntries.shrink_to_fit();
        fState = kFailed;
        return false;
    }
    nZipDirectory::Sort(fEntries);
    fCount = static_cast<uint32_t>(fEntries.size());
    fState = kOpen;
    return true;
}

void tZipArchive::mClose()
{
    fEntries.clear();
    fEntries.shrink_to_fit();
    fCount = 0;
    fState = kClosed;
}

const tZipEntry* tZipArchive::mFind(const char* name) const
{
    return nZipDirectory::Find(fEntries, name);
}
