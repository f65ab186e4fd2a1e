#pragma once
// The fuzz targets of the replaying program: each target's entry point under its own
// name (the table is generated from fuzz/targets/).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nFuzz {

struct tTarget {
    const char* fName;
    int (*fTestOneInput)(const uint8_t* data, size_t size);
};

// Every target, in the name order of their sources.
const std::vector<tTarget>& Targets();

}  // namespace nFuzz
