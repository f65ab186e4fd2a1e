#pragma once
// Databases kept as folders. The working folder holds the open database's file; named
// saves are real subfolders of its "saves" folder, each with a copy of the database
// files, "db.info" (the save's name and time) and "version.info" (the saving program's
// version text and a line feed). Save names become single folder names under "saves":
// they pass through MakeValidName, and ".", "..", names that lead elsewhere and names
// of unfinished or set-aside saves (below) are refused. Opening and removing use the
// folder that the scan found.
//
// A save is built whole in a fresh folder beside its target (named with
// kTemporaryMarker) and then put in the target's place in one step
// (nPlatform::ReplaceFolder), so a crash leaves the old save or the new one. A scan
// puts back an old save that a crash left aside and deletes unfinished ones.
#include "common/DataStore/Streamable.h"
#include "common/Timer/DateAndTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nDatabase {

class tDatabase;

class tFileDatabaseMgr {
public:
    class tDatabaseInfo : public nDataStore::tStreamable {
        QV_CLASS_KEY(tDatabaseInfo, ".?AVtDatabaseInfo@tFileDatabaseMgr@nDatabase@@")

        static constexpr uint8_t kVersion = 1;

        tDatabaseInfo() : tStreamable(kVersion) {}
        tDatabaseInfo(const tDatabaseInfo& other) = default;
        tDatabaseInfo& operator=(const tDatabaseInfo& other) = default;
        ~tDatabaseInfo() override;

        // The name, then the date framed.
        void WriteBody(nDataStore::tOutput& output) const override;
        void ReadBody(nDataStore::tInput& input) override;

        std::string fName;
        tDateAndTime fDate;
        // The save's folder as the scan found it; not stored.
        std::string fFolder;
    };

    static constexpr const char* kInfoFileName = "db.info";
    static constexpr const char* kSavesFolder = "saves";
    static constexpr const char* kVersionFileName = "version.info";

    explicit tFileDatabaseMgr(std::string versionText);
    // Deletes the open database, which writes its file.
    virtual ~tFileDatabaseMgr();

    // Lists the saves of folder's "saves" (made when missing); folder becomes the
    // working folder.
    virtual void ScanDatabases(const std::string& folder);
    // Throw on failure; by index, null for an index outside the list.
    virtual tDatabase* CreateDatabase(const tDatabaseInfo& info);
    virtual tDatabase* OpenDatabaseByIndex(int32_t index);
    // Null, leaving everything as it is, when the save is not among those scanned.
    virtual tDatabase* OpenDatabase(const tDatabaseInfo& info);
    // Opens the working folder's database as it stands, its journal applied, as the
    // continuation of the save (null, nothing changed, when that is not scanned): for a
    // process that ended without its last whole save.
    virtual tDatabase* ResumeDatabase(const tDatabaseInfo& info);
    // Whether the working folder holds a database file and its journal: the changes
    // made since its last save are there.
    bool HasWorkingJournal() const;
    // Whether the databases opened from now on keep a journal (off at first).
    void SetJournal(bool on) { fJournal = on; }
    bool GetJournal() const { return fJournal; }
    // Throws nException::tBaseException when the name is refused or the save cannot be
    // written whole.
    virtual void SaveDatabase(const std::string& name);
    virtual void RemoveDatabaseByIndex(int32_t index);
    virtual void RemoveDatabase(const tDatabaseInfo& info);
    // Control characters and " * / : < > ? \ | become '_'.
    virtual void MakeValidName(std::string& name);
    virtual void CloseDatabase();
    // The first word of the folder's (empty: the working folder's) "version.info".
    virtual std::string ReadVersionInfo(const std::string& folder);
    virtual tDatabase* GetCurrentDatabase();
    virtual tDatabaseInfo GetCurrentInfo();
    virtual tDatabaseInfo* GetDatabaseInfo(int32_t index);
    virtual std::vector<tDatabaseInfo*> GetDatabases(bool rescan);
    virtual void AddDatabaseFolder(const std::string& folder);
    // Deletes the folder's files (links as links; subfolders stay), then the folder
    // itself when asked and empty. Failures are ignored.
    virtual void DeleteFolderFiles(const std::string& folder, bool removeFolder);
    // Copies the regular files (not links, not subfolders, not a database journal,
    // which belongs to the working copy), each written whole; throws
    // nException::tBaseException when one cannot be copied.
    virtual void CopyFolderFiles(const std::string& from, const std::string& to);
    // False, leaving out as it was, when "db.info" is missing or unreadable.
    virtual bool ReadDatabaseInfo(const std::string& folder, tDatabaseInfo& out);
    virtual void WriteDatabaseInfo(const tDatabaseInfo& info, const std::string& folder);
    virtual void WriteVersionInfo(const std::string& folder);
    // Writes a derived manager's own files into a save being built; the base has none.
    virtual void WriteSaveFiles(const std::string& folder);

    const std::string& GetWorkingFolder() const { return fWorkingFolder; }

    tFileDatabaseMgr(const tFileDatabaseMgr&) = delete;
    tFileDatabaseMgr& operator=(const tFileDatabaseMgr&) = delete;

protected:
    // The folder under "saves" for a save name; throws when the name is refused.
    std::string SaveFolderFor(std::string& name);
    // The scanned folder of the save, or empty.
    std::string ScannedFolderOf(const tDatabaseInfo& info) const;

private:
    void OpenWorkingDatabase();
    // The save's database, its files copied into the working folder first when asked;
    // null (reported with what was asked) when the save is not scanned.
    tDatabase* OpenFromSave(const tDatabaseInfo& info, const char* what, bool copy);

    std::string fVersionText;
    std::string fWorkingFolder;
    tDatabaseInfo fCurrentInfo;
    tDatabase* fCurDB = nullptr;
    std::vector<tDatabaseInfo> fSaves;
    bool fJournal = false;
};

}  // namespace nDatabase
