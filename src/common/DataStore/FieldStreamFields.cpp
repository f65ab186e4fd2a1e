// The field operations of the named-field stream.
#include "CORE/vxr3d/math/Matrix4.h"
#include "Vantor/Base/String/String.h"
#include "common/DataStore/FieldStream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

bool IsWrite(uint32_t mode)
{
    return (mode & tFieldStream::kWrite) != 0;
}

bool IsText(uint32_t mode)
{
    return (mode & tFieldStream::kText) != 0;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats in two passes: the first measures, the second fills a string of that size. An empty
// result or a formatting error gives an empty string.
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it runs on a copy and leaves args for the
    // second pass.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (needed > 0) {
        // One extra character gives vsnprintf room for its terminator; the second resize cuts it
        // off again.
        text.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(needed));
    }
    va_end(args);
    return text;
}

void WriteFieldLine(tFieldStream& stream, const std::string& line)
{
    stream.WriteIndent();
    stream.WriteLine(line);
}

// The next line after the indent; empty when nothing is left.
std::string ReadFieldLine(tFieldStream& stream)
{
    // ReadLine clears the line before anything else, so at the end of the data or with reads off
    // the result is empty and matches no non-empty name.
    std::string line;
    stream.SkipIndent();
    stream.ReadLine(line);
    return line;
}

// What follows the name when the line starts with it, else null.
const char* TailAfterName(const std::string& line, const char* name)
{
    // A prefix test alone: for the name "fHealth" the line "fHealthMax = 5" yields the tail "Max =
    // 5". The callers' scan formats begin with " = " and turn such a tail down.
    const std::size_t length = std::strlen(name);
    if (line.compare(0, length, name) != 0)
        return nullptr;
    return line.c_str() + length;
}

// The line of a field read back and matched: its tail after the name, or null.
const char* ReadTail(tFieldStream& stream, std::string& line, const char* name)
{
    // The returned pointer points into line, so the caller's string must outlive it and stay
    // unchanged. The line is taken from the stream even when the name does not match.
    line = ReadFieldLine(stream);
    return TailAfterName(line, name);
}

