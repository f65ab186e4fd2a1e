/*
 * Turns record changes into checksummed frames, queues them in memory and moves them to the
 * journal file in batches. An append only extends fPending under fPendingLock. Commit swaps that
 * buffer out and writes it at offset fFileBytes while appends go on, then either advances
 * fFileBytes or puts the frames back in the queue. Scan is the reading side: it walks the layout
 * MakeFrame builds and accepts nothing after the first frame it has to refuse.
 */
#include "common/Database/DatabaseJournal.h"

#include "common/Debug/Exception.h"
#include "common/Debug/SourceFile.h"
#include "common/Log/LogStream.h"
#include "platform/Crc32.h"
#include "platform/FileAccess.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace nDatabase {

namespace {

// The most that one write call moves.
constexpr uint64_t kLargestWrite = uint64_t{1} << 30;

// Goes in pieces because the byte count given to WriteAt is 32 bits wide: 2.5 GiB is written as 1,
// 1 and 0.5 GiB. A short piece counts as failure, and whatever was already written stays for the
// caller to cut off.
bool WriteAll(int file, const uint8_t* bytes, uint64_t size, uint64_t offset)
{
    for (uint64_t done = 0; done < size;) {
        const auto piece = static_cast<uint32_t>(std::min(size - done, kLargestWrite));
        if (nPlatform::WriteAt(file, bytes + done, piece, static_cast<int64_t>(offset + done)) != int64_t(piece))
            return false;
        done += piece;
    }
    return true;
}

}  // namespace

tDatabaseJournal::tScan tDatabaseJournal::Scan(const uint8_t* bytes, std::size_t size)
{
    tScan scan;
    uint64_t position = 0;
    while (size - position >= kFrameHeaderSize) {
        const uint32_t length = nPlatform::GetLittleEndian<uint32_t>(bytes + position);
        const uint32_t crc = nPlatform::GetLittleEndian<uint32_t>(bytes + position + 4);
        const uint64_t payloadStart = position + kFrameHeaderSize;
        // The length is compared with the bytes that remain instead of being added to the
        // position, so a huge value in a damaged header cannot wrap around. It must also cover
        // kind and id, or the subtraction for fBodySize below would underflow.
        if (length < kPayloadHeaderSize || length > size - payloadStart)
            break;
        const uint8_t* payload = bytes + payloadStart;
        if (nPlatform::Crc32Of(payload, length) != crc)
            break;
        tFrame frame;
        frame.fKind = payload[0];
        frame.fID = nPlatform::GetLittleEndian<uint32_t>(payload + 1);
        frame.fBody = payload + kPayloadHeaderSize;
        frame.fBodySize = length - kPayloadHeaderSize;
        frame.fOffset = position;
        const bool fits =
            (frame.fKind == kPut && frame.fBodySize > 0) || (frame.fKind == kDelete && frame.fBodySize == 0);
        if (!fits)
            break;
        scan.fFrames.push_back(frame);
        position = payloadStart + length;
    }
    scan.fWholeBytes = position;
    scan.fTailBytes = size - position;
    return scan;
}

tFileBytes tDatabaseJournal::MakeFrame(uint8_t kind, uint32_t id, const uint8_t* body, std::size_t bodySize)
{
    // The length word counts kind and id too, so a body may have at most 2^32 - 1 - 5 bytes before
    // the cast below would lose bits.
    if (bodySize > std::numeric_limits<uint32_t>::max() - kPayloadHeaderSize)
        throw nException::tBaseException("A database record is too large for the journal", QV_SOURCE_FILE, __LINE__);
    const auto length = static_cast<uint32_t>(kPayloadHeaderSize + bodySize);
    tFileBytes frame(kFrameHeaderSize + length);
    uint8_t* payload = frame.data() + kFrameHeaderSize;
    payload[0] = kind;
    nPlatform::PutLittleEndian<uint32_t>(payload + 1, id);
    // A delete comes with a null body, and memcpy must not be given a null pointer even for zero
    // bytes.
    if (bodySize > 0)
        std::memcpy(payload + kPayloadHeaderSize, body, bodySize);
    nPlatform::PutLittleEndian<uint32_t>(frame.data(), length);
    nPlatform::PutLittleEndian<uint32_t>(frame.data() + 4, nPlatform::Crc32Of(payload, length));
    return frame;
}

