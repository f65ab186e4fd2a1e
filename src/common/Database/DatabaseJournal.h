#pragma once
// The record changes made since the last whole save of a database file, kept in a file
// beside it ("Vqx2Spd.jnl"), so that a process that dies between two whole saves loses
// nothing it has committed. The file is a run of frames, each:
//   u32 length of the payload   u32 CRC-32 of the payload   payload:
//   u8 kind (1 put, 2 delete)   u32 record id   the entry body as the database file
//   stores it (puts only)
// All integers little-endian; the CRC is the reflected one of nPlatform::Crc32Of.
//
// Changes are appended to memory first; Commit writes them after the frames already in
// the file and flushes the file's bytes once, however many frames it writes. Truncate
// empties the journal once a whole save holds every change. One process at a time
// keeps a journal open (a second open of the file fails). Appends, Commit and Truncate
// may come from any thread: the file steps are taken one at a time, and an append
// waits only for the memory step.
#include "common/Database/AtomicFile.h"
#include "platform/FileDescriptor.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace nDatabase {

class tDatabaseJournal {
public:
    static constexpr const char* kDefaultFileName = "Vqx2Spd.jnl";
    static constexpr uint8_t kPut = 1;
    static constexpr uint8_t kDelete = 2;
    // The length and CRC words before each payload.
    static constexpr uint32_t kFrameHeaderSize = 8;
    // Kind and id: the payload of a delete, the least of any frame.
    static constexpr uint32_t kPayloadHeaderSize = 5;
    // A journal this long asks its database for a whole save.
    static constexpr uint64_t kWholeSaveBytes = uint64_t{64} << 20;

    // One whole frame of a scanned journal; the body points into the scanned bytes.
    struct tFrame {
        uint8_t fKind = 0;
        uint32_t fID = 0;
        const uint8_t* fBody = nullptr;
        uint32_t fBodySize = 0;
        uint64_t fOffset = 0;
    };
    struct tScan {
        std::vector<tFrame> fFrames;
        // The bytes of the whole frames from the start; the rest is a torn or bad tail.
        uint64_t fWholeBytes = 0;
        uint64_t fTailBytes = 0;
    };
    // The frames from the start up to the first that is cut short, fails its CRC, has
    // an unknown kind or a payload that does not fit its kind.
    static tScan Scan(const uint8_t* bytes, std::size_t size);

    // The frame as the file holds it.
    static tFileBytes MakeFrame(uint8_t kind, uint32_t id, const uint8_t* body, std::size_t bodySize);

    // Opens the journal at the path for this process, made when missing, its frames
    // kept; throws nException::tBaseException when it cannot be opened or is held open
    // by another.
    explicit tDatabaseJournal(std::string path);
    ~tDatabaseJournal();

    void AppendPut(uint32_t id, const uint8_t* body, std::size_t bodySize);
    void AppendDelete(uint32_t id);

    // Writes the frames appended so far and flushes the file once. True when every
    // frame appended before the call is on disk (nothing to do is true). On a failure
    // the file is cut back to its last whole frame, the frames stay in memory for the
    // next Commit, and the reason is logged as an Error.
    bool Commit();
    // Empties the file and drops the frames in memory; false (an Error logged) when the
    // file could not be cut, in which case every frame stays: applied in order over the
    // newer save, they end in its state.
    bool Truncate();

    // Frames appended and not yet on disk (also while a Commit writes them).
    bool HasPending() const;
    // The bytes in the file and in memory.
    uint64_t Size() const;
    // How many times the file was flushed.
    uint64_t SyncCount() const { return fSyncs.load(std::memory_order_acquire); }
    const std::string& GetPath() const { return fPath; }

    tDatabaseJournal(const tDatabaseJournal&) = delete;
    tDatabaseJournal& operator=(const tDatabaseJournal&) = delete;

private:
    void Append(const tFileBytes& frame);

    std::string fPath;
    nPlatform::tFileDescriptor fFile;
    // Taken for the file steps (Commit, Truncate), before fPendingLock.
    std::mutex fFileLock;
    mutable std::mutex fPendingLock;
    tFileBytes fPending;
    // Set while a Commit writes the frames it took out of fPending.
    bool fWriting = false;
    // The bytes in the file; written under both locks.
    std::atomic<uint64_t> fFileBytes{0};
    std::atomic<uint64_t> fSyncs{0};
};

}  // namespace nDatabase
