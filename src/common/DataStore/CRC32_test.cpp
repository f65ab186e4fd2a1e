/*
 * Checks tCRC32 against a known check value, against a bitwise reference that shares no tables
 * with it, and against itself when the input is split or read from a file. The reference takes the
 * same start value and byte order as Update, so results compare directly. The file cases work in a
 * test folder and cover both the results that mean failure and those that do not.
 */
#include "common/DataStore/CRC32.h"

#include "platform/testing/FolderTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// The plain bit-by-bit definition, to hold the table-driven form against.
uint32_t BitwiseCRC(uint32_t crc, const uint8_t* data, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= uint32_t(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

TEST(CRC32Test, CheckValueAndTrivialCases)
{
    const tCRC32 crc;
    // Nine bytes take both paths: one eight-byte step, then one single byte.
    EXPECT_EQ(crc.Update(0xFFFFFFFFu, "123456789", 9), 0x0376E6E7u);
    EXPECT_EQ(crc.Update(0x1234u, "abc", 0), 0x1234u);
    EXPECT_EQ(crc.Update(0x1234u, "abc", -5), 0x1234u);
    const uint8_t one = 1;
    const uint8_t zero = 0;
    // Seven shifts bring the lone bit to the top and the eighth pushes it out, which leaves
    // exactly the polynomial.
    EXPECT_EQ(crc.Update(0, &one, 1), 0x04C11DB7u);  // table entry 1
    EXPECT_EQ(crc.Update(0, &zero, 1), 0u);          // table entry 0
}

TEST(CRC32Test, AgreesWithTheBitwiseDefinitionAtEveryLengthAndOffset)
{
    // The fixed seed gives the same bytes on every run, so a failing offset and length can be
    // reproduced.
    std::mt19937 random(12345);
    std::vector<uint8_t> data(300);
    for (auto& byte : data)
        byte = static_cast<uint8_t>(random());
    const tCRC32 crc;
    // Steps of 7 take the length through every remainder modulo 8, so each possible tail after the
    // eight-byte steps occurs.
    for (std::size_t offset = 0; offset < 8; ++offset)
        for (std::size_t length = 0; length + offset <= data.size(); length += 7)
            ASSERT_EQ(crc.Update(0xFFFFFFFFu, data.data() + offset, static_cast<int32_t>(length)),
                      BitwiseCRC(0xFFFFFFFFu, data.data() + offset, length))
                << offset << " " << length;
    // Split updates chain.
    const uint32_t whole = crc.Update(0xFFFFFFFFu, data.data(), 300);
    // 123 is 15 x 8 + 3, so the split falls inside what is an eight-byte step of the whole run.
    EXPECT_EQ(crc.Update(crc.Update(0xFFFFFFFFu, data.data(), 123), data.data() + 123, 177), whole);
}

TEST(CRC32Test, FileCRC)
{
    const nPlatform::tTestFolder testFolder;
    const std::filesystem::path folder = testFolder.Path();
    const tCRC32 crc;
    EXPECT_EQ(crc.FileCRC("", 0xFFFFFFFFu), 0u);
    EXPECT_EQ(crc.FileCRC((folder / "missing").string(), 0xFFFFFFFFu), 0u);

    const auto empty = folder / "empty";
    std::ofstream(empty).close();
    // Zero of zero bytes counts as a complete read, so the start value comes back and not the 0 of
    // a failure.
    EXPECT_EQ(crc.FileCRC(empty.string(), 0xFFFFFFFFu), 0xFFFFFFFFu);

    // More than one 32 KiB block.
    std::vector<uint8_t> data(70000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 31 + 7);
    const auto file = folder / "data.bin";
    // The temporary stream is closed at the end of this statement, so the data is written out
    // before FileCRC opens the file.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    EXPECT_EQ(crc.FileCRC(file.string(), 0xFFFFFFFFu),
              crc.Update(0xFFFFFFFFu, data.data(), static_cast<int32_t>(data.size())));
    EXPECT_EQ(crc.FileCRC(folder.string(), 0xFFFFFFFFu), 0u);  // a folder is not a file
}

}  // namespace
