/*
 * Keeps campaign descriptions in step with the saves of the common file database manager. A scan
 * clears the campaign list, then adds one description for each folder the base lists, rewriting
 * older save descriptions on the way. Opening and resuming share one path, which sets the record
 * reading mode before the base opens the save and takes the save's description afterwards.
 * Creating a campaign sets the current description too, and a save writes it out. That description
 * is guarded by its own lock, while an atomic flag lets one save run at a time.
 */
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"

#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/Database.h"
#include "common/Database/StreamBuffer.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"

#include <exception>
#include <fstream>
#include <sstream>

namespace {

constexpr uint32_t kInfoWriteFlags = 3;
constexpr uint32_t kInfoReadFlags = 5;

constexpr const char* kManagerSource = "VQXFileDatabaseMgr";
// Fixed numbers rather than __LINE__, so the place named in a validation report stays the same
// when the code around the check moves.
constexpr int kValidateCampaignWrittenLine = 261;
constexpr int kValidateCampaignIndexLine = 281;

std::unique_ptr<tVQXFileDatabaseMgr> gInstance;

std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// Reads one framed streamable from a whole file under the description flags; throws
// what the reading throws.
bool ReadFramedFile(const std::string& path, nDataStore::tStreamable& object)
{
    std::ifstream file(path, std::ios::binary);
    // A file that does not open answers false, while bad contents throw, so callers can log the
    // second and pass quietly over the first.
    if (!file.is_open())
        return false;
    nDataStore::tBuffer buffer;
    nDataStore::ReadStreamBuffer(file, buffer);
    nDataStore::tInput input(&buffer);
    input.SetFlags(kInfoReadFlags, true);
    nDataStore::ReadStreamable(input, object);
    return true;
}

// Clears the saving flag on every way out of a save.
class tSavingFlag {
public:
    // exchange returns the old value: the first taker sees false and owns the flag, a second sees
    // true and does not.
    explicit tSavingFlag(std::atomic<bool>& flag) : fFlag(flag), fTaken(!flag.exchange(true)) {}
    ~tSavingFlag()
    {
        // Only the owner clears the flag; otherwise a refused save would let a third one in while
        // the first still runs.
        if (fTaken)
            fFlag = false;
    }
    bool Taken() const { return fTaken; }

    tSavingFlag(const tSavingFlag&) = delete;
    tSavingFlag& operator=(const tSavingFlag&) = delete;

private:
    std::atomic<bool>& fFlag;
    bool fTaken;
};

}  // namespace

tVQXFileDatabaseMgr::tVQXDatabaseInfo::~tVQXDatabaseInfo() = default;

void tVQXFileDatabaseMgr::tVQXDatabaseInfo::ReadBody(nDataStore::tInput& input)
{
    // The streamed version is picked up before the current one replaces it; ReadDatabaseInfo later
    // hands that current version on to its caller.
    const uint8_t version = GetVersion();
    SetVersion(kVersion);
    switch (version) {
    case 0:
        nDataStore::ReadStreamable(input, fDate);
        nDataStore::ReadStreamable(input, fCampaignInfo);
        fHasCampaignInfo = true;
        fName = fCampaignInfo.GetCampaignName();
        break;
    case 1:
        tDatabaseInfo::ReadBody(input);
        break;
    default:
        throw nException::tBaseException("Unsupported version", QV_SOURCE_FILE, __LINE__);
    }
}

tVQXFileDatabaseMgr* tVQXFileDatabaseMgr::Instance()
{
    if (!gInstance)
        gInstance = std::make_unique<tVQXFileDatabaseMgr>();
    return gInstance.get();
}

void tVQXFileDatabaseMgr::ResetInstance()
{
    gInstance.reset();
}

tVQXFileDatabaseMgr::tVQXFileDatabaseMgr() : tFileDatabaseMgr(kVersionText) {}

tVQXFileDatabaseMgr::~tVQXFileDatabaseMgr() = default;

void tVQXFileDatabaseMgr::ScanDatabases(const std::string& folder)
{
    // Cleared first, because the base scan refills the list through AddDatabaseFolder.
    fCampaignList.clear();
    tFileDatabaseMgr::ScanDatabases(folder);
}

nDatabase::tDatabase* tVQXFileDatabaseMgr::CreateDatabase(const tDatabaseInfo&)
{
    throw nException::tBaseException("Should not get here", QV_SOURCE_FILE, __LINE__);
}

template <class tOpen>
nDatabase::tDatabase* tVQXFileDatabaseMgr::OpenListed(const tDatabaseInfo& info, tOpen open)
{
    const std::string folder = ScannedFolderOf(info);
    if (folder.empty())
        return open(info);  // not listed: refused, nothing changed
    // Set anew for each listed save before the base opens it, so that a headerless save does not
    // leave the mode on for the next one.
    nDatabase::tStreamDatabaseStorage::SetReadWithoutHeaders(ReadVersionInfo(folder) == kHeaderlessVersion);
    nDatabase::tDatabase* database = open(info);
    if (database != nullptr) {
        tCampaignInfo read;
        if (ReadCampaignInfo(read, folder))
            SetCurrentCampaignInfo(read);
    }
    return database;
}

nDatabase::tDatabase* tVQXFileDatabaseMgr::OpenDatabase(const tDatabaseInfo& info)
{
    // The qualified call reaches the base's step; an unqualified one would come back here without
    // end.
    return OpenListed(info, [this](const tDatabaseInfo& listed) { return tFileDatabaseMgr::OpenDatabase(listed); });
}