// Brings a wider number into the range of T instead of letting the cast wrap: 70000 for an int16_t
// gives 32767. The std::cmp functions compare by value even when the two types differ in
// signedness.
template <class T, class tWide>
T Clamped(tWide value)
{
    if (std::cmp_less(value, std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (std::cmp_greater(value, std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// How an integer field is stored in the binary form; the text form does not look at it.
enum class tBinary { kSignedVarint, kUnsignedVarint, kOneByte };

// Integer fields: text "%s = %ld" or "%s = %lu", binary by kind.
template <class T>
void StreamInteger(T& field, tFieldStream& stream, uint32_t mode, const char* name, tBinary binary)
{
    // Chooses the format at compile time, so the length modifier and the cast to long or unsigned
    // long stay matched for each T.
    constexpr bool kSigned = std::numeric_limits<T>::is_signed;
    if (IsText(mode)) {
        if (IsWrite(mode)) {
            if constexpr (kSigned)
                WriteFieldLine(stream, Format("%s = %ld", name, static_cast<long>(field)));
            else
                WriteFieldLine(stream, Format("%s = %lu", name, static_cast<unsigned long>(field)));
            return;
        }
        std::string line;
        // A line that does not match is used up all the same, so one unknown field costs one line
        // and the next field starts on its own.
        const char* tail = ReadTail(stream, line, name);
        if (tail == nullptr)
            return;
        if constexpr (kSigned) {
            long value = 0;
            // A space in a scan format matches any run of blanks, even none, so "fHealth=100" is
            // read like "fHealth = 100". The value is parsed as a long and clamped, and the field
            // changes only when a number was found.
            if (std::sscanf(tail, " = %ld", &value) == 1)
                field = Clamped<T>(value);
        } else {
            unsigned long value = 0;
            if (std::sscanf(tail, " = %lu", &value) == 1)
                field = Clamped<T>(value);
        }
        return;
    }
    switch (binary) {
    case tBinary::kOneByte:
        if (IsWrite(mode)) {
            // The byte carries the bit pattern: -5 is written as 0xFB, and the cast back to int8_t
            // on reading gives -5 again.
            stream.WriteU8(static_cast<uint8_t>(field));
        } else {
            uint8_t byte = 0;
            if (stream.ReadU8(byte))
                field = static_cast<T>(byte);
        }
        break;
    case tBinary::kSignedVarint:
        if (IsWrite(mode)) {
            stream.WriteSignedVarint(static_cast<int32_t>(field));
        } else {
            int32_t value = 0;
            // Read into a full 32-bit local first, because narrower fields share this form. A
            // stored 40000 read into an int16_t becomes 32767.
            if (stream.ReadSignedVarint(value))
                field = Clamped<T>(value);
        }
        break;
    case tBinary::kUnsignedVarint:
        if (IsWrite(mode)) {
            stream.WriteUnsignedVarint(static_cast<uint32_t>(field));
        } else {
            uint32_t value = 0;
            // The same clamping for unsigned fields: a stored 70000 read into a uint16_t becomes
            // 65535.
            if (stream.ReadUnsignedVarint(value))
                field = Clamped<T>(value);
        }
        break;
    }
}

// Floats in text: "%s = x=%f y=%f ..." for count values with the given labels.
void StreamFloatsText(float* values, int count, tFieldStream& stream, uint32_t mode, const char* name)
{
    // Both tables are indexed by count - 1, so count must be 1 to 4. The read formats lack the
    // name because they scan the tail behind it, and the labels must agree between the two. %f
    // writes six decimals: 2.75 becomes "2.750000", and finer digits are lost in the text form.
    static const char* const kWriteFormats[] = {"%s = %f", "%s = x=%f y=%f", "%s = x=%f y=%f z=%f",
                                                "%s = x=%f y=%f z=%f w=%f"};
    static const char* const kReadFormats[] = {" = %f", " = x=%f y=%f", " = x=%f y=%f z=%f", " = x=%f y=%f z=%f w=%f"};
    if (IsWrite(mode)) {
        // The count tests keep this from reading past an array shorter than four floats.
        const double v0 = values[0];
        const double v1 = count > 1 ? values[1] : 0.0;
        const double v2 = count > 2 ? values[2] : 0.0;
        const double v3 = count > 3 ? values[3] : 0.0;
        std::string line;
        switch (count) {
        case 1:
            line = Format(kWriteFormats[0], name, v0);
            break;
        case 2:
            line = Format(kWriteFormats[1], name, v0, v1);
            break;
        case 3:
            line = Format(kWriteFormats[2], name, v0, v1, v2);
            break;
        default:
            line = Format(kWriteFormats[3], name, v0, v1, v2, v3);
            break;
        }
        WriteFieldLine(stream, line);
        return;
    }
    std::string line;
    const char* tail = ReadTail(stream, line, name);
    if (tail == nullptr)
        return;
    // Scanned into a local array, so a line that matches in part changes nothing: "x=1 y=2" for
    // three floats scans 2 values, not 3, and all of them are kept. The scan is handed four
    // targets for every count; a format with fewer conversions ignores the rest.
    float read[4] = {};
    if (std::sscanf(tail, kReadFormats[count - 1], &read[0], &read[1], &read[2], &read[3]) == count) {
        for (int i = 0; i < count; ++i)
            values[i] = read[i];
    }
}

// Floats in binary: 4 bytes each. A float that cannot be read whole is kept.
void StreamFloatsBinary(float* values, int count, tFieldStream& stream, uint32_t mode)
{
    // Each float stands alone here, unlike in the text form. With 10 bytes left for three floats,
    // the first two are read, the third is kept and the last 2 bytes are used up.
    for (int i = 0; i < count; ++i) {
        if (IsWrite(mode))
            stream.WriteF32(values[i]);
        else
            stream.ReadF32(values[i]);
    }
}

void StreamFloats(float* values, int count, tFieldStream& stream, uint32_t mode, const char* name)
{
    // A null array neither writes nor reads anything, so the stream position stays put. Data
    // written from a real array therefore has to be read into one too, or the following fields
    // shift.
    if (values == nullptr)
        return;
    if (IsText(mode))
        StreamFloatsText(values, count, stream, mode, name);
    else
        StreamFloatsBinary(values, count, stream, mode);
}

// Reads zero-terminated units of T up to a zero or the end of the data.
template <class T, class tRead>
std::vector<T> ReadTerminated(tRead readOne)
{
    // The zero is taken from the stream but not stored. When the data ends before a zero, the
    // units read so far are returned as the text.
    std::vector<T> units;
    T unit{};
    while (readOne(unit) && unit != 0)
        units.push_back(unit);
    return units;
}

std::vector<char16_t> ReadUnits(tFieldStream& stream)
{
    return ReadTerminated<char16_t>([&stream](char16_t& unit) {
        // Goes through a uint16_t because ReadU16 takes that type and char16_t is a distinct one.
        // A single odd byte at the end of the data is used up and ends the text.
        uint16_t raw = 0;
        if (!stream.ReadU16(raw))
            return false;
        unit = static_cast<char16_t>(raw);
        return true;
    });
}

std::vector<char> ReadChars(tFieldStream& stream)
{
    return ReadTerminated<char>([&stream](char& c) {
        uint8_t raw = 0;
        if (!stream.ReadU8(raw))
            return false;
        c = static_cast<char>(raw);
        return true;
    });
}

void WriteUnits(tFieldStream& stream, const tString& text)
{
    // Two bytes per unit, low byte first, then a two-byte zero: "ab" takes 6 bytes, 61 00 62 00 00
    // 00.
    const char16_t* data = text.mGetData();
    for (int32_t i = 0; i < text.mLength(); ++i)
        stream.WriteU16(static_cast<uint16_t>(data[i]));
    stream.WriteU16(0);
}

void WriteChars(tFieldStream& stream, std::string_view text)
{
    // "abc" takes 4 bytes. If the block ends within the text, the terminator is dropped as well,
    // and the reader stops at the end of the data instead.
    stream.WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
    stream.WriteU8(0);
}

// The length of name + " = ", the prefix of a text line of a string field.
std::size_t PrefixLength(const char* name)
{
    // For "fName" this is 5 + 3 = 8. The string fields cut this many characters off a line without
    // comparing the name.
    return std::strlen(name) + 3;
}

void CopyBounded(char* target, uint32_t capacity, const char* source, std::size_t length)
{
    if (target == nullptr || capacity == 0)
        return;
    // One place is held back for the terminator: a capacity of 8 keeps at most 7 characters. The
    // early return above matters here, as capacity - 1 would wrap for 0.
    const std::size_t n = std::min<std::size_t>(length, capacity - 1);
    if (n > 0)  // an empty read may hand a null source
        std::memcpy(target, source, n);
    target[n] = 0;
}

// A zero-terminated text read straight into the array (no copy on the way): the bytes
// up to a zero or the end of the data are taken, capacity - 1 of them kept.
void ReadCharsInto(tFieldStream& stream, char* target, uint32_t capacity)
{
    // Looks ahead in the stream's own block without moving the read position; the ReadBytes calls
    // below do the moving. The pointer stays good because reading does not move the block.
    const uint8_t* at = stream.GetReadPosition();
    const std::size_t available = static_cast<std::size_t>(stream.GetWritePosition() - at);
    const void* zero = available > 0 ? std::memchr(at, 0, available) : nullptr;
    const std::size_t length =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const uint8_t*>(zero) - at) : available;
    const bool keeps = target != nullptr && capacity > 0;
    // 0 for a null target or no capacity, so the whole text then falls to the skipping loop. That
    // also means kept > 0 implies a target that can be written to.
    const std::size_t kept = keeps ? std::min<std::size_t>(length, capacity - 1) : 0;
    // Short of what the data holds only when reads are off: nothing is taken then.
    if (stream.ReadBytes(target, static_cast<uint32_t>(kept)) < kept) {
        // The array ends up as an empty text, not its old one, which matches what a read of no
        // characters gives. The target cannot be null here, since kept is above 0.
        target[0] = 0;
        return;
    }
    if (keeps)
        target[kept] = 0;
    // What is left to drop: the characters that did not fit and the zero, if there was one. With
    // capacity 4 and "abcdef" plus its zero, length is 6, kept is 3 and rest is 4. Without this
    // the next field would start in the middle of the text.
    std::size_t rest = length - kept + (zero != nullptr ? 1 : 0);
    uint8_t skipped[64];
    while (rest > 0) {
        const uint32_t read = stream.ReadBytes(skipped, static_cast<uint32_t>(std::min(rest, sizeof skipped)));
        // With reads off and nothing to keep, rest can be above 0 while ReadBytes returns 0; the
        // break prevents an endless loop.
        if (read == 0)
            break;
        rest -= read;
    }
}

}  // namespace

void StreamFieldI32(int32_t& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    StreamInteger(field, stream, mode, name, tBinary::kSignedVarint);
}

void StreamFieldU32(uint32_t& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    StreamInteger(field, stream, mode, name, tBinary::kUnsignedVarint);
}

void StreamFieldI16(int16_t& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    // Widened to the 32-bit signed varint, so the binary form is the one StreamFieldI32 uses for
    // the same value.
    StreamInteger(field, stream, mode, name, tBinary::kSignedVarint);
}

void StreamFieldU16(uint16_t& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    StreamInteger(field, stream, mode, name, tBinary::kUnsignedVarint);
}

void StreamFieldByte(int8_t& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    // One byte in binary, but a decimal number in text: -5 is written as "fByte = -5", not as a
    // character.
    StreamInteger(field, stream, mode, name, tBinary::kOneByte);
}

void StreamFieldU8(uint8_t& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    StreamInteger(field, stream, mode, name, tBinary::kOneByte);
}

void StreamFieldBool(bool& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    if (IsText(mode)) {
        if (IsWrite(mode)) {
            WriteFieldLine(stream, Format("%s = %lu", name, field ? 1ul : 0ul));
            return;
        }
        std::string line;
        const char* tail = ReadTail(stream, line, name);
        long value = 0;
        // Any positive number reads as true, zero and negative ones as false. Without a match the
        // field is kept.
        if (tail != nullptr && std::sscanf(tail, " = %ld", &value) == 1)
            field = value > 0;
        return;
    }
    if (IsWrite(mode)) {
        stream.WriteU8(field ? 1 : 0);
    } else {
        uint8_t byte = 0;
        // Any byte other than 0 counts as true, though the writer stores just 0 or 1.
        if (stream.ReadU8(byte))
            field = byte != 0;
    }
}

void StreamFieldFloat(float& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    // Treats the field as an array of one, which picks the unlabelled "%s = %f" format.
    StreamFloats(&field, 1, stream, mode, name);
}

void StreamFieldDouble(double& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    if (IsText(mode)) {
        if (IsWrite(mode)) {
            // Six decimals, as with floats: 0.1234567 is written as 0.123457.
            WriteFieldLine(stream, Format("%s = %lf", name, field));
            return;
        }
        std::string line;
        const char* tail = ReadTail(stream, line, name);
        double value = 0;
        if (tail != nullptr && std::sscanf(tail, " = %lf", &value) == 1)
            field = value;
        return;
    }
    // Nothing in the data tells which width was used, so reader and writer must agree on kRaw. A
    // mismatch takes 4 bytes for 8, or the reverse, and shifts every field after it.
    if ((mode & tFieldStream::kRaw) != 0) {
        if (IsWrite(mode))
            stream.WriteF64(field);
        else
            stream.ReadF64(field);
        return;
    }
    if (IsWrite(mode)) {
        // Without kRaw the value is rounded to float precision, so 0.1 comes back as the double
        // nearest to the float 0.1f.
        stream.WriteF32(static_cast<float>(field));
    } else {
        float value = 0;
        if (stream.ReadF32(value))
            field = value;
    }
}

void StreamFieldVector2(float* field, tFieldStream& stream, uint32_t mode, const char* name)
{
    StreamFloats(field, 2, stream, mode, name);
}

void StreamFieldVector3(float* field, tFieldStream& stream, uint32_t mode, const char* name)
{
    StreamFloats(field, 3, stream, mode, name);
}

void StreamFieldQuaternion(float* field, tFieldStream& stream, uint32_t mode, const char* name)
{
    StreamFloats(field, 4, stream, mode, name);
}

void StreamFieldPointNormal(float* point, float* normal, tFieldStream& stream, uint32_t mode, const char* name)
{
    // Binary has no heading: 24 bytes, the point first and then the normal.
    if (!IsText(mode)) {
        StreamFieldVector3(point, stream, mode, name);
        StreamFieldVector3(normal, stream, mode, name);
        return;
    }
    // The name stands on a line of its own. Reading drops that line without comparing it, then
    // matches the two vectors by their own names.
    if (IsWrite(mode))
        WriteFieldLine(stream, name);
    else
        ReadFieldLine(stream);
    // Raised in both directions, because SkipIndent drops exactly as many bytes as the depth says.
    // The matching decrease restores the depth for the caller's next field.
    stream.IncreaseDepth();
    StreamFieldVector3(point, stream, mode, "fXYZ");
    StreamFieldVector3(normal, stream, mode, "fNormal");
    stream.DecreaseDepth();
}

namespace {

// Compares exactly, with no tolerance, since a matrix judged identity is stored without its
// elements. A nearly-identity matrix is therefore written in full. A negative zero equals 0.0f, so
// it passes and comes back as the identity's own zero.
bool IsIdentity(const tMatrix4& matrix)
{
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            if (matrix.mGetElement(r, c) != (r == c ? 1.0f : 0.0f))
                return false;
        }
    }
    return true;
}

void WriteMatrixText(const tMatrix4& matrix, bool identity, tFieldStream& stream, const char* name)
{
    WriteFieldLine(stream, name);
    stream.IncreaseDepth();
    // This line tells the reader whether four row lines follow. Its spelling, with a space before
    // "=" but none after it, is what ReadMatrixText scans for.
    WriteFieldLine(stream, Format("identity =%ld 3x4=%ld", identity ? 1l : 0l, static_cast<long>(matrix.mIs3x4())));
    if (!identity) {
        for (int32_t r = 0; r < 4; ++r) {
            WriteFieldLine(stream, Format("mtx[%d] = [0]=%f [1]=%f [2]=%f [3]=%f", r,
                                          static_cast<double>(matrix.mGetElement(r, 0)),
                                          static_cast<double>(matrix.mGetElement(r, 1)),
                                          static_cast<double>(matrix.mGetElement(r, 2)),
                                          static_cast<double>(matrix.mGetElement(r, 3))));
        }
    }
    stream.DecreaseDepth();
}

void ReadMatrixText(tMatrix4& matrix, tFieldStream& stream)
{
    ReadFieldLine(stream);  // the name
    stream.IncreaseDepth();
    long identity = 0;
    long affine = 0;
    const std::string header = ReadFieldLine(stream);
    // Both numbers must be found before the matrix is touched; otherwise it keeps its old value
    // and no row lines are read.
    if (std::sscanf(header.c_str(), "identity =%ld 3x4=%ld", &identity, &affine) == 2) {
        matrix.mSetIdentity();
        matrix.mSet3x4(affine >= 1 ? 1 : 0);
        if (identity != 1) {
            // Starts from the elements as they stand after mSetIdentity, so a row whose line does
            // not match keeps those and not the values from before the read.
            float rows[4][4];
            for (int32_t r = 0; r < 4; ++r)
                for (int32_t c = 0; c < 4; ++c)
                    rows[r][c] = matrix.mGetElement(r, c);
            for (int32_t r = 0; r < 4; ++r) {
                const std::string line = ReadFieldLine(stream);
                int index = -1;
                float v[4];
                // The row number must be the expected one. A line for another row is used up and
                // ignored, not stored under its own index.
                if (std::sscanf(line.c_str(), "mtx[%d] = [0]=%f [1]=%f [2]=%f [3]=%f", &index, &v[0], &v[1], &v[2],
                                &v[3]) == 5 &&
                    index == r) {
                    std::memcpy(rows[r], v, sizeof v);
                }
            }
            // Relies on mGetElements giving 16 floats in a row, ordered by rows as mGetElement(r,
            // c) addresses them.
            std::memcpy(matrix.mGetElements(), rows, sizeof rows);
        }
    }
    stream.DecreaseDepth();
}

}  // namespace

void StreamFieldMatrix(tMatrix4& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    if (IsWrite(mode)) {
        const bool identity = IsIdentity(field);
        if (IsText(mode)) {
            WriteMatrixText(field, identity, stream, name);
            return;
        }
        // Two flag bytes, then 16 floats by rows unless the matrix is the identity: 2 bytes in all
        // for an identity, 66 for any other.
        stream.WriteU8(field.mIs3x4() != 0 ? 1 : 0);
        stream.WriteU8(identity ? 1 : 0);
        if (!identity) {
            for (int32_t r = 0; r < 4; ++r)
                for (int32_t c = 0; c < 4; ++c)
                    stream.WriteF32(field.mGetElement(r, c));
        }
        return;
    }
    if (IsText(mode)) {
        ReadMatrixText(field, stream);
        return;
    }
    // Comes before any data is read, so unlike the number fields a matrix does not keep its old
    // value when the data has run out.
    field.mSetIdentity();
    uint8_t affine = 0;
    if (stream.ReadU8(affine))
        field.mSet3x4(affine);
    // Preset to 1, so a missing flag counts as identity and no elements are looked for.
    uint8_t identity = 1;
    stream.ReadU8(identity);
    if (identity != 1) {
        float elements[16];
        for (int32_t i = 0; i < 16; ++i) {
            // The element is loaded before the read, so one that is cut off keeps the value set
            // above. Index 6 is row 6 / 4 = 1, column 6 % 4 = 2.
            elements[i] = field.mGetElement(i / 4, i % 4);
            stream.ReadF32(elements[i]);
        }
        std::memcpy(field.mGetElements(), elements, sizeof elements);
    }
}

void StreamFieldString(tString& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    if (!IsText(mode)) {
        if (IsWrite(mode)) {
            WriteUnits(stream, field);
        } else {
            // Replaces the text in every case; at the end of the data there are no units and a
            // length of 0 is passed.
            const std::vector<char16_t> units = ReadUnits(stream);
            field.mSet(units.data(), static_cast<int32_t>(units.size()));
        }
        return;
    }
    if (IsWrite(mode)) {
        // The whole line, name included, is written as 16-bit units with a 16-bit zero, while the
        // indent and the newline around it are single bytes.
        tString line(name);
        line += " = ";
        line += field;
        stream.WriteIndent();
        WriteUnits(stream, line);
        stream.WriteU8('\n');
        return;
    }
    stream.SkipIndent();
    // Read up to the zero and not with ReadLine: a unit such as U+010A holds the byte 0x0A, which
    // a search for newline bytes would take for the end of the line.
    const std::vector<char16_t> units = ReadUnits(stream);
    uint8_t newline = 0;
    stream.ReadU8(newline);
    const std::size_t prefix = PrefixLength(name);
    // The name is skipped by length and not checked. For "fName" the prefix is 8 units, so 11
    // units leave a text of 3 and exactly 8 an empty one. A shorter line leaves the field as it
    // was.
    if (units.size() >= prefix)
        field.mSet(units.data() + prefix, static_cast<int32_t>(units.size() - prefix));
}

void StreamFieldStdString(std::string& field, tFieldStream& stream, uint32_t mode, const char* name)
{
    if (!IsText(mode)) {
        if (IsWrite(mode)) {
            WriteChars(stream, field);
        } else {
            // At the end of the data this gives an empty text, so the old one is not kept.
            const std::vector<char> chars = ReadChars(stream);
            field.assign(chars.begin(), chars.end());
        }
        return;
    }
    if (IsWrite(mode)) {
        stream.WriteIndent();
        // The zero comes before the newline, so a text holding newlines of its own is read back
        // whole: the reader stops at the zero and then takes one more byte.
        WriteChars(stream, std::string(name) + " = " + field);
        stream.WriteU8('\n');
        return;
    }
    stream.SkipIndent();
    const std::vector<char> chars = ReadChars(stream);
    uint8_t newline = 0;
    stream.ReadU8(newline);
    const std::size_t prefix = PrefixLength(name);
    if (chars.size() >= prefix)
        field.assign(chars.begin() + static_cast<std::ptrdiff_t>(prefix), chars.end());
}

void StreamFieldChars(char* field, uint32_t capacity, tFieldStream& stream, uint32_t mode, const char* name)
{
    // A null or zero-sized array is treated as an empty text, so a write still puts out the
    // terminator or the name line and the fields after it stay in step.
    const char* text = field != nullptr && capacity > 0 ? field : "";
    // The stored text never runs past the array, terminated or not.
    const std::size_t length = field != nullptr ? strnlen(text, capacity) : 0;
    if (!IsText(mode)) {
        if (IsWrite(mode)) {
            WriteChars(stream, std::string_view(text, length));
        } else {
            // A null field goes through as well: its text is taken from the stream and dropped.
            ReadCharsInto(stream, field, capacity);
        }
        return;
    }
    if (IsWrite(mode)) {
        // The precision stops the output after length characters, so an array without a terminator
        // is not read past its end.
        WriteFieldLine(stream, Format("%s = %.*s", name, static_cast<int>(length), text));
        return;
    }
    // Unlike the other string fields, this text form is a plain line without a zero, so the text
    // ends at the first newline.
    const std::string line = ReadFieldLine(stream);
    const std::size_t prefix = PrefixLength(name);
    if (line.size() >= prefix)
        CopyBounded(field, capacity, line.data() + prefix, line.size() - prefix);
}

bool StreamFieldRange(tFieldRange<int32_t>& range, tFieldStream& stream, uint32_t mode, const char* name)
{
    if (IsText(mode)) {
        if (IsWrite(mode)) {
            WriteFieldLine(stream, Format("%s = min=%ld max=%ld val=%ld", name, static_cast<long>(range.fMin),
                                          static_cast<long>(range.fMax), static_cast<long>(range.fValue)));
            return true;
        }
        std::string line;
        const char* tail = ReadTail(stream, line, name);
        // Scanned as long and clamped below. All three numbers are needed: "min=0 max=9" alone
        // scans 2 values and leaves the range untouched.
        long read[3] = {};
        if (tail == nullptr || std::sscanf(tail, " = min=%ld max=%ld val=%ld", &read[0], &read[1], &read[2]) != 3)
            return false;
        range = {Clamped<int32_t>(read[0]), Clamped<int32_t>(read[1]), Clamped<int32_t>(read[2])};
        return true;
    }
    if (IsWrite(mode)) {
        stream.WriteSignedVarint(range.fMin);
        stream.WriteSignedVarint(range.fMax);
        stream.WriteSignedVarint(range.fValue);
        return true;
    }
    // A varint counts as read once a single byte was left, so false here means that the data had
    // run out or reads are off.
    if (!stream.ReadSignedVarint(range.fMin))
        return false;
    // The results are ignored on purpose of the rule for cut-off ranges: a failed read does not
    // touch its number, and the old maximum or value stays.
    stream.ReadSignedVarint(range.fMax);
    stream.ReadSignedVarint(range.fValue);
    return true;
}

bool StreamFieldRange(tFieldRange<float>& range, tFieldStream& stream, uint32_t mode, const char* name)
{
    if (IsText(mode)) {
        if (IsWrite(mode)) {
            WriteFieldLine(stream, Format("%s = min=%f max=%f val=%f", name, static_cast<double>(range.fMin),
                                          static_cast<double>(range.fMax), static_cast<double>(range.fValue)));
            return true;
        }
        std::string line;
        const char* tail = ReadTail(stream, line, name);
        float read[3] = {};
        // Takes all three numbers or none, as the integer form does, but without clamping.
        if (tail == nullptr || std::sscanf(tail, " = min=%f max=%f val=%f", &read[0], &read[1], &read[2]) != 3)
            return false;
        range = {read[0], read[1], read[2]};
        return true;
    }
    if (IsWrite(mode)) {
        stream.WriteF32(range.fMin);
        stream.WriteF32(range.fMax);
        stream.WriteF32(range.fValue);
        return true;
    }
    // A float needs all 4 bytes. With 3 left they are used up, the range stays as it was and the
    // answer is false, whereas the integer form accepts a minimum from a single byte.
    if (!stream.ReadF32(range.fMin))
        return false;
    stream.ReadF32(range.fMax);
    stream.ReadF32(range.fValue);
    return true;
}
