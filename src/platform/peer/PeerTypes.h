#pragma once
// What the session layer's calls take and give: GUIDs, player names, the session
// description, and the bounded reader and writer every record of the layer goes through
// (little-endian, field by field; a read past the end fails the reader, never the
// process).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nPlatform {

struct tPeerGuid {
    std::array<uint8_t, 16> fBytes{};

    bool operator==(const tPeerGuid&) const = default;
    auto operator<=>(const tPeerGuid&) const = default;
    bool mIsNull() const { return *this == tPeerGuid{}; }
};

// A new GUID from the kernel's random generator; false when it gave too few bytes.
bool NewPeerGuid(tPeerGuid& guid);

// {36E95EE0-8577-11CF-960C-0080C7534E82}: the TCP/IP service provider, the only one.
extern const tPeerGuid kTcpIpProvider;

struct tPeerName {
    std::string fShort;
    std::string fLong;
};

struct tPeerSessionDesc {
    uint32_t fFlags = 0;
    tPeerGuid fInstance;
    tPeerGuid fApplication;
    uint32_t fMaxPlayers = 0;  // 0: no limit
    uint32_t fCurrentPlayers = 0;
    std::string fName;
    std::string fPassword;
    std::array<uint32_t, 4> fUser{};
};

class tPeerWriter {
public:
    void U8(uint8_t value) { fBytes.push_back(value); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void U64(uint64_t value);
    void Guid(const tPeerGuid& guid) { Raw(guid.fBytes.data(), guid.fBytes.size()); }
    void Raw(const void* data, std::size_t count);
    // A u16 length, then the bytes (cut at 65,535).
    void Text(const std::string& text);
    // A u32 length, then the bytes.
    void Block(const void* data, std::size_t count);
    void Block(const std::vector<uint8_t>& bytes) { Block(bytes.data(), bytes.size()); }

    std::vector<uint8_t>& Bytes() { return fBytes; }

private:
    std::vector<uint8_t> fBytes;
};

class tPeerReader {
public:
    tPeerReader(const void* data, std::size_t size) : fData(static_cast<const uint8_t*>(data)), fSize(size) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    tPeerGuid Guid();
    bool Raw(void* into, std::size_t count);
    bool Skip(std::size_t count);
    // A u16-length text of at most limit bytes; a longer one fails the reader.
    std::string Text(std::size_t limit);
    // A u32-length block of at most limit bytes; a longer one fails the reader.
    std::vector<uint8_t> Block(std::size_t limit);

    bool Ok() const { return fOk; }
    // Everything read, nothing left over, nothing short.
    bool Done() const { return fOk && fAt == fSize; }
    std::size_t Left() const { return fOk ? fSize - fAt : 0; }
    const uint8_t* Here() const { return fData + fAt; }
    void Fail() { fOk = false; }

private:
    bool Take(std::size_t count);

    const uint8_t* fData;
    std::size_t fSize;
    std::size_t fAt = 0;
    bool fOk = true;
};

// The description as the layer's records carry it; withPassword false leaves the
// password out (it never leaves the host).
void WriteSessionDesc(tPeerWriter& writer, const tPeerSessionDesc& desc, bool withPassword);
bool ReadSessionDesc(tPeerReader& reader, tPeerSessionDesc& desc, bool withPassword);

}  // namespace nPlatform
