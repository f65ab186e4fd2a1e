#pragma once
// The named-field stream: one serialize routine per class hands each of its fields,
// with its name and a mode word, to a field operation, which writes or reads it in
// one of two forms:
//   binary  compact bytes without names: variable-length integers, 4-byte floats;
//   text    one line per field, indented by the nesting depth: "fHealth = 100".
// The stream works on one block of memory; writing past its end drops the excess,
// reading past the written data yields fewer bytes, and a text line that does not
// match leaves the field as it was. No operation reports an error.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class tMatrix4;
class tMinMaxInt;
class tMinMaxFloat;
class tString;

class tFieldStream {
public:
    // Bits of the mode word handed to every field operation.
    static constexpr uint32_t kWrite = 2;  // else read
    static constexpr uint32_t kText = 4;   // else binary
    static constexpr uint32_t kRaw = 8;    // doubles as 8 bytes (else as 4-byte floats)

    // A varint read takes at most this many bytes.
    static constexpr uint32_t kMaxVarintBytes = 5;

    // Over the caller's block, not owned. A null block holds nothing.
    tFieldStream(void* block, uint32_t size);
    // Over a block of its own.
    explicit tFieldStream(uint32_t size);
    ~tFieldStream();

    // Both positions back to the base, both off flags cleared, depth 0.
    void Reset();

    uint8_t* GetBase() const { return fBase; }
    const uint8_t* GetReadPosition() const { return fBase + fRead; }
    const uint8_t* GetWritePosition() const { return fBase + fWrite; }
    // Bytes from the base to the write position.
    uint32_t GetWriteLength() const { return fWrite; }
    uint32_t GetSize() const { return fSize; }

    // Clamped to [base, write position].
    void SetReadPosition(const uint8_t* position);
    // Clamped to [read position, end].
    void SetWritePosition(const uint8_t* position);
    // Write position = read position + count, clamped to the end.
    void SetWriteLength(uint32_t count);

    int32_t GetVersion() const { return fVersion; }
    void SetVersion(int32_t version) { fVersion = version; }

    void SetWritesOff(bool off) { fWritesOff = off ? 1 : 0; }
    void SetReadsOff(bool off) { fReadsOff = off ? 1 : 0; }

    void IncreaseDepth() { ++fDepth; }
    void DecreaseDepth() { --fDepth; }
    void ResetDepth() { fDepth = 0; }
    int32_t GetDepth() const { return fDepth; }

    // Copies until count bytes are copied or the end is reached.
    void WriteBytes(const void* source, uint32_t count);
    // Copies from the written data; returns how many bytes were read.
    uint32_t ReadBytes(void* destination, uint32_t count);

    // Raw values, least significant byte first. The single bytes are inline: the byte
    // fields and the texts' terminators go through them.
    void WriteU8(uint8_t value)
    {
        if (fWritesOff != 0 || fBase == nullptr || fWrite >= fSize)
            return;
        fBase[fWrite++] = value;
    }
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteU64(uint64_t value);
    void WriteF32(float value);
    void WriteF64(double value);
    // Each leaves the value unchanged unless all of its bytes could be read.
    bool ReadU8(uint8_t& value)
    {
        if (fReadsOff != 0 || fBase == nullptr || fRead >= fWrite)
            return false;
        value = fBase[fRead++];
        return true;
    }
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadU64(uint64_t& value);
    bool ReadF32(float& value);
    bool ReadF64(double& value);

    // Signed: six bits and the sign in the first byte, seven bits in each further one.
    void WriteSignedVarint(int32_t value);
    // Seven bits per byte, least significant group first.
    void WriteUnsignedVarint(uint32_t value);
    // False, with the value unchanged, when not even one byte is left. A read stops at
    // the end of the data or after kMaxVarintBytes bytes.
    bool ReadSignedVarint(int32_t& value);
    bool ReadUnsignedVarint(uint32_t& value);

    // Depth tab characters.
    void WriteIndent();
    // Reads and drops depth bytes, whatever they are.
    void SkipIndent();
    // The text and a newline byte.
    void WriteLine(std::string_view text);
    // The bytes up to a newline (dropped) or the end of the data; false when no byte
    // was left.
    bool ReadLine(std::string& line);

