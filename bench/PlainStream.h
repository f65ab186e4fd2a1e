/*
 * The writer appends integers and length-led strings to its public vector, and the reader walks
 * such a vector with a position that only moves forward. Calls chain on both sides, and values
 * must be read in the order and with the types they were written.
 */
#pragma once
// The benchmarks' baseline codec: a minimal inline little-endian writer and reader over
// a std::vector, with a bounds check per read, doing by hand what the data streams do.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class tPlainWriter {
public:
    template <class T>
    tPlainWriter& Put(T value)
    {
        const std::size_t at = fBytes.size();
        fBytes.resize(at + sizeof(T));
        // The lowest byte goes first: a 16-bit 0x1234 is stored as 34 12.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            fBytes[at + i] = uint8_t(uint64_t(value) >> (8 * i));
        return *this;
    }
    tPlainWriter& PutText(const std::string& text)
    {
        Put(uint32_t(text.size()));
        fBytes.insert(fBytes.end(), text.begin(), text.end());
        return *this;
    }

    std::vector<uint8_t> fBytes;
};

class tPlainReader {
public:
    // Only a reference is kept, so the vector must outlive the reader.
    explicit tPlainReader(const std::vector<uint8_t>& bytes) : fBytes(bytes) {}

    template <class T>
    tPlainReader& Get(T& value)
    {
        // The check comes before any change, so a failed read leaves the value and the position as
        // they were.
        Check(sizeof(T));
        uint64_t result = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            result |= uint64_t(fBytes[fAt + i]) << (8 * i);
        value = T(result);
        fAt += sizeof(T);
        return *this;
    }
    tPlainReader& GetText(std::string& text)
    {
        uint32_t length = 0;
        Get(length);
        Check(length);
        text.assign(reinterpret_cast<const char*>(fBytes.data() + fAt), length);
        fAt += length;
        return *this;
    }

private:
    void Check(std::size_t count) const
    {
        // Subtracting from the size avoids the overflow that fAt + count could have with a huge
        // length; fAt never passes the size.
        if (count > fBytes.size() - fAt)
            throw std::out_of_range("read past the end");
    }

    const std::vector<uint8_t>& fBytes;
    std::size_t fAt = 0;
};
