/*
 * Reads and writes the script record and converts its byte code to and from the characters of a
 * tString. No flag in the record tells whether the entry table follows: reading and writing both
 * ask the header of the code itself, so the code has to be in place before the table is handled.
 */
#include "Vantor/UI/Script/ScriptCode.h"

#include "Vantor/UI/Cast/AssetParts.h"
#include "Vantor/UI/Stream.h"

bool tScriptCode::mHasNamedEntries() const
{
    if (fCode.mLength() < 4)
        return false;
    // The high byte comes first: 0x00 and 0x0C make 12. The arguments are byte positions, so word
    // 1 is at 2.
    auto word = [this](int32_t at) { return ((fCode[at] & 0xFF) << 8) | (fCode[at + 1] & 0xFF); };
    return word(0) >= 9 && word(2) >= 1;
}

std::vector<uint8_t> tScriptCode::mCodeBytes() const
{
    std::vector<uint8_t> bytes(static_cast<size_t>(fCode.mLength()));
    for (int32_t i = 0; i < fCode.mLength(); ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(fCode[i] & 0xFF);
    return bytes;
}

void tScriptCode::mSetCode(const std::vector<uint8_t>& bytes)
{
    std::vector<char16_t> wide(bytes.begin(), bytes.end());
    fCode.mSet(wide.data(), static_cast<int32_t>(wide.size()));
}

tStream& tScriptCode::mRead(tStream& stream)
{
    // Counts and string lengths are checked against what the stream holds before
    // anything is allocated; a variable or an entry takes at least a length and a u32.
    const uint32_t count = ReadCount(stream, 8);
    // Filled apart and moved in after the loop, so a read that throws midway leaves the old
    // variables in place.
    std::vector<tScriptVarRef> variables;
    for (uint32_t i = 0; i < count; ++i) {
        tScriptVarRef ref;
        uint32_t type = 0;
        ReadCastString(stream, ref.fName) >> type;
        ref.fType = static_cast<int32_t>(type);
        variables.push_back(std::move(ref));
    }
    fVariables = std::move(variables);
    stream >> fWord;
    ReadCastString(stream, fCode);
    // Cleared even when no table follows, or a reused record would keep the names of its previous
    // script.
    fEntryNames.clear();
    if (mHasNamedEntries()) {
        const uint32_t entries = ReadCount(stream, 8);
        for (uint32_t i = 0; i < entries; ++i) {
            tString name;
            uint32_t offset = 0;
            ReadCastString(stream, name) >> offset;
            // A name that occurs twice keeps its last offset.
            fEntryNames[name] = static_cast<int32_t>(offset);
        }
    }
    return stream;
}

tStream& tScriptCode::mWrite(tStream& stream) const
{
    stream << static_cast<uint32_t>(fVariables.size());
    for (const tScriptVarRef& ref : fVariables)
        stream << ref.fName << static_cast<uint32_t>(ref.fType);
    stream << fWord << fCode;
    if (mHasNamedEntries()) {
        stream << static_cast<uint32_t>(fEntryNames.size());
        for (const auto& [name, offset] : fEntryNames)
            stream << name << static_cast<uint32_t>(offset);
    }
    return stream;
}
