// Database journals over a small save: the first byte's bit 0 mends the CRC of every
// frame whose length fits (so that the frames' records are read and applied), the rest
// is the journal. The save (records 1 to 3) is opened with the journal: it must open,
// leave the journal empty, hold only records of the save or of a whole put frame, lose
// a record of the save only to a whole delete frame, and open again the same.
#include "FuzzSupport.h"
#include "common/Database/AtomicFile.h"
#include "common/Database/DatabaseJournal.h"
#include "common/Database/DatabaseTestSupport.h"
#include "common/Database/StreamDatabaseStorage.h"
#include "common/ProcessSwitches.h"
#include "platform/Crc32.h"
#include "platform/LittleEndian.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using nDatabase::tDatabaseJournal;
using nDatabase::tFileBytes;
using nDatabase::tStreamDatabaseStorage;

// The path ends in a slash because file names are simply appended to it. The folder is created on
// the first call.
const std::string& JournalFolder()
{
    static const std::string folder = [] {
        const std::string made = nFuzz::InFolder("journal");
        std::filesystem::create_directories(made);
        return made + "/";
    }();
    return folder;
}

std::string SavePath()
{
    return JournalFolder() + tStreamDatabaseStorage::kDefaultFileName;
}

// "name=value" by id.
std::map<uint32_t, std::string> Contents(const tStreamDatabaseStorage& storage)
{
    std::map<uint32_t, std::string> contents;
    for (const auto& [id, entry] : storage.GetIndex()) {
        // The cast gives null both for an entry without an object and for a record of another
        // class, and either shows as "?".
        const auto* record = dynamic_cast<const tTestRecord*>(entry.fObject);
        contents[id.Get()] = record != nullptr ? record->fName + "=" + std::to_string(record->fValue) : "?";
    }
    return contents;
}

// The save's bytes, made once.
const tFileBytes& SaveBytes()
{
    static const tFileBytes bytes = [] {
        // A save left by an earlier run would add its records to the three made here.
        std::filesystem::remove(SavePath());
        {
            // The storage is destroyed at the end of this scope, before the file is read back as
            // the pristine save.
            tStreamDatabaseStorage storage(JournalFolder(), tStreamDatabaseStorage::kDefaultFileName, true);
            for (const char* name : {"alpha", "bravo", "charlie"}) {
                nDatabase::tID id;
                storage.AddNew(id, new tTestRecord(name, 1));
            }
        }
        tFileBytes read;
        nDatabase::ReadWholeFile(SavePath(), read);
        return read;
    }();
    return bytes;
}

// Walks the frames as a length, a CRC at offset 4 and a payload after the header, and rewrites
// each CRC from its payload. The walk stops at the first length that does not fit and leaves the
// remaining bytes as they are.
void MendCrcs(tFileBytes& bytes)
{
    uint64_t at = 0;
    // The position never passes the end, because a length is checked before it is added, so this
    // subtraction cannot wrap.
    while (bytes.size() - at >= tDatabaseJournal::kFrameHeaderSize) {
        const uint32_t length = nPlatform::GetLittleEndian<uint32_t>(bytes.data() + at);
        // Compared by subtraction, so a huge length cannot overflow. With 20 bytes after the
        // header, length 20 is accepted and 21 stops the walk.
        if (length > bytes.size() - at - tDatabaseJournal::kFrameHeaderSize)
            return;
        const uint8_t* payload = bytes.data() + at + tDatabaseJournal::kFrameHeaderSize;
        nPlatform::PutLittleEndian<uint32_t>(bytes.data() + at + 4, nPlatform::Crc32Of(payload, length));
        at += tDatabaseJournal::kFrameHeaderSize + uint64_t(length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nFuzz::tReader reader(data, size);
    const uint8_t flags = reader.U8();
    const std::string rest = reader.Rest();
    tFileBytes journal(rest.begin(), rest.end());
    if ((flags & 1) != 0)
        MendCrcs(journal);
    // Opening with a journal changes the save on disk, so every input starts by putting the
    // original bytes back.
    nFuzz::WriteFile(SaveBytes().data(), SaveBytes().size(),
                     std::string("journal/") + tStreamDatabaseStorage::kDefaultFileName);
    // Read once, on the first input, after the save is written and before this input's journal is,
    // so it shows the save alone.
    static const std::map<uint32_t, std::string> saved = [] {
        const tStreamDatabaseStorage storage(JournalFolder(), tStreamDatabaseStorage::kDefaultFileName, false);
        return Contents(storage);
    }();
    nFuzz::WriteFile(journal.data(), journal.size(), std::string("journal/") + tDatabaseJournal::kDefaultFileName);

    std::set<uint32_t> put;
    std::set<uint32_t> deleted;
    // Any kind other than kPut counts as a delete. An id may be in both sets, as when it is put
    // and then deleted, so the checks below only ask whether some frame could explain a
    // difference.
    for (const tDatabaseJournal::tFrame& frame : tDatabaseJournal::Scan(journal.data(), journal.size()).fFrames)
        (frame.fKind == tDatabaseJournal::kPut ? put : deleted).insert(frame.fID);

    std::map<uint32_t, std::string> opened;
    try {
        tStreamDatabaseStorage storage(JournalFolder(), tStreamDatabaseStorage::kDefaultFileName, true, true);
        opened = Contents(storage);
        nFuzz::Observe(storage.GetLastID());
        tFileBytes left;
        // Read while the storage is still open, so the journal must have been emptied by the
        // opening and not by the closing.
        nDatabase::ReadWholeFile(storage.GetJournal()->GetPath(), left);
        if (!left.empty())
            nFuzz::Fail("the journal was not emptied by the save at the start");
    } catch (const std::exception& error) {
        nFuzz::Fail(error.what());
    }
    for (const auto& [id, text] : opened) {
        // Covers new ids as well as altered text: "bravo=1" turning into "bravo=7" needs a put
        // frame with that record's id.
        const auto before = saved.find(id);
        if ((before == saved.end() || before->second != text) && put.count(id) == 0)
            nFuzz::Fail("a record changed without a whole frame that puts it");
        nFuzz::Observe(text);
    }
    // The opposite direction: a saved record may be missing only if a delete frame names its id.
    for (const auto& [id, text] : saved)
        if (opened.count(id) == 0 && deleted.count(id) == 0)
            nFuzz::Fail("a record went without a whole frame that deletes it");
    {
        // The first storage is closed by now, so this compares what reached the disk with what was
        // held in memory.
        tStreamDatabaseStorage again(JournalFolder(), tStreamDatabaseStorage::kDefaultFileName, true, true);
        if (Contents(again) != opened)
            nFuzz::Fail("the records did not open again as they were saved");
    }
    // The switches belong to the whole process, so they are reset for the next input.
    nCommon::ResetProcessSwitches();
    return 0;
}
