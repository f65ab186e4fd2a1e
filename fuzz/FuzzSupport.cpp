/*
 * Gives fuzz targets their shared plumbing. Input bytes either go to disk under one temporary
 * folder or are cut into values by a reader whose position moves forward and stops at the end.
 * Results are folded into one process-wide word, and mismatches abort. The set-up functions run
 * their work through function-local statics, so repeated calls per input cost almost nothing.
 */
#include "FuzzSupport.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/Part/Part.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Thread/ThreadPool.h"
#include "platform/testing/FolderTestSupport.h"
#include "switch/SwitchThreadState.h"

#include <bit>
#include <fstream>
#include <memory>

namespace nFuzz {

namespace {

// Volatile, so the compiler has to carry out each read and write of it.
volatile uint64_t gObserved = 0;

}  // namespace

const std::string& Folder()
{
    // Lives until exit, when the folder goes with its contents.
    static const nPlatform::tTestFolder folder;
    return folder.Path();
}

std::string InFolder(const std::string& relative)
{
    return Folder() + "/" + relative;
}

std::string WriteFile(const void* data, std::size_t size, const std::string& relative)
{
    const std::string path = InFolder(relative);
    // Truncation keeps a shorter input from ending in bytes of a longer earlier one. The stream
    // closes on return, before the caller can open the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

uint8_t tReader::U8()
{
    return fAt < fSize ? fData[fAt++] : 0;
}

uint16_t tReader::U16()
{
    // Low byte first, in its own statement because operand order within one expression is
    // unspecified: 34 12 gives 0x1234, a lone 34 gives 0x0034.
    const uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
}

uint32_t tReader::U32()
{
    const uint32_t low = U16();
    return low | (static_cast<uint32_t>(U16()) << 16);
}

float tReader::F32()
{
    return std::bit_cast<float>(U32());
}

std::vector<uint8_t> tReader::Bytes(std::size_t count)
{
    const std::size_t left = fAt < fSize ? fSize - fAt : 0;
    const std::size_t taken = count < left ? count : left;
    std::vector<uint8_t> bytes(fData + fAt, fData + fAt + taken);
    fAt += taken;
    return bytes;
}

std::string tReader::Text(std::size_t max)
{
    std::size_t length = U8();
    // Bytes beyond max stay for the next read: a length byte of 200 with max 64 takes 64.
    if (length > max)
        length = max;
    if (length > fSize - (fAt < fSize ? fAt : fSize))
        length = fAt < fSize ? fSize - fAt : 0;
    std::string text(reinterpret_cast<const char*>(fData) + (fAt < fSize ? fAt : fSize), length);
    fAt += length;
    return text;
}

std::string tReader::Line()
{
    std::string text;
    while (fAt < fSize && fData[fAt] != 0)
        text.push_back(static_cast<char>(fData[fAt++]));
    // Steps over the NUL, so an empty line still makes progress.
    if (fAt < fSize)
        ++fAt;
    return text;
}

std::string tReader::Rest()
{
    std::string text;
    if (fAt < fSize)
        text.assign(reinterpret_cast<const char*>(fData) + fAt, fSize - fAt);
    fAt = fSize;
    return text;
}

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    // Abort runs no static destructors, so Folder()'s object is not destroyed on this path.
    std::abort();
}

std::string XorOver(std::string wellFormed, const std::string& rest)
{
    if (wellFormed.empty())
        return rest;
    // With two bytes in wellFormed and three in rest, byte 0 is XORed with rest[0] and then
    // rest[2]. An empty rest changes nothing.
    for (std::size_t i = 0; i < rest.size(); ++i)
        wellFormed[i % wellFormed.size()] = char(wellFormed[i % wellFormed.size()] ^ rest[i]);
    return wellFormed;
}

std::vector<std::pair<std::string, std::string>> SectionKeys(const std::string& text, std::size_t max)
{
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    for (std::size_t at = 0; at < text.size() && keys.size() < max;) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        // After a last line without LF this is size + 1, which ends the loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            const std::size_t close = line.find(']');
            // Without a closing bracket the name runs to the line's end. Keys before the first
            // section line get an empty section.
            section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        } else if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            keys.emplace_back(section, line.substr(0, equals));
        }
    }
    return keys;
}

void Observe(uint64_t value)
{
    gObserved = gObserved * 31 + value;
}

void Observe(std::string_view text)
{
    // Starting from the length tells an empty text (0) from a single NUL (131).
    uint64_t sum = text.size();
    for (unsigned char c : text)
        sum = sum * 131 + c;
    Observe(sum);
}

void StartDebugPart()
{
    static const bool kStarted = [] {
        // Never deleted here, so it lasts as long as the process.
        new twDebugPart;
        tPart::mSelectAll();
        tPart::mStartAll();
        // Observed, not printed: a trace line per input would only slow the fuzzing.
        tDebugPart::mSetCapture([](std::string_view text, uint32_t) { Observe(text); });
        return true;
    }();
    Observe(kStarted);
}

void SetUpSwitchProcess()
{
    static const bool setUp = [] {
        nSwitch::tSwitchThreadState::Instance()->SetValue(0);
        tThreadPool::Instance()->SetMaxThreadCount(1);
        nDataStore::tOutput::SetDefaultFlags(0);
        nDataStore::tInput::SetDefaultFlags(8);
        return true;
    }();
    Observe(setUp);
}

}  // namespace nFuzz
