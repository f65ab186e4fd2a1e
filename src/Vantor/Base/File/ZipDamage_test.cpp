// Damaged archives: many mutations of one valid archive. Each must either be refused
// with a reason, or open with every entry lying inside the file and reading back the
// file's own bytes. Memory faults are caught by the sanitizers of the CI build.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "Vantor/Base/File/SoundZipDirectory.h"
#include "Vantor/Base/File/ZipArchive.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

using nTestFiles::Bytes;

// One damaged archive, held as a full copy, with the text that names it in the trace of a failed
// check.
struct tMutation {
    std::string fWhat;
    std::vector<uint8_t> fBytes;
};

// Stores the low byte first. A field that would run past the end is left alone, so the vector
// never grows.
void Set16(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value)
{
    if (at + 2 <= bytes.size()) {
        bytes[at] = static_cast<uint8_t>(value);
        bytes[at + 1] = static_cast<uint8_t>(value >> 8);
    }
}

// Low half first, and each half is checked against the end by itself.
void Set32(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value)
{
    Set16(bytes, at, value & 0xFFFF);
    Set16(bytes, at + 2, value >> 16);
}

// Builds every mutation from a fresh copy of the valid archive, so damage does not add up from one
// to the next. The offsets in layout must belong to exactly these bytes.
std::vector<tMutation> MakeMutations(const std::vector<uint8_t>& valid, const nTestFiles::tZipLayout& layout)
{
    std::vector<tMutation> out;
    // Every length from 0 up to one byte short of the whole file.
    for (size_t length = 0; length < valid.size(); ++length)
        out.push_back({"truncated to " + std::to_string(length),
                       std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<long>(length))});
    for (size_t at = 0; at < valid.size(); ++at) {
        // The fixed values can equal the byte already there, which leaves the archive valid; the
        // last one flips the lowest bit and so always differs.
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80}, static_cast<uint8_t>(valid[at] ^ 1)}) {
            std::vector<uint8_t> bytes = valid;
            bytes[at] = value;
            out.push_back({"byte " + std::to_string(at) + " = " + std::to_string(value), bytes});
        }
    }
    const uint32_t size = static_cast<uint32_t>(valid.size());
    // The limits of unsigned and signed 32-bit numbers provoke overflow where an offset and a size
    // are added, and the file size with its two neighbours provokes errors of one at a bound.
    const std::vector<uint32_t> extremes32{0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, size, size - 1, size + 1};
    const std::vector<uint32_t> extremes16{0xFFFFu, 0x8000u, 0x7FFFu, 1000u};
    auto field32 = [&](const std::string& what, uint32_t at) {
        for (uint32_t v : extremes32) {
            std::vector<uint8_t> bytes = valid;
            Set32(bytes, at, v);
            out.push_back({what + " = " + std::to_string(v), bytes});
        }
    };
    auto field16 = [&](const std::string& what, uint32_t at) {
        for (uint32_t v : extremes16) {
            std::vector<uint8_t> bytes = valid;
            Set16(bytes, at, v);
            out.push_back({what + " = " + std::to_string(v), bytes});
        }
    };
    // The numbers added below are field offsets counted from the first byte of the record or
    // header concerned.
    const uint32_t end = layout.fEndRecord;
    field16("entries on disk", end + 8);
    field16("entries in total", end + 10);
    field32("directory size", end + 12);
    field32("directory offset", end + 16);
    field16("comment length", end + 20);
    for (size_t i = 0; i < layout.fCentralHeaders.size(); ++i) {
        const uint32_t c = layout.fCentralHeaders[i];
        const std::string n = "entry " + std::to_string(i) + " ";
        field16(n + "method", c + 10);
        field32(n + "compressed size", c + 20);
        field32(n + "uncompressed size", c + 24);
        field16(n + "name length", c + 28);
        field16(n + "extra length", c + 30);
        field16(n + "comment length", c + 32);
        field32(n + "local offset", c + 42);
        // Relies on both lists having the same order, so that index i means one entry in each.
        const uint32_t l = layout.fLocalHeaders[i];
        field16(n + "local name length", l + 26);
        field16(n + "local extra length", l + 28);
    }
    // Both counts raised together pass the equality check.
    for (uint32_t v : extremes16) {
        // The single changes above leave the two counts unequal, which is reason enough to refuse;
        // equal ones get through to the code that walks the entries.
        std::vector<uint8_t> bytes = valid;
        Set16(bytes, end + 8, v);
        Set16(bytes, end + 10, v);
        out.push_back({"both counts = " + std::to_string(v), bytes});
    }
    return out;
}

