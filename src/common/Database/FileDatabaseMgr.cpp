/*
 * Keeps one database open in a working folder and stores named copies of that folder's files as
 * saves beneath it. A scan sets the working folder and fills fSaves; opening, resuming and
 * removing look a save up in that list, not on disk. Opening copies the save's files into the
 * working folder and opens the database there. Saving goes the other way: the open database saves
 * itself, then the files are copied into a build folder that takes the target's place. fCurDB is
 * the single open database, owned here, and fCurrentInfo is the description that goes with it.
 */
#include "common/Database/FileDatabaseMgr.h"

#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/Database.h"
#include "common/Database/DatabaseJournal.h"
#include "common/Database/StreamBuffer.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "platform/FileAccess.h"
#include "platform/ReplaceFolder.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace nDatabase {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kInfoWriteFlags = 3;
constexpr uint32_t kInfoReadFlags = 5;

// The locations that the manager's checks report.
constexpr const char* kFileDatabaseMgrSource = "Database/FileDatabaseMgr";
constexpr int kValidateInfoReadLine = 226;
constexpr int kValidateOpenDatabaseLine = 251;
constexpr int kValidateInfoWrittenLine = 454;
constexpr int kValidateVersionWrittenLine = 469;

// An empty folder is the current one, as for the database file itself.
std::string Join(const std::string& folder, const std::string& name)
{
    // Without the test, an empty folder and "db.info" would give "/db.info", a path at the root of
    // the file system.
    return folder.empty() ? name : folder + "/" + name;
}

// A directory iterator fails on an empty path, so the current folder has to be spelled "." when it
// is listed.
std::string FolderToList(const std::string& folder)
{
    return folder.empty() ? std::string(".") : folder;
}

// Shared by the managers of this process, hence atomic. It starts at 0 in each process, so
// MakeBuildFolder must expect names that are already taken.
std::atomic<uint32_t> gBuildCount{0};

// A fresh folder beside target, named target + kTemporaryMarker + six hex digits; a
// name that exists (another process's build) is passed over.
std::string MakeBuildFolder(const std::string& target)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char suffix[16];
        // The mask keeps the number within six digits: count 26 gives "00001a", and count
        // 0x1000000 starts again at "000000".
        std::snprintf(suffix, sizeof suffix, "%06x", gBuildCount++ & 0xFFFFFFu);
        const std::string folder = target + std::string(kTemporaryMarker) + suffix;
        std::error_code error;
        // For a folder that already exists, create_directory returns false without setting error,
        // and the loop tries the next number. A set error, such as a missing parent, would not go
        // away with another name, so it ends the search.
        if (fs::create_directory(folder, error))
            return folder;
        if (error) {
            const std::string message = "Could not make the folder " + folder + ": " + error.message();
            throw nException::tBaseException(message.c_str(), QV_SOURCE_FILE, __LINE__);
        }
    }
    throw nException::tBaseException("Could not find a free folder name for the save", QV_SOURCE_FILE, __LINE__);
}

// The caller passes its own line, so the exception points at the check that refused the name.
[[noreturn]] void RefuseName(const std::string& name, int line)
{
    const std::string message = "The save name \"" + name + "\" is not allowed";
    throw nException::tBaseException(message.c_str(), QV_SOURCE_FILE, line);
}

}  // namespace

tFileDatabaseMgr::tDatabaseInfo::~tDatabaseInfo() = default;

// ReadBody must read the same fields in the same order.
void tFileDatabaseMgr::tDatabaseInfo::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteString(fName);
    nDataStore::WriteStreamable(output, fDate);
}

void tFileDatabaseMgr::tDatabaseInfo::ReadBody(nDataStore::tInput& input)
{
    input.ReadString(fName);
    nDataStore::ReadStreamable(input, fDate);
}

tFileDatabaseMgr::tFileDatabaseMgr(std::string versionText) : fVersionText(std::move(versionText)) {}

tFileDatabaseMgr::~tFileDatabaseMgr()
{
    delete fCurDB;
}