nDatabase::tDatabase* tVQXFileDatabaseMgr::ResumeDatabase(const tDatabaseInfo& info)
{
    return OpenListed(info, [this](const tDatabaseInfo& listed) { return tFileDatabaseMgr::ResumeDatabase(listed); });
}

void tVQXFileDatabaseMgr::SaveDatabase(const std::string& name)
{
    // Held until the function returns. A save that finds the flag taken returns at once and does
    // not wait.
    const tSavingFlag saving(fSaving);
    if (saving.Taken())
        tFileDatabaseMgr::SaveDatabase(name);
}

void tVQXFileDatabaseMgr::WriteSaveFiles(const std::string& folder)
{
    WriteCampaignInfo(GetCurrentCampaignInfo(), folder);
}

tCampaignInfo tVQXFileDatabaseMgr::GetCurrentCampaignInfo() const
{
    std::scoped_lock lock(fCampaignInfoLock);
    return fCampaignInfo;
}

void tVQXFileDatabaseMgr::SetCurrentCampaignInfo(const tCampaignInfo& info)
{
    std::scoped_lock lock(fCampaignInfoLock);
    fCampaignInfo = info;
}

std::string tVQXFileDatabaseMgr::ReadVersionInfo(const std::string& folder)
{
    std::string version = tFileDatabaseMgr::ReadVersionInfo(folder);
    return version.empty() ? std::string(kHeaderlessVersion) : version;
}

void tVQXFileDatabaseMgr::AddDatabaseFolder(const std::string& folder)
{
    // The base may leave the folder out, which shows only in the list's size; a description is
    // added just when the list has grown.
    const std::size_t listed = GetDatabases(false).size();
    tFileDatabaseMgr::AddDatabaseFolder(folder);
    if (GetDatabases(false).size() == listed)
        return;
    tCampaignInfo campaign;
    // A failed read leaves the default description, which is still added; skipping it would shift
    // the later indexes against the list of saves.
    ReadCampaignInfo(campaign, folder);
    fCampaignList.push_back(campaign);
}

bool tVQXFileDatabaseMgr::ReadDatabaseInfo(const std::string& folder, tDatabaseInfo& out)
{
    const std::string path = Join(folder, kInfoFileName);
    tVQXDatabaseInfo read;
    try {
        if (!ReadFramedFile(path, read))
            return false;
    } catch (const std::exception& failure) {
        nLog::ErrorStream << "The save description " << path << " is unreadable: " << failure.what()
                          << nLog::EndMessage;
        return false;
    }
    out.fName = read.fName;
    out.fDate = read.fDate;
    out.SetVersion(read.GetVersion());
    // The older layout is replaced by a plain name and date, and the campaign goes to its own
    // file, where AddDatabaseFolder then finds it. If the rewrite of the save description throws,
    // that is logged and the save still counts as read.
    if (read.fHasCampaignInfo) {
        tDatabaseInfo current;
        current.fName = read.fName;
        current.fDate = read.fDate;
        try {
            WriteDatabaseInfo(current, folder);
        } catch (const std::exception& failure) {
            nLog::ErrorStream << "The save description " << path << " could not be rewritten: " << failure.what()
                              << nLog::EndMessage;
        }
        WriteCampaignInfo(read.fCampaignInfo, folder);
    }
    return true;
}

nDatabase::tDatabase* tVQXFileDatabaseMgr::CreateCampaignDatabase(const tCampaignInfo& campaign)
{
    tDatabaseInfo info;
    info.fName = campaign.GetCampaignName();
    // Named through the base, since this class's own CreateDatabase throws.
    nDatabase::tDatabase* database = tFileDatabaseMgr::CreateDatabase(info);
    // Only the stored copy gives up its ID and lock; the current description keeps the campaign as
    // given.
    tCampaignInfo record = campaign;
    record.SetID(nDatabase::tID());
    record.ClearLock();
    database->Create(record);
    SetCurrentCampaignInfo(campaign);
    return database;
}

tCampaignInfo tVQXFileDatabaseMgr::GetCampaignInfo(std::size_t dbInfoIndex) const
{
    // The check reports and carries on, so the bound is tested again before indexing.
    QV_VALIDATE_AT(dbInfoIndex < fCampaignList.size(), kManagerSource, kValidateCampaignIndexLine);
    return dbInfoIndex < fCampaignList.size() ? fCampaignList[dbInfoIndex] : tCampaignInfo();
}

bool tVQXFileDatabaseMgr::ReadCampaignInfo(tCampaignInfo& out, const std::string& folder)
{
    const std::string path = Join(folder, kCampaignInfoFileName);
    // Read into a local, so that a throw halfway leaves the caller's object as it was.
    tCampaignInfo read;
    try {
        if (!ReadFramedFile(path, read))
            return false;
    } catch (const std::exception& failure) {
        nLog::ErrorStream << "The campaign description " << path << " is unreadable: " << failure.what()
                          << nLog::EndMessage;
        return false;
    }
    out = read;
    return true;
}

void tVQXFileDatabaseMgr::WriteCampaignInfo(const tCampaignInfo& info, const std::string& folder)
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
        nDatabase::WriteFileAtomically(Join(folder, kCampaignInfoFileName), bytes.str());
    } catch (const std::exception&) {
        ::nException::ReportFailedValidation("!campaignInfoFile.fail()", kManagerSource, kValidateCampaignWrittenLine);
    }
}
