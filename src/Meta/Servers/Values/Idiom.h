#pragma once
// A text kept per language (0 English, 1 German), at most kLanguageLimit of them. A
// language at or above the limit is reported; SetText then sets language 1. GetText
// falls back to language 0 when the asked one was never set, and throws
// nException::tBaseException when there is no text at all. Body: a u32 count, then
// each text as a u32 length and its characters; a stream with more texts than the
// limit is read whole, the extra ones dropped with a report.
#include "common/DataStore/Streamable.h"

#include <cstdint>
#include <string>
#include <vector>

class tIdiom : public nDataStore::tStreamable {
    QV_CLASS_KEY(tIdiom, ".?AVtIdiom@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr uint32_t kLanguageLimit = 2;
    static constexpr const char* kNoTextMessage = "tIdiom had no language text";

    tIdiom() : tStreamable(kVersion) {}
    tIdiom(uint32_t language, const std::string& text);
    explicit tIdiom(const std::string& text);
    tIdiom(const tIdiom& other) = default;
    tIdiom& operator=(const tIdiom& other) = default;
    ~tIdiom() override;

    bool operator==(const tIdiom& other) const { return fTexts == other.fTexts; }

    void SetText(uint32_t language, const std::string& text);
    void SetDefaultText(const std::string& text) { SetText(0, text); }
    const std::string& GetText(uint32_t language) const;
    const std::vector<std::string>& GetTexts() const { return fTexts; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    std::vector<std::string> fTexts;
};
