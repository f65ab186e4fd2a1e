#pragma once
// Source file texts for reports: the build path cut to the part after "src/", for
// example "common/Thread/ThreadEvent.cpp". The result points into the literal.

namespace nException {

constexpr const char* TrimSourcePath(const char* path)
{
    const char* result = path;
    for (const char* p = path; *p != 0; ++p) {
        if (p[0] == 's' && p[1] == 'r' && p[2] == 'c' && p[3] == '/')
            result = p + 4;
    }
    return result;
}

}  // namespace nException

#define QV_SOURCE_FILE (::nException::TrimSourcePath(__FILE__))
