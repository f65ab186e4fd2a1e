/*
 * Keeps a database's records in memory and in one file: a header, then entries that each have a
 * capacity word, a length and a body. Construction loads the file and, when there is a journal,
 * replays the changes it still holds. Later changes go to the index in memory and to the journal;
 * the file is written whole by Rewrite or patched by WriteChangedEntries, and the journal is
 * emptied after that. Live records, freed places and records of unknown classes are held apart in
 * fIndex, fFreeList and fKept.
 */
#include "common/Database/StreamDatabaseStorage.h"

#include "common/DataStore/DynamicAllocator.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Database/Database.h"
#include "common/Database/DatabaseObject.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"
#include "common/Log/LogStream.h"
#include "common/ProcessSwitches.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

namespace nDatabase {

namespace {

constexpr char kSignature[4] = {'S', 'D', 'S', '0'};
constexpr uint32_t kBodyWriteFlags = 3;
constexpr uint32_t kBodyReadFlags = 5;

// The locations that the storage's checks report.
constexpr const char* kStreamDatabaseStorageSource = "Database/StreamDatabaseStorage";
constexpr int kValidateAllocatorLine = 150;
constexpr int kValidateEraseLine = 479;

uint32_t GetU32(const tFileBytes& bytes, uint64_t position)
{
    return nPlatform::GetLittleEndian<uint32_t>(bytes.data() + position);
}

void PutU32(tFileBytes& bytes, uint64_t position, uint32_t value)
{
    nPlatform::PutLittleEndian<uint32_t>(bytes.data() + position, value);
}

void AppendU32(tFileBytes& bytes, uint32_t value)
{
    uint8_t word[4];
    nPlatform::PutLittleEndian<uint32_t>(word, value);
    bytes.insert(bytes.end(), word, word + 4);
}

// These 12 bytes are the signature, the entry count at offset 4 and the last id at offset 8; Load
// reads them at these offsets and WriteChangedEntries patches them there.
void AppendHeader(tFileBytes& bytes, uint32_t count, uint32_t lastID)
{
    bytes.insert(bytes.end(), kSignature, kSignature + 4);
    AppendU32(bytes, count);
    AppendU32(bytes, lastID);
}

tFileBytes Header(uint32_t count, uint32_t lastID)
{
    tFileBytes bytes;
    AppendHeader(bytes, count, lastID);
    return bytes;
}

// A compact entry at the end: capacity word and length both the body's length.
void AppendEntry(tFileBytes& image, const uint8_t* body, uint32_t length)
{
    uint8_t header[8];
    nPlatform::PutLittleEndian<uint32_t>(header, length);
    nPlatform::PutLittleEndian<uint32_t>(header + 4, length);
    image.insert(image.end(), header, header + 8);
    image.insert(image.end(), body, body + length);
}

// Writes capacity word, length and body at the position (the image grows when needed).
void PutEntry(tFileBytes& image, uint64_t position, uint32_t capacity, const uint8_t* body, uint32_t length)
{
    const uint64_t end = position + tStreamDatabaseStorage::kEntryHeaderSize + length;
    if (image.size() < end)
        image.resize(end);
    PutU32(image, position, capacity);
    PutU32(image, position + 4, length);
    if (length > 0)
        std::memcpy(image.data() + position + tStreamDatabaseStorage::kEntryHeaderSize, body, length);
}

[[noreturn]] void ThrowCorrupt(const std::string& path, const std::string& what, uint64_t offset, int line)
{
    const std::string message =
        "Corrupt database file " + path + ": " + what + " (at offset " + std::to_string(offset) + ")";
    throw nException::tBaseException(message.c_str(), QV_SOURCE_FILE, line);
}

}  // namespace

tStreamDatabaseStorage::tStreamDatabaseStorage(const std::string& folder)
    : fCompactOnClose(1),
      fPath(folder.empty() ? std::string(kDefaultFileName) : folder + "/" + kDefaultFileName)
{
    Load();
}

// The folder and file name are joined as they stand, so the folder must bring its own separator at
// the end.
tStreamDatabaseStorage::tStreamDatabaseStorage(const std::string& folder, const std::string& fileName,
                                               bool compactOnClose, bool journal)
    : fCompactOnClose(compactOnClose ? 1 : 0),
      fPath(folder + fileName)
{
    Load();
    if (!journal)
        return;
    // The destructor does not run when a constructor throws, so the records that Load made are
    // deleted here.
    try {
        OpenJournal();
    } catch (...) {
        Clear();
        throw;
    }
}

// "data/x.db" gives the journal's name behind "data/", and a path without a slash gives the bare
// name.
std::string tStreamDatabaseStorage::JournalPathFor(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = tDatabaseJournal::kDefaultFileName;
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

// Brings the changes the journal still holds into the loaded records. Frames are applied in order
// up to the first that fails, and applied is then the byte where the last good frame ends: what
// lies behind it is reported and dropped, even if later frames are whole. The closing Rewrite puts
// the result in the file and empties the journal.
void tStreamDatabaseStorage::OpenJournal()
{
    fJournal = std::make_unique<tDatabaseJournal>(JournalPathFor(fPath));
    tFileBytes bytes;
    if (!ReadWholeFile(fJournal->GetPath(), bytes) || bytes.empty())
        return;
    tDatabaseJournal::tScan scan = tDatabaseJournal::Scan(bytes.data(), bytes.size());
    uint64_t applied = 0;
    for (const tDatabaseJournal::tFrame& frame : scan.fFrames) {
        if (!ApplyFrame(frame))
            break;
        applied =
            frame.fOffset + tDatabaseJournal::kFrameHeaderSize + tDatabaseJournal::kPayloadHeaderSize + frame.fBodySize;
    }
    if (applied < bytes.size())
        nLog::GeneralStream << nLog::Warning << "The database journal " << fJournal->GetPath() << " ends in "
                            << bytes.size() - applied << " bytes that are not a whole change; they were cut"
                            << nLog::EndMessage;
    // The file takes in what the journal held, which then holds nothing.
    Rewrite();
}

bool tStreamDatabaseStorage::ApplyFrame(const tDatabaseJournal::tFrame& frame)
{
    const tID id(frame.fID);
    // A crash after the file was replaced but before the journal was emptied leaves changes that
    // the file already has. Deleting an absent id therefore counts as applied, and a put simply
    // replaces the record.
    if (frame.fKind == tDatabaseJournal::kDelete) {
        const auto found = fIndex.find(id);
        if (found != fIndex.end()) {
            delete found->second.fObject;
            fIndex.erase(found);
        }
        return true;
    }
    std::string keyText;
    tDatabaseObject* object = nullptr;
    try {
        // The journal holds what this program wrote: always with the record headers.
        object = ReadRecord(frame.fBody, frame.fBodySize, keyText, false);
    } catch (const std::exception& failure) {
        nLog::ErrorStream << "A change in the database journal does not read back: " << failure.what()
                          << nLog::EndMessage;
        return false;
    }
    if (object == nullptr || object->GetID() != id || !id.IsValid()) {
        nLog::ErrorStream << "A change in the database journal at offset " << frame.fOffset
                          << (object == nullptr ? " holds a record of the unknown class \"" + keyText + "\""
                                                : std::string(" names another record than its own"))
                          << nLog::EndMessage;
        delete object;
        return false;
    }
    tEntryDescriptor& entry = fIndex[id];
    delete entry.fObject;
    entry.fObject = object;
    entry.fChanged = 1;
    // With a last id of 5 in the file and a put for id 7, this raises it to 7, so that AddNew goes
    // on with 8.
    if (id.Get() > fLastID)
        fLastID = id.Get();
    return true;
}

void tStreamDatabaseStorage::JournalPut(const tDatabaseObject* object)
{
    if (!fJournal)
        return;
    // The body is built at once from the record's present state, so the record must be changed and
    // have its id before this is called.
    const nDataStore::tBuffer body = BuildBody(object);
    fJournal->AppendPut(object->GetID().Get(), body.Data(), body.Size());
    if (fJournal->Size() < tDatabaseJournal::kWholeSaveBytes)
        return;
    // The change is already in the journal, so a failed whole save is logged and the caller goes
    // on.
    try {
        Rewrite();
    } catch (const std::exception& failure) {
        nLog::ErrorStream << "The database file could not be saved whole; its journal keeps growing: " << failure.what()
                          << nLog::EndMessage;
    }
}

// Call this only once the file holds the journal's changes, since it drops the journal's copy of
// them.
void tStreamDatabaseStorage::EmptyJournal()
{
    if (fJournal)
        fJournal->Truncate();
}

tStreamDatabaseStorage::~tStreamDatabaseStorage()
{
    // Should the last write fail, the journal still holds every change.
    if (fJournal)
        fJournal->Commit();
    // A failed write is logged because a destructor must not throw. Clear has to wait until
    // afterwards, as both ways of writing read the records.
    try {
        if (fCompactOnClose != 0)
            Rewrite();
        else
            WriteChangedEntries();
    } catch (const std::exception& failure) {
        nLog::ErrorStream << "The database file was not written; it keeps its previous contents: " << failure.what()
                          << nLog::EndMessage;
    }
    Clear();
}

// The switch belongs to the process and is read while a file loads, so it has to be set before a
// storage is constructed. Journal replay passes false and ignores it.
void tStreamDatabaseStorage::SetReadWithoutHeaders(uint8_t on)
{
    nCommon::ProcessSwitches().fReadWithoutHeaders = on != 0;
}

void tStreamDatabaseStorage::Clear()
{
    for (auto& [id, entry] : fIndex)
        delete entry.fObject;
    fIndex.clear();
    fFreeList.clear();
    fKept.clear();
    fLastID = 0;
}

void tStreamDatabaseStorage::CreateFile()
{
    WriteFileAtomically(fPath, Header(0, fLastID));
}

void tStreamDatabaseStorage::Load()
{
    Clear();
    tFileBytes file;
    if (!ReadWholeFile(fPath, file)) {
        CreateFile();
        return;
    }
    // A wrong signature is thrown as a std::string, so a handler for std::exception does not catch
    // it.
    if (file.size() < 4 || std::memcmp(file.data(), kSignature, 4) != 0)
        throw std::string("bad file signature");
    try {
        if (file.size() < kHeaderSize)
            ThrowCorrupt(fPath, "the header is cut short", 4, __LINE__);
        const uint32_t count = GetU32(file, 4);
        fLastID = GetU32(file, 8);
        // Dividing bounds the count without a product: a file of 52 bytes has 40 behind the
        // 12-byte header, room for at most 5 entry headers of 8 bytes.
        if (count > (file.size() - kHeaderSize) / kEntryHeaderSize)
            ThrowCorrupt(fPath, "the entry count " + std::to_string(count) + " exceeds what the file can hold", 4,
                         __LINE__);
        uint64_t position = kHeaderSize;
        for (uint32_t i = 0; i < count; ++i)
            ReadEntry(file, position);
    } catch (...) {
        // Load runs from the constructors, where no destructor would delete the records read so
        // far.
        Clear();
        throw;
    }
}

// Reads one entry and moves position to the next. The step is the capacity, not the length: an
// entry at 12 with capacity 32 and length 20 has its body at 20 and the next entry at 52. The
// checks keep position within the file, so the subtraction from file.size() cannot wrap.
void tStreamDatabaseStorage::ReadEntry(const tFileBytes& file, uint64_t& position)
{
    if (file.size() - position < kEntryHeaderSize)
        ThrowCorrupt(fPath, "an entry header is cut short", position, __LINE__);
    const uint32_t word = GetU32(file, position);
    const uint32_t capacity = word & ~kDeletedBit;
    const uint32_t length = GetU32(file, position + 4);
    const uint64_t bodyStart = position + kEntryHeaderSize;
    const uint64_t available = file.size() - bodyStart;
    if (length > available)
        throw nException::tOutOfBounds("std::istream inputStream", 0, static_cast<uint32_t>(available), length,
                                       QV_SOURCE_FILE, __LINE__);
    if (length > capacity)
        ThrowCorrupt(fPath, "an entry's length exceeds its capacity", position, __LINE__);
    if (capacity > available)
        ThrowCorrupt(fPath, "an entry's space runs past the end of the file", position, __LINE__);

    tEntryDescriptor entry;
    entry.fPosition = position;
    entry.fCapacity = capacity;
    const uint64_t entryStart = position;
    position = bodyStart + capacity;
    if ((word & kDeletedBit) != 0) {
        fFreeList.push_back(entry);
        return;
    }

    std::string keyText;
    tDatabaseObject* object = nullptr;
    try {
        object = ReadRecord(file.data() + bodyStart, length, keyText, nCommon::ProcessSwitches().fReadWithoutHeaders);
    } catch (const std::exception& failure) {
        ThrowCorrupt(fPath, std::string("a record does not read back: ") + failure.what(), entryStart, __LINE__);
    }
    if (object == nullptr) {
        // A class this program cannot make: its bytes are kept and written back.
        nLog::ErrorStream << "The database file " << fPath << " holds a record of the unknown class \"" << keyText
                          << "\" at offset " << entryStart << "; it is kept as it is" << nLog::EndMessage;
        fKept.push_back({entry, tFileBytes(file.begin() + bodyStart, file.begin() + bodyStart + length)});
        return;
    }
    const tID id = object->GetID();
    std::string fault;
    if (!id.IsValid())
        fault = "a record has no id";
    else if (id.Get() > fLastID)
        fault = "a record's id " + std::to_string(id.Get()) + " is above the last id";
    else if (fIndex.count(id) != 0)
        fault = "the id " + std::to_string(id.Get()) + " is stored twice";
    if (!fault.empty()) {
        // The record is not in the index yet, so Clear would not reach it.
        delete object;
        ThrowCorrupt(fPath, fault, entryStart, __LINE__);
    }
    entry.fObject = object;
    fIndex[id] = entry;
}

// Makes a record from its bytes: the class name comes first and picks the allocator. A null result
// means that the class is unknown or is no database record; an object made up to then is deleted.
tDatabaseObject* tStreamDatabaseStorage::ReadRecord(const uint8_t* bytes, uint32_t length, std::string& keyText,
                                                    bool withoutHeaders)
{
    nDataStore::tBuffer body;
    body.Append(bytes, length);
    nDataStore::tInput input(&body);
    input.SetFlags(kBodyReadFlags, true);
    input.ReadString(keyText);
    tDynamicAllocator* allocators = tDynamicAllocator::Instance();
    const int32_t allocatorID = allocators->FindIndexByName(keyText);
    QV_VALIDATE_TEXT_AT(allocatorID != tDynamicAllocator::kInvalidAllocatorID, "allocID != kInvalidAllocatorID",
                        kStreamDatabaseStorageSource, kValidateAllocatorLine);
    std::unique_ptr<tAllocatedClass> made(allocators->Create(allocatorID));
    auto* object = dynamic_cast<tDatabaseObject*>(made.get());
    if (object == nullptr)
        return nullptr;
    made.release();
    // Owned again while reading, so that a record whose bytes make the reader throw is deleted.
    std::unique_ptr<tDatabaseObject> owned(object);
    if (withoutHeaders) {
        object->SetVersion(0);
        object->ReadBody(input);
    } else {
        nDataStore::ReadStreamable(input, *object);
    }
    return owned.release();
}

void tStreamDatabaseStorage::Attach(tDatabase* database)
{
    for (auto& [id, entry] : fIndex)
        database->AddLoadedObject(entry.fObject);
}

void tStreamDatabaseStorage::MarkChanged(const tID& id)
{
    const auto found = fIndex.find(id);
    QV_VALIDATE_TEXT(found != fIndex.end(), "MarkChanged of a stored id");
    if (found == fIndex.end())
        return;
    found->second.fChanged = 1;
    JournalPut(found->second.fObject);
}

void tStreamDatabaseStorage::AddNew(tID& newID, tDatabaseObject* object)
{
    // Checked before anything changes; one more step would wrap the counter to 0, which means no
    // id.
    if (fLastID == std::numeric_limits<uint32_t>::max())
        throw nException::tBaseException("The database has handed out every record id", QV_SOURCE_FILE, __LINE__);
    newID = tID(fLastID + 1);
    fLastID = newID.Get();
    object->SetID(newID);
    tEntryDescriptor entry;
    entry.fChanged = 1;
    entry.fObject = object;
    fIndex[newID] = entry;
    JournalPut(object);
}

void tStreamDatabaseStorage::Delete(tID id)
{
    const auto found = fIndex.find(id);
    QV_VALIDATE_TEXT_AT(found != fIndex.end(), "eraseCount == 1", kStreamDatabaseStorageSource, kValidateEraseLine);
    if (found == fIndex.end())
        return;
    if (fJournal)
        fJournal->AppendDelete(id.Get());
    tEntryDescriptor entry = found->second;
    // Position 0 means that the record has no place in the file yet; the header lies there, so no
    // stored entry can.
    if (entry.fPosition != 0) {
        // Only the top byte of the little-endian capacity word changes: one byte written.
        const uint8_t top = uint8_t(((entry.fCapacity | kDeletedBit) >> 24) & 0xFF);
        // A failed mark does not stop the deletion: the space joins the free list, and the next
        // write marks it again or leaves it out.
        try {
            WriteByteInPlace(fPath, entry.fPosition, entry.fCapacity, 3, top);
        } catch (const std::exception& failure) {
            nLog::ErrorStream << "A deleted record could not be marked in the database file; the next save drops it: "
                              << failure.what() << nLog::EndMessage;
        }
        tEntryDescriptor freed = entry;
        freed.fChanged = 0;
        freed.fObject = nullptr;
        fFreeList.push_back(freed);
    }
    entry.fObject->Kill();
    fIndex.erase(found);
}

// The class name goes ahead of the record because ReadRecord needs it to make the object it reads
// into.
void tStreamDatabaseStorage::WriteBody(nDataStore::tOutput& output, const tDatabaseObject* object)
{
    // The key's text as it is held: no std::string made for every record.
    output.WriteString(object->ClassKey().KeyText());
    nDataStore::WriteStreamable(output, *object);
}

nDataStore::tBuffer tStreamDatabaseStorage::BuildBody(const tDatabaseObject* object)
{
    nDataStore::tBuffer body;
    nDataStore::tOutput output(&body);
    output.SetFlags(kBodyWriteFlags, true);
    WriteBody(output, object);
    return body;
}

uint32_t tStreamDatabaseStorage::EntryCount() const
{
    return static_cast<uint32_t>(fIndex.size() + fFreeList.size() + fKept.size());
}

void tStreamDatabaseStorage::Save()
{
    // Writing the changed entries in place first would be superseded byte for byte by
    // the rewrite, and a crash between the two could leave a mix.
    Rewrite();
}

// Writes the live and kept records without gaps and then adopts the new layout. A throw before the
// file is replaced leaves the descriptors, free list and journal as they were.
void tStreamDatabaseStorage::Rewrite()
{
    // Each body is written into one small buffer and appended to the image behind its
    // length words at once, while it is still in the cache: the image is the only large
    // block, and no byte of the file is written before its value is known.
    uint64_t kept = 0;
    for (const tKeptEntry& entry : fKept)
        kept += kEntryHeaderSize + entry.fBody.size();
    tFileBytes image;
    image.reserve(kHeaderSize + uint64_t(fIndex.size()) * kEntryHeaderSize + fBodyBytesHint + kept);
    AppendHeader(image, static_cast<uint32_t>(fIndex.size() + fKept.size()), fLastID);
    // Running totals of the body sizes. Bodies of 20 and 30 bytes give 20 and 50; below, the
    // differences give the capacities back, and the entries get the positions 12 and 40, with 78
    // as the next.
    std::vector<uint32_t> ends;
    ends.reserve(fIndex.size());
    std::vector<tEntryDescriptor*> entries;
    entries.reserve(fIndex.size());
    uint32_t bodyBytes = 0;
    {
        nDataStore::tBuffer body;
        nDataStore::tOutput output(&body);
        output.SetFlags(kBodyWriteFlags, true);
        for (auto& [id, entry] : fIndex) {
            body.Clear();
            WriteBody(output, entry.fObject);
            AppendEntry(image, body.Data(), body.Size());
            bodyBytes += body.Size();
            ends.push_back(bodyBytes);
            // Pointers into the map stay valid, since nothing is added or removed before they are
            // used.
            entries.push_back(&entry);
        }
    }
    for (const tKeptEntry& entry : fKept)
        AppendEntry(image, entry.fBody.data(), static_cast<uint32_t>(entry.fBody.size()));
    // The journal is emptied after the replacement; the other way round, a failed write would lose
    // its changes.
    WriteFileAtomically(fPath, image);
    EmptyJournal();

    // Only once the new file is in place do the descriptors describe it.
    uint64_t position = kHeaderSize;
    uint32_t start = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        tEntryDescriptor& entry = *entries[i];
        entry.fChanged = 0;
        entry.fPosition = position;
        entry.fCapacity = ends[i] - start;
        position += kEntryHeaderSize + entry.fCapacity;
        start = ends[i];
    }
    for (tKeptEntry& entry : fKept) {
        entry.fPlace.fPosition = position;
        entry.fPlace.fCapacity = static_cast<uint32_t>(entry.fBody.size());
        position += kEntryHeaderSize + entry.fPlace.fCapacity;
    }
    fFreeList.clear();
    fBodyBytesHint = bodyBytes;
}

// Patches a copy of the file in memory, so unchanged and kept entries stay where they are. The
// index and free list are copies as well: a throw, or turning to Rewrite halfway, does not leave
// the members half updated.
void tStreamDatabaseStorage::WriteChangedEntries()
{
    tFileBytes image;
    const bool read = ReadWholeFile(fPath, image);
    if (!read || image.size() < kHeaderSize || std::memcmp(image.data(), kSignature, 4) != 0) {
        // Not the file the descriptors describe: write it whole.
        Rewrite();
        return;
    }
    std::map<tID, tEntryDescriptor> index = fIndex;
    std::vector<tEntryDescriptor> freeList = fFreeList;
    // A place must lie behind the header and end inside the image; otherwise the descriptors and
    // the file disagree and the file is written whole.
    auto fits = [&image](const tEntryDescriptor& entry) {
        return entry.fPosition >= kHeaderSize && entry.fPosition + kEntryHeaderSize + entry.fCapacity <= image.size();
    };
    // Deletions whose mark did not reach the file are marked again.
    for (const tEntryDescriptor& entry : freeList) {
        if (!fits(entry)) {
            Rewrite();
            return;
        }
        PutU32(image, entry.fPosition, entry.fCapacity | kDeletedBit);
    }
    for (auto& [id, entry] : index) {
        if (entry.fChanged == 0)
            continue;
        const nDataStore::tBuffer body = BuildBody(entry.fObject);
        const uint32_t length = body.Size();
        if (entry.fPosition != 0 && !fits(entry)) {
            Rewrite();
            return;
        }
        // A body that fits stays in place and keeps its capacity. One grown from 20 to 30 bytes
        // gives up its place and takes the first free one of at least 30, with that place's whole
        // capacity, or goes to the end with capacity 30. New records, still at position 0, look
        // for space the same way.
        if (length > entry.fCapacity) {
            if (entry.fPosition != 0) {
                PutU32(image, entry.fPosition, entry.fCapacity | kDeletedBit);
                tEntryDescriptor freed = entry;
                freed.fObject = nullptr;
                freed.fChanged = 0;
                freeList.push_back(freed);
            }
            const auto space = std::find_if(freeList.begin(), freeList.end(),
                                            [length](const tEntryDescriptor& e) { return e.fCapacity >= length; });
            if (space != freeList.end()) {
                entry.fPosition = space->fPosition;
                entry.fCapacity = space->fCapacity;
                // Taken out of the list so that no other record gets it; PutEntry writes the
                // capacity without the deleted bit, which makes the entry live.
                freeList.erase(space);
            } else {
                entry.fPosition = image.size();
                entry.fCapacity = length;
            }
        }
        PutEntry(image, entry.fPosition, entry.fCapacity, body.Data(), length);
        entry.fChanged = 0;
    }
    // Load walks the entries one by one, so freed places must be counted or the last entries would
    // not be read.
    PutU32(image, 4, static_cast<uint32_t>(index.size() + freeList.size() + fKept.size()));
    PutU32(image, 8, fLastID);
    WriteFileAtomically(fPath, image);
    EmptyJournal();
    fIndex = std::move(index);
    fFreeList = std::move(freeList);
}

}  // namespace nDatabase