    // Text form: the heading on an indented line; read back and dropped.
    void BeginBlock(const char* heading, uint32_t mode);
    // Text form: a bare newline; read back and dropped.
    void EndBlock(uint32_t mode);

    tFieldStream(const tFieldStream&) = delete;
    tFieldStream& operator=(const tFieldStream&) = delete;

private:
    int32_t fVersion = -1;
    uint8_t* fBase = nullptr;
    uint32_t fRead = 0;
    uint32_t fWrite = 0;
    uint32_t fSize = 0;
    uint8_t fOwnsBlock = 0;
    uint8_t fWritesOff = 0;
    uint8_t fReadsOff = 0;
    int32_t fDepth = 0;
};

// The field operations. Names appear only in the text form.
void StreamFieldI32(int32_t& field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldU32(uint32_t& field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldI16(int16_t& field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldU16(uint16_t& field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldByte(int8_t& field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldU8(uint8_t& field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldBool(bool& field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldFloat(float& field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldDouble(double& field, tFieldStream& stream, uint32_t mode, const char* name);
// Two, three and four floats.
void StreamFieldVector2(float* field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldVector3(float* field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldQuaternion(float* field, tFieldStream& stream, uint32_t mode, const char* name);
// Two vectors of three floats, named "fXYZ" and "fNormal" in the text form.
void StreamFieldPointNormal(float* point, float* normal, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldMatrix(tMatrix4& field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldString(tString& field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldStdString(std::string& field, tFieldStream& stream, uint32_t mode, const char* name);
// A zero-terminated array of capacity bytes (null: written as an empty text, read
// and dropped). Reads store at most capacity - 1 characters and the terminator.
void StreamFieldChars(char* field, uint32_t capacity, tFieldStream& stream, uint32_t mode, const char* name);
// Min-max values belong to the UI: their libraries register the handlers that these
// pass the field to (FieldStreamKinds.h). Without a handler nothing is streamed.
void StreamFieldMinMaxInt(tMinMaxInt& field, tFieldStream& stream, uint32_t mode, const char* name);
void StreamFieldMinMaxFloat(tMinMaxFloat& field, tFieldStream& stream, uint32_t mode, const char* name);

// The minimum, maximum and value of a bounded number, as the min-max fields hold them.
template <class T>
struct tFieldRange {
    T fMin;
    T fMax;
    T fValue;
};

// Binary: minimum, maximum and value as three signed varints or three 4-byte floats.
// Text: "%s = min=%ld max=%ld val=%ld" or "%s = min=%f max=%f val=%f". A read answers
// whether it took a range: in binary when the minimum could be read (a maximum or value
// cut off keeps what the range held), in text when the whole line matched; a range not
// taken is left as it was. A write answers true.
bool StreamFieldRange(tFieldRange<int32_t>& range, tFieldStream& stream, uint32_t mode, const char* name);
bool StreamFieldRange(tFieldRange<float>& range, tFieldStream& stream, uint32_t mode, const char* name);

template <std::size_t N>
void StreamFieldChars(char (&field)[N], tFieldStream& stream, uint32_t mode, const char* name)
{
    StreamFieldChars(field, static_cast<uint32_t>(N), stream, mode, name);
}

// An enumeration of 1, 2 or 4 bytes, streamed as StreamFieldByte, StreamFieldI16 or
// StreamFieldI32.
template <class tEnum>
void StreamFieldEnum(tEnum& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    static_assert(std::is_enum_v<tEnum> && (sizeof(tEnum) == 1 || sizeof(tEnum) == 2 || sizeof(tEnum) == 4));
    using tUnderlying = std::underlying_type_t<tEnum>;
    using tSigned =
        std::conditional_t<sizeof(tEnum) == 1, int8_t, std::conditional_t<sizeof(tEnum) == 2, int16_t, int32_t>>;
    tSigned value = static_cast<tSigned>(static_cast<tUnderlying>(field));
    if constexpr (sizeof(tEnum) == 1)
        StreamFieldByte(value, stream, mode, name);
    else if constexpr (sizeof(tEnum) == 2)
        StreamFieldI16(value, stream, mode, name);
    else
        StreamFieldI32(value, stream, mode, name);
    if ((mode & tFieldStream::kWrite) == 0)
        field = static_cast<tEnum>(static_cast<tUnderlying>(value));
}