void tFileDatabaseMgr::ScanDatabases(const std::string& folder)
{
    fSaves.clear();
    // GetDatabases passes fWorkingFolder itself as folder; assigning a string to itself leaves it
    // unchanged.
    fWorkingFolder = folder;
    const std::string saves = Join(folder, kSavesFolder);
    std::error_code ignored;
    fs::create_directories(saves, ignored);
    // Runs before the listing, so a save that is put back appears in this same scan.
    nPlatform::RecoverReplacedFolders(saves);
    for (fs::directory_iterator it(saves, ignored), end; it != end; it.increment(ignored)) {
        // Real folders only: a link could lead anywhere.
        if (it->symlink_status(ignored).type() != fs::file_type::directory)
            continue;
        const std::string name = it->path().filename().string();
        if (IsTemporaryFileName(name)) {
            fs::remove_all(it->path(), ignored);
            continue;
        }
        if (name.find(nPlatform::kOldFolderMarker) != std::string::npos)
            continue;
        AddDatabaseFolder(Join(saves, name));
    }
}

// A folder whose description cannot be read stays on disk but is left out of the list.
void tFileDatabaseMgr::AddDatabaseFolder(const std::string& folder)
{
    tDatabaseInfo info;
    if (ReadDatabaseInfo(folder, info)) {
        info.fFolder = folder;
        fSaves.push_back(info);
    }
}

bool tFileDatabaseMgr::ReadDatabaseInfo(const std::string& folder, tDatabaseInfo& out)
{
    const std::string path = Join(folder, kInfoFileName);
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return false;
    // Reading goes into a local object, so a failure halfway through cannot leave out with a new
    // name and an old date.
    tDatabaseInfo read;
    try {
        nDataStore::tBuffer buffer;
        nDataStore::ReadStreamBuffer(file, buffer);
        nDataStore::tInput input(&buffer);
        input.SetFlags(kInfoReadFlags, true);
        nDataStore::ReadStreamable(input, read);
    } catch (const std::exception& failure) {
        nLog::ErrorStream << "The save description " << path << " is unreadable: " << failure.what()
                          << nLog::EndMessage;
        return false;
    }
    // Copied field by field because fFolder is not in the file: assigning the whole object would
    // empty out.fFolder.
    out.fName = read.fName;
    out.fDate = read.fDate;
    out.SetVersion(read.GetVersion());
    return true;
}

void tFileDatabaseMgr::WriteDatabaseInfo(const tDatabaseInfo& info, const std::string& folder)
{
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        output.SetFlags(kInfoWriteFlags, true);
        nDataStore::WriteStreamable(output, info);
    }
    std::ostringstream bytes;
    nDataStore::WriteStreamBuffer(bytes, buffer);
    try {
        WriteFileAtomically(Join(folder, kInfoFileName), bytes.str());
    } catch (...) {
        nException::ReportFailedValidation("!dbInfoFile.fail()", kFileDatabaseMgrSource, kValidateInfoWrittenLine);
        // The exception goes on to SaveDatabase, which then drops the whole build.
        throw;
    }
}

void tFileDatabaseMgr::WriteVersionInfo(const std::string& folder)
{
    try {
        WriteFileAtomically(Join(folder, kVersionFileName), fVersionText + "\n");
    } catch (...) {
        nException::ReportFailedValidation("!dbVersionFile.fail()", kFileDatabaseMgrSource,
                                           kValidateVersionWrittenLine);
        throw;
    }
}

std::string tFileDatabaseMgr::ReadVersionInfo(const std::string& folder)
{
    std::ifstream file(Join(folder.empty() ? fWorkingFolder : folder, kVersionFileName));
    std::string word;
    if (file.is_open())
        file >> word;
    // Extraction stops at white space, so a file holding "1.2 beta" gives "1.2". A missing or
    // empty file gives an empty string.
    return word;
}

// Overwrites fCurDB without deleting it, so callers must have deleted the previous database and
// set the pointer to null. If opening throws, the pointer is then still null.
void tFileDatabaseMgr::OpenWorkingDatabase()
{
    const std::string prefix = fWorkingFolder.empty() ? std::string() : fWorkingFolder + "/";
    fCurDB =
        new tDatabase(new tStreamDatabaseStorage(prefix, tStreamDatabaseStorage::kDefaultFileName, true, fJournal));
}

bool tFileDatabaseMgr::HasWorkingJournal() const
{
    return nPlatform::NameExists(Join(fWorkingFolder, tDatabaseJournal::kDefaultFileName)) &&
           nPlatform::NameExists(Join(fWorkingFolder, tStreamDatabaseStorage::kDefaultFileName));
}

// Without the copy, the working files stay as they are; the save supplies only the description in
// fCurrentInfo.
tDatabase* tFileDatabaseMgr::ResumeDatabase(const tDatabaseInfo& info)
{
    return OpenFromSave(info, "resume", false);
}

