/*
 * Keeps texts in a vector indexed by language and streams them as a count followed by the strings.
 * Writing a language grows the vector as far as needed, and reading one that lies past its end
 * answers entry 0. Both SetText and ReadBody hold the vector to kLanguageLimit entries, which
 * GetText relies on for its fallback.
 */
#include "Meta/Servers/Values/Idiom.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Exception.h"
#include "common/Debug/Validate.h"

tIdiom::tIdiom(uint32_t language, const std::string& text) : tStreamable(kVersion)
{
    SetText(language, text);
}

tIdiom::tIdiom(const std::string& text) : tStreamable(kVersion)
{
    SetDefaultText(text);
}

tIdiom::~tIdiom() = default;

void tIdiom::SetText(uint32_t language, const std::string& text)
{
    QV_VALIDATE_TEXT(language < kLanguageLimit, "language < kLanguageLimit");
    // The validation only reports, so execution goes on and the index must be brought into range
    // before the resize.
    if (language >= kLanguageLimit)
        language = 1;
    // Setting language 1 on an empty value makes two entries, the first an empty string;
    // GetText(0) then returns that string instead of throwing.
    if (fTexts.size() < language + 1)
        fTexts.resize(language + 1);
    fTexts[language] = text;
}

const std::string& tIdiom::GetText(uint32_t language) const
{
    QV_VALIDATE_TEXT(language < kLanguageLimit, "language < kLanguageLimit");
    if (fTexts.empty())
        throw nException::tBaseException(kNoTextMessage, QV_SOURCE_FILE, __LINE__);
    // The reference points into fTexts, so a later SetText or ReadBody can invalidate it.
    return language < fTexts.size() ? fTexts[language] : fTexts[0];
}

void tIdiom::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(static_cast<uint32_t>(fTexts.size()));
    for (const std::string& text : fTexts)
        output.WriteString(text);
}

void tIdiom::ReadBody(nDataStore::tInput& input)
{
    uint32_t count = 0;
    input.BufferTransfer32(count);
    // Every text takes at least its length word.
    input.CheckCount(count, 4);
    std::vector<std::string> texts;
    // The count comes from the stream, so the reservation is capped at the number of texts that
    // can be kept.
    texts.reserve(count < kLanguageLimit ? count : kLanguageLimit);
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        // Texts past the limit are still read, which leaves the input positioned after the whole
        // body for whatever follows.
        input.ReadString(text);
        if (i < kLanguageLimit)
            texts.push_back(text);
    }
    QV_VALIDATE_TEXT(count <= kLanguageLimit, "count <= kLanguageLimit");
    // Replaced only once every read has succeeded; an exception above leaves the earlier texts in
    // place.
    fTexts = std::move(texts);
}
