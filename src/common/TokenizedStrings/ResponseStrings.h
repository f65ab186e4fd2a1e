#pragma once
// The texts the campaign client shows for the map server's answers to a move request,
// by response key (0 to kOnePastLastKey - 1). The table holds an English and a German
// row; only the English one is entered, whatever language is chosen. Built once, read
// afterwards from any thread. Not copyable: a copy or an assignment throws
// nException::tInvalidAccess.
#include <cstdint>
#include <map>
#include <string>

class tResponseStrings {
public:
    static constexpr int32_t kOnePastLastKey = 4;

    static tResponseStrings& Instance();

    tResponseStrings();
    tResponseStrings(const tResponseStrings& other);
    tResponseStrings& operator=(const tResponseStrings& other);
    ~tResponseStrings() = default;

    // The key's text; a key at or above kOnePastLastKey reports "key < kOnePastLastKey",
    // and a key without a text gives the empty text.
    const std::string& GetString(int32_t key) const;

private:
    std::map<int32_t, std::string> fStringMap;
};