tDatabase* tFileDatabaseMgr::CreateDatabase(const tDatabaseInfo& info)
{
    // The old database goes first because its deletion writes its file, which would otherwise
    // reappear in the emptied folder. The saves survive the emptying, since DeleteFolderFiles
    // leaves subfolders alone.
    delete fCurDB;
    fCurDB = nullptr;
    DeleteFolderFiles(fWorkingFolder, false);
    fCurrentInfo = info;
    OpenWorkingDatabase();
    return fCurDB;
}

std::string tFileDatabaseMgr::ScannedFolderOf(const tDatabaseInfo& info) const
{
    // A known folder decides alone, whatever the name; the name counts only when info has no
    // folder, and then the first save with that name wins. The result comes from the list, so a
    // folder that was not scanned is never returned.
    for (const tDatabaseInfo& save : fSaves)
        if (info.fFolder.empty() ? save.fName == info.fName : save.fFolder == info.fFolder)
            return save.fFolder;
    return std::string();
}

tDatabase* tFileDatabaseMgr::OpenDatabase(const tDatabaseInfo& info)
{
    return OpenFromSave(info, "open", true);
}

tDatabase* tFileDatabaseMgr::OpenFromSave(const tDatabaseInfo& info, const char* what, bool copy)
{
    // Looked up before anything is closed, so an unknown save leaves the open database in place.
    const std::string source = ScannedFolderOf(info);
    if (source.empty()) {
        nLog::ErrorStream << "There is no save named \"" << info.fName << "\" to " << what << nLog::EndMessage;
        return nullptr;
    }
    delete fCurDB;
    fCurDB = nullptr;
    if (copy) {
        // This also removes the previous database's journal, which must not lie beside the newly
        // copied file when the database is opened.
        DeleteFolderFiles(fWorkingFolder, false);
        CopyFolderFiles(source, fWorkingFolder);
    }
    const bool result = ReadDatabaseInfo(source, fCurrentInfo);
    QV_VALIDATE_AT(result, kFileDatabaseMgrSource, kValidateInfoReadLine);
    fCurrentInfo.fFolder = source;
    OpenWorkingDatabase();
    return fCurDB;
}

tDatabase* tFileDatabaseMgr::OpenDatabaseByIndex(int32_t index)
{
    tDatabaseInfo* info = GetDatabaseInfo(index);
    return info != nullptr ? OpenDatabase(*info) : nullptr;
}

// Changes name to its valid form, which SaveDatabase then stores in the description, so folder and
// stored name agree.
std::string tFileDatabaseMgr::SaveFolderFor(std::string& name)
{
    const std::string given = name;
    MakeValidName(name);
    // Names of unfinished or set-aside saves would be deleted or renamed by a scan.
    if (name.empty() || name == "." || name == ".." || IsTemporaryFileName(name) ||
        name.find(nPlatform::kOldFolderMarker) != std::string::npos)
        RefuseName(given, __LINE__);
    const fs::path saves = fs::path(fWorkingFolder) / kSavesFolder;
    std::error_code error;
    fs::create_directories(saves, error);
    const fs::path target = saves / name;
    const fs::path realSaves = fs::weakly_canonical(saves, error);
    const fs::path realTarget = fs::weakly_canonical(target, error);
    // The resolved target must lie directly in the resolved "saves" folder, which refuses a link
    // leading outside. A link to a neighbouring save would pass that comparison, so links are also
    // refused as such.
    if (error || realTarget.parent_path() != realSaves || fs::is_symlink(fs::symlink_status(target, error)))
        RefuseName(given, __LINE__);
    return target.string();
}

void tFileDatabaseMgr::SaveDatabase(const std::string& name)
{
    QV_VALIDATE_AT(fCurDB, kFileDatabaseMgrSource, kValidateOpenDatabaseLine);
    if (fCurDB == nullptr)
        return;
    std::string validName = name;
    // A refused name throws here, before the database is saved or a folder is made.
    const std::string destination = SaveFolderFor(validName);
    // The copy below takes the files from disk, so the database has to save itself first.
    fCurDB->Save();
    const std::string built = MakeBuildFolder(destination);
    // Works on a copy: fCurrentInfo changes only once the save is in place, and a failed save
    // leaves it as it was.
    tDatabaseInfo info = fCurrentInfo;
    info.fName = validName;
    info.fDate.SetToNow();
    try {
        {
            // The folder is put in place whole: its files need no replacing one by one.
            tFreshFolderWrites fresh(built);
            CopyFolderFiles(fWorkingFolder, built);
            WriteDatabaseInfo(info, built);
            WriteVersionInfo(built);
            WriteSaveFiles(built);
            fresh.Finish();
        }
        const nPlatform::tFolderReplaceResult replaced = nPlatform::ReplaceFolder(destination, built);
        if (!replaced)
            throw nException::tBaseException(replaced.fText.c_str(), QV_SOURCE_FILE, __LINE__);
    } catch (...) {
        // With an error code, a failing removal does not throw and so cannot hide the exception
        // that is passed on.
        std::error_code ignored;
        fs::remove_all(built, ignored);
        throw;
    }
    // fSaves is not updated here: a save under a new name can be opened or removed only after the
    // next scan or a call of AddDatabaseFolder.
    fCurrentInfo = info;
    fCurrentInfo.fFolder = destination;
}