tDatabaseJournal::tDatabaseJournal(std::string path) : fPath(std::move(path))
{
    nPlatform::tUnsharedOpen how;
    how.fCreate = true;
    fFile = nPlatform::OpenUnshared(fPath, how);
    uint64_t size = 0;
    if (!fFile || !nPlatform::FileSize(fFile.Get(), size)) {
        const std::string message =
            "Could not open the database journal " + fPath + ": " + nPlatform::FileAccessErrorText();
        throw nException::tBaseException(message.c_str(), QV_SOURCE_FILE, __LINE__);
    }
    // This is also the offset of the first write, so a Commit extends what the file already held.
    fFileBytes = size;
}

tDatabaseJournal::~tDatabaseJournal() = default;

void tDatabaseJournal::Append(const tFileBytes& frame)
{
    std::lock_guard<std::mutex> pending(fPendingLock);
    fPending.insert(fPending.end(), frame.begin(), frame.end());
}

void tDatabaseJournal::AppendPut(uint32_t id, const uint8_t* body, std::size_t bodySize)
{
    Append(MakeFrame(kPut, id, body, bodySize));
}

void tDatabaseJournal::AppendDelete(uint32_t id)
{
    Append(MakeFrame(kDelete, id, nullptr, 0));
}

bool tDatabaseJournal::Commit()
{
    std::lock_guard<std::mutex> file(fFileLock);
    tFileBytes frames;
    {
        std::lock_guard<std::mutex> pending(fPendingLock);
        if (fPending.empty())
            return true;
        // The swap empties the queue in one short step, and fWriting keeps HasPending true while
        // the frames are in neither the queue nor safely on disk.
        frames.swap(fPending);
        fWriting = true;
    }
    const uint64_t end = fFileBytes.load(std::memory_order_acquire);
    const bool written = WriteAll(fFile.Get(), frames.data(), frames.size(), end);
    const bool synced = written && nPlatform::SyncFileData(fFile.Get());
    // A flush that fails is counted as well; after a failed write no flush was tried.
    if (written)
        fSyncs.fetch_add(1, std::memory_order_acq_rel);
    std::lock_guard<std::mutex> pending(fPendingLock);
    fWriting = false;
    if (synced) {
        fFileBytes.store(end + frames.size(), std::memory_order_release);
        return true;
    }
    // Taken before the truncation, since another file call could replace the error it describes.
    const std::string reason = nPlatform::FileAccessErrorText();
    // A part written must not stand before the frames that follow it.
    nPlatform::TruncateFile(fFile.Get(), end);
    // Frames appended during the write are newer and must stay behind these. Put 5 followed by
    // delete 5 would otherwise turn into delete 5 followed by put 5, and the record would come
    // back.
    frames.insert(frames.end(), fPending.begin(), fPending.end());
    fPending.swap(frames);
    nLog::ErrorStream << "The database journal " << fPath << " could not be " << (written ? "flushed" : "written")
                      << "; its changes stay in memory for the next try: " << reason << nLog::EndMessage;
    return false;
}

bool tDatabaseJournal::Truncate()
{
    std::lock_guard<std::mutex> file(fFileLock);
    std::lock_guard<std::mutex> pending(fPendingLock);
    if (fFileBytes.load(std::memory_order_acquire) != 0 && !nPlatform::TruncateFile(fFile.Get(), 0)) {
        // The frames in memory stay too: applied after the old ones, they still end in
        // the state of the save.
        nLog::ErrorStream << "The database journal " << fPath
                          << " could not be emptied; its changes are applied again at the next start: "
                          << nPlatform::FileAccessErrorText() << nLog::EndMessage;
        return false;
    }
    // Reached only when the file is empty, so the queue and the file are dropped together or not
    // at all.
    fPending.clear();
    fFileBytes.store(0, std::memory_order_release);
    return true;
}

bool tDatabaseJournal::HasPending() const
{
    std::lock_guard<std::mutex> pending(fPendingLock);
    return !fPending.empty() || fWriting;
}

uint64_t tDatabaseJournal::Size() const
{
    std::lock_guard<std::mutex> pending(fPendingLock);
    return fFileBytes.load(std::memory_order_acquire) + fPending.size();
}

}  // namespace nDatabase