TEST(ZipDamage, EveryDamagedArchiveIsRefusedOrReadsOnlyItsOwnBytes)
{
    nPlatform::tTestFolder temp;
    SetCRTFileRootForTesting(temp.Path());
    nTestFiles::tZipLayout layout;
    // The entries cover a name that needs folding, one that does not, and one without data, and
    // the archive comment is not empty, so its length field matters too.
    const std::vector<uint8_t> valid = nTestFiles::BuildZip(
        {
            {"Sounds\\Beep.WAV", Bytes("beep-data-beep-data"), 0, -1},
            {"fonts/arial.fnt", Bytes("font"), 0, -1},
            {"z.bin", Bytes(""), 0, -1},
        },
        "a comment", &layout);

    const std::vector<tMutation> mutations = MakeMutations(valid, layout);
    // Each byte of the archive yields five mutations, one cut and four values. The floor notices
    // if the generator or the archive shrinks and the loop below tests too little.
    ASSERT_GT(mutations.size(), 1500u);
    int refused = 0;
    for (const tMutation& m : mutations) {
        SCOPED_TRACE(m.fWhat);
        // Overwritten in every round; the sound directory and the archive below read the same
        // bytes.
        nTestFiles::WriteBytes(temp / "damaged.zip", m.fBytes);
        // The sound directory keeps what it read before a failure; all of it is sound.
        tSoundZipDirectory sounds;
        try {
            sounds.mOpen("damaged.zip");
        } catch (bool) {
            ASSERT_FALSE(sounds.mIsOpen());
        }
        for (uint32_t i = 0; i < sounds.mGetCount(); ++i) {
            const tZipEntry* entry = sounds.mGetEntry(i);
            // Added in 64 bits, since an offset near the 32-bit limit plus a size could wrap and
            // pass the check wrongly.
            ASSERT_LE(uint64_t{entry->fDataOffset} + entry->fCompressedSize, m.fBytes.size());
            ASSERT_NE(sounds.mFind(entry->fName.c_str()), nullptr);
            if (i > 0) {
                // Less or equal, because damage can give two entries the same name.
                ASSERT_LE(sounds.mGetEntry(i - 1)->fName, entry->fName);
            }
        }

        tZipArchive archive;
        if (!archive.mOpen("damaged.zip")) {
            // A refusal has to be complete: failed state, empty table, a reason with a text, and
            // no entry found.
            ++refused;
            ASSERT_EQ(archive.mGetState(), tZipArchive::kFailed);
            ASSERT_EQ(archive.mGetCount(), 0u);
            ASSERT_NE(archive.mGetLastError(), nZipDirectory::eZipError::kNone);
            ASSERT_NE(std::strlen(nZipDirectory::ErrorText(archive.mGetLastError())), 0u);
            ASSERT_EQ(archive.mFind("sounds/beep.wav"), nullptr);
            continue;
        }
        for (uint32_t i = 0; i < archive.mGetCount(); ++i) {
            const tZipEntry* entry = archive.mGetEntry(i);
            ASSERT_LE(uint64_t{entry->fDataOffset} + entry->fCompressedSize, m.fBytes.size());
            // With duplicate names the look-up decides which entry opens.
            entry = archive.mFind(entry->fName.c_str());
            ASSERT_NE(entry, nullptr);
            tBasicFileZipNamespace::tBasicFileZip file(&archive);
            if (!file.mOpenRead(entry->fName.c_str()))
                continue;  // compressed or odd sizes, or an empty name
            ASSERT_TRUE(file.mIsInArchive());
            // 16 bytes more than the entry holds, so a read that ran past its end would return too
            // large a count.
            std::vector<uint8_t> data(file.mSize() + 16);
            const uint32_t got = file.mRead(data.data(), static_cast<uint32_t>(data.size()));
            ASSERT_EQ(got, entry->fUncompressedSize);
            // Compared with the damaged bytes and not the valid ones: a changed data byte has to
            // come back just as it stands in the file.
            ASSERT_TRUE(std::equal(data.begin(), data.begin() + got, m.fBytes.begin() + entry->fDataOffset));
        }
    }
    // Most mutations must be caught; the ones that open differ in bytes nobody reads.
    EXPECT_GT(refused, static_cast<int>(mutations.size()) / 3);
}

}  // namespace