// Called while the build is unfinished, so an override's files arrive with the rest of the save,
// and an exception from it discards the build.
void tFileDatabaseMgr::WriteSaveFiles(const std::string&) {}

void tFileDatabaseMgr::RemoveDatabase(const tDatabaseInfo& info)
{
    const std::string folder = ScannedFolderOf(info);
    if (folder.empty()) {
        nLog::ErrorStream << "There is no save named \"" << info.fName << "\" to remove" << nLog::EndMessage;
        return;
    }
    // The entry stays in fSaves until the next scan.
    DeleteFolderFiles(folder, true);
}

void tFileDatabaseMgr::RemoveDatabaseByIndex(int32_t index)
{
    if (tDatabaseInfo* info = GetDatabaseInfo(index))
        RemoveDatabase(*info);
}

// "Day 1: a/b" becomes "Day 1_ a_b". Different names can meet: "a:b" and "a?b" both become "a_b"
// and so share one save folder.
void tFileDatabaseMgr::MakeValidName(std::string& name)
{
    for (char& c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61, below 0x20, and be
        // replaced; as unsigned it is 195 and stays.
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos)
            c = '_';
    }
}

void tFileDatabaseMgr::CloseDatabase()
{
    delete fCurDB;
    // Null keeps the destructor and a later open from deleting the same database again.
    fCurDB = nullptr;
}

tDatabase* tFileDatabaseMgr::GetCurrentDatabase()
{
    return fCurDB;
}

tFileDatabaseMgr::tDatabaseInfo tFileDatabaseMgr::GetCurrentInfo()
{
    return fCurrentInfo;
}

tFileDatabaseMgr::tDatabaseInfo* tFileDatabaseMgr::GetDatabaseInfo(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= fSaves.size())
        return nullptr;
    // Points into fSaves, so it holds only until a scan or AddDatabaseFolder changes the list.
    return &fSaves[static_cast<std::size_t>(index)];
}

std::vector<tFileDatabaseMgr::tDatabaseInfo*> tFileDatabaseMgr::GetDatabases(bool rescan)
{
    // The scan comes before the pointers are collected because it rebuilds fSaves.
    if (rescan)
        ScanDatabases(fWorkingFolder);
    std::vector<tDatabaseInfo*> result;
    for (tDatabaseInfo& save : fSaves)
        result.push_back(&save);
    return result;
}

void tFileDatabaseMgr::DeleteFolderFiles(const std::string& folder, bool removeFolder)
{
    std::error_code ignored;
    // Never through a link: its target's files are not this folder's.
    if (fs::is_symlink(fs::symlink_status(folder, ignored)))
        return;
    for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
        if (it->symlink_status(ignored).type() != fs::file_type::directory)
            fs::remove(it->path(), ignored);
    // fs::remove deletes a folder only when it is empty. A save folder kept by its subfolders has
    // lost its "db.info", so a scan no longer lists it.
    if (removeFolder)
        fs::remove(folder, ignored);
}

void tFileDatabaseMgr::CopyFolderFiles(const std::string& from, const std::string& to)
{
    std::error_code error;
    fs::create_directories(to, error);
    // A folder that cannot be opened lists nothing and leaves the error for the check below.
    fs::directory_iterator it(FolderToList(from), error);
    // A failing increment turns the iterator into the end one, so the loop stops with error still
    // set, and a partly listed folder is reported instead of passing as a full copy.
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->symlink_status(error).type() != fs::file_type::regular || IsTemporaryFileName(name) ||
            name == tDatabaseJournal::kDefaultFileName)
            continue;
        CopyFileAtomically(Join(from, name), Join(to, name));
    }
    if (error) {
        const std::string message = "Could not read the folder " + from + ": " + error.message();
        throw nException::tBaseException(message.c_str(), QV_SOURCE_FILE, __LINE__);
    }
}

}  // namespace nDatabase
