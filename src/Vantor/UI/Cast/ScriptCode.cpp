/*
 * Stores and loads a script record. The code decides whether a table of named entries follows it,
 * so both directions handle the code first and then ask mHasNamedEntries, which keeps them in
 * step.
 */
#include "Vantor/UI/Cast/ScriptCode.h"

#include "Vantor/UI/Cast/AssetParts.h"
#include "Vantor/UI/Stream.h"

namespace {

uint16_t CodeWord(const tString& code, int32_t at)
{
    // The masks matter where char is signed: a byte of 0x80 or more would otherwise extend its
    // sign over the other half. Bytes 0, 9 give 9; bytes 1, 2 give 258.
    return static_cast<uint16_t>(((code[at] & 0xFF) << 8) | (code[at + 1] & 0xFF));
}

}  // namespace

bool tScriptCode::mHasNamedEntries() const
{
    // The length test comes first so that neither word is read past the end of short code.
    return fCode.mLength() >= 4 && CodeWord(fCode, 0) >= 9 && CodeWord(fCode, 2) >= 1;
}

tStream& tScriptCode::mWrite(tStream& stream) const
{
    stream << static_cast<uint32_t>(fVariables.size());
    for (const tScriptVarRef& variable : fVariables)
        stream << variable.fName << variable.fType;
    stream << fWord << fCode;
    // Entry names held beside code that does not announce them are not stored.
    if (mHasNamedEntries()) {
        stream << static_cast<uint32_t>(fEntryNames.size());
        for (const auto& [name, offset] : fEntryNames)
            stream << name << offset;
    }
    return stream;
}

tStream& tScriptCode::mRead(tStream& stream)
{
    fVariables.clear();
    fEntryNames.clear();
    // A variable or an entry takes at least its name's length and a u32.
    const uint32_t variables = ReadCount(stream, 8);
    for (uint32_t i = 0; i < variables; ++i) {
        tScriptVarRef variable;
        ReadCastString(stream, variable.fName) >> variable.fType;
        fVariables.push_back(variable);
    }
    stream >> fWord;
    ReadCastString(stream, fCode);
    if (mHasNamedEntries()) {
        const uint32_t entries = ReadCount(stream, 8);
        for (uint32_t i = 0; i < entries; ++i) {
            tString name;
            uint32_t offset = 0;
            ReadCastString(stream, name) >> offset;
            // A repeated name keeps the last offset read.
            fEntryNames[name] = offset;
        }
    }
    return stream;
}
