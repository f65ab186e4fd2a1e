#pragma once
// Shared pieces of the fuzz targets: one temporary folder per process (removed at
// exit) with one reusable input file in it, a reader that cuts an input into the
// values a target needs, and a sink that keeps results observed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nFuzz {

// The process's temporary folder (made on first use).
const std::string& Folder();
// Folder() + "/" + relative.
std::string InFolder(const std::string& relative);
// Writes the bytes to the named file in the folder (replacing it) and answers its full
// path; the same name is reused by every input of the process.
std::string WriteFile(const void* data, std::size_t size, const std::string& relative = "input");

// Takes values from the front of an input; past the end every value is zero or empty.
class tReader {
public:
    tReader(const uint8_t* data, std::size_t size) : fData(data), fSize(size) {}

    bool Empty() const { return fAt >= fSize; }
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    // The bits of the next U32 as a float: any value, NaN and the infinities included.
    float F32();
    // The next count bytes, or as many as are left, in a vector of exactly their size
    // (so that a read past its end is a fault the sanitizer sees).
    std::vector<uint8_t> Bytes(std::size_t count);
    // A text of the length the next byte gives (at most max).
    std::string Text(std::size_t max = 64);
    // Up to the next NUL byte (dropped) or the end.
    std::string Line();
    // Everything left.
    std::string Rest();

private:
    const uint8_t* fData;
    std::size_t fSize;
    std::size_t fAt = 0;
};

// Prints what went wrong and aborts: a finding the fuzzer keeps.
[[noreturn]] void Fail(const char* what);

// A request's payload: rest when wellFormed is empty, else wellFormed with the bytes of
// rest XORed over it in turn (wrapping round).
std::string XorOver(std::string wellFormed, const std::string& rest);

// The (section, key) pairs that the "[section]" and "key=value" lines of a text name,
// at most max of them; lines end at LF, a CR before it is dropped.
std::vector<std::pair<std::string, std::string>> SectionKeys(const std::string& text, std::size_t max = 64);

// Folds values into a process-wide word that the optimiser must keep, so that every
// result a target takes is really read.
void Observe(uint64_t value);
void Observe(std::string_view text);
inline void Observe(const std::string& text)
{
    Observe(std::string_view(text));
}
inline void Observe(const char* text)
{
    Observe(std::string_view(text ? text : ""));
}

// The switch's process state every campaign process sets before its first link, once
// per process: no spin count, a one-thread pool, stream flags 0 out and 8 in.
void SetUpSwitchProcess();

// The engine's debug part, made and started by the first call and kept until exit, as
// the program's is: the trace channels print through it, and what they print is
// observed.
void StartDebugPart();

}  // namespace nFuzz
