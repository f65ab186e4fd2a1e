#pragma once
// The storage that keeps every record of one database in one binary file, headed
// "SDS0":
//   offset 0  "SDS0"   4  entry count (u32)   8  last id (u32)   12  the entries
// Each entry: a capacity word (bit 31: deleted; bits 0-30: capacity C), the body
// length L (L <= C), the L body bytes and C - L bytes of slack. A live body is the
// record's class key text as a string and the record framed with a version byte and a
// class check word. All integers little-endian.
//
// Every save writes the whole file anew, records in id order with C = L, through a
// temporary file renamed over the old one: a crash or a full disk leaves the previous
// file whole, and a failed save changes nothing here, so the next one retries. A
// deletion reaches the file at once as a one-byte write of the deleted bit.
//
// With a journal (tDatabaseJournal, "Vqx2Spd.jnl" beside the file) every new, changed
// or deleted record is also appended there as it happens, and the journal's Commit puts
// those changes on disk between whole saves. Opening applies the journal's whole frames
// over the file in order (a torn or bad tail is cut, with one Warning naming its bytes)
// and then saves whole; every whole save empties the journal, and a journal grown to
// tDatabaseJournal::kWholeSaveBytes brings one on.
#include "common/DataStore/Buffer.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/DatabaseJournal.h"
#include "common/Database/DatabaseStorage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nDataStore {
class tOutput;
}

namespace nDatabase {

class tStreamDatabaseStorage : public tDatabaseStorage {
public:
    static constexpr const char* kDefaultFileName = "Vqx2Spd.sds";
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kEntryHeaderSize = 8;
    static constexpr uint32_t kDeletedBit = 0x80000000u;

    struct tEntryDescriptor {
        uint8_t fChanged = 0;
        uint32_t fCapacity = 0;
        // 0: not in the file yet (the header is there).
        uint64_t fPosition = 0;
        // Owned; null for a free entry.
        tDatabaseObject* fObject = nullptr;
    };

    // The file folder + "/" + the default name; compacted when the storage is destroyed.
    explicit tStreamDatabaseStorage(const std::string& folder);
    // folder + fileName joined as given; the journal, when kept, beside that file.
    tStreamDatabaseStorage(const std::string& folder, const std::string& fileName, bool compactOnClose,
                           bool journal = false);
    // Writes the file (compacted or changed entries in place) and deletes the records.
    // A failure is written to the log: the previous file stays whole.
    ~tStreamDatabaseStorage() override;

    // Throws nException::tBaseException when the file cannot be written.
    void Save() override;
    void Attach(tDatabase* database) override;
    void MarkChanged(const tID& id) override;
    void AddNew(tID& newID, tDatabaseObject* object) override;
    void Delete(tID id) override;
    // The whole file anew, compact, in id order.
    virtual void Rewrite();

    static void SetReadWithoutHeaders(uint8_t on);

    // Null without a journal.
    tDatabaseJournal* GetJournal() override { return fJournal.get(); }
    // The journal's path for a database file's path.
    static std::string JournalPathFor(const std::string& path);

    const std::string& GetPath() const { return fPath; }
    uint32_t GetLastID() const { return fLastID; }
    const std::map<tID, tEntryDescriptor>& GetIndex() const { return fIndex; }
    const std::vector<tEntryDescriptor>& GetFreeList() const { return fFreeList; }
    // Entries whose record class this program cannot make, kept byte for byte.
    std::size_t GetKeptEntryCount() const { return fKept.size(); }

private:
    struct tKeptEntry {
        tEntryDescriptor fPlace;
        tFileBytes fBody;
    };

    void Load();
    void Clear();
    void CreateFile();
    void ReadEntry(const tFileBytes& file, uint64_t& position);
    // The record a live body holds; null when this program cannot make its class (the
    // key text says which). Throws when the body does not read.
    static tDatabaseObject* ReadRecord(const uint8_t* body, uint32_t length, std::string& keyText, bool withoutHeaders);
    // Opens the journal and applies what it holds; saves whole when it held anything.
    void OpenJournal();
    // A frame over the records; false when its record does not read.
    bool ApplyFrame(const tDatabaseJournal::tFrame& frame);
    void JournalPut(const tDatabaseObject* object);
    // After a whole save: the journal holds nothing the file lacks.
    void EmptyJournal();
    // The changed entries written where they fit, the rest moved, as one whole-file write.
    void WriteChangedEntries();
    // The body of a live entry: the class key text, then the framed record.
    static void WriteBody(nDataStore::tOutput& output, const tDatabaseObject* object);
    static nDataStore::tBuffer BuildBody(const tDatabaseObject* object);
    uint32_t EntryCount() const;

    uint8_t fCompactOnClose;
    std::string fPath;
    uint32_t fLastID = 0;
    std::map<tID, tEntryDescriptor> fIndex;
    std::vector<tEntryDescriptor> fFreeList;
    std::vector<tKeptEntry> fKept;
    // The body bytes of the last rewrite: the next one reserves that much at once.
    uint32_t fBodyBytesHint = 0;
    std::unique_ptr<tDatabaseJournal> fJournal;
};

}  // namespace nDatabase
