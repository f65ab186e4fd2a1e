#pragma once
// A tag spec: the text that registers a template tag or references one, cut at ':' into
// fields that give a name and optionally a number or text mark, a string-table key, a
// width, a precision and an alignment ("count", "count:3:L", "#:speed", "$RANK:level").
#include <cstdint>
#include <string>

struct tTagSpec {
    enum : int32_t { kPlain = 0, kNumber = 1, kText = 2, kKeyed = 3 };
    static constexpr size_t kMaxText = 50;
    static constexpr size_t kMaxFields = 10;

    std::string fSpec;  // at most 50 characters
    std::string fName;
    std::string fKey;  // without its leading '$'; empty for none
    int32_t fCategory = kPlain;
    int8_t fWidth = 0;       // 0: no spaces added
    int8_t fPrecision = -1;  // -1: unset
    char fAlign = 'R';
};

// Parses spec; throws kFormatNoSpec for a null or empty spec and kFormatNoName when no
// field is a name.
tTagSpec ParseTagSpec(const char* spec);
