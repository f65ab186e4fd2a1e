/*
 * Turns the frames of the running thread into text lines held in a fixed array, where the first
 * fLineCount entries are in use. Capture, Append and ReadBody add lines through AddLine, and
 * Filter closes the gaps that removed lines leave. The ignored texts are shared by the whole
 * process behind a mutex, so a filter run works on a copy of them. Print filters before it writes
 * and so changes the stack it prints.
 */
#include "common/Debug/CallStack.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/SourceFile.h"
#include "common/Debug/Validate.h"
#include "platform/StackWalk.h"

#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

std::mutex gIgnoreLock;
std::vector<std::string> gIgnored;

// Returns a copy, so the lock is free again before any line is searched. A text added during a
// filter run counts from the next run on.
std::vector<std::string> IgnoredTexts()
{
    std::lock_guard<std::mutex> guard(gIgnoreLock);
    return gIgnored;
}

// Whether the line holds any of the ignored texts.
bool IsIgnored(std::string_view line, const std::vector<std::string>& ignored)
{
    for (const std::string& text : ignored)
        if (line.find(text) != std::string_view::npos)
            return true;
    return false;
}

// Symbol names are bounded as the frame texts always were.
constexpr std::size_t kMaxNameLength = 260;

// Keeps the first 260 characters: a name of 300 loses its last 40, a shorter one stays whole.
std::string Bounded(std::string text)
{
    if (text.size() > kMaxNameLength)
        text.resize(kMaxNameLength);
    return text;
}

}  // namespace

tCallStack::tCallStack(bool capture) : tStreamable(0)
{
    if (capture)
        Capture();
}

tCallStack::tCallStack(const tCallStack& other) : tStreamable(other)
{
    Assign(other);
}

tCallStack& tCallStack::operator=(const tCallStack& other)
{
    Assign(other);
    return *this;
}

tCallStack::~tCallStack() = default;

void tCallStack::Assign(const tCallStack& other)
{
    // Without this check Clear would empty the source before it is copied.
    if (this == &other)
        return;
    Clear();
    for (uint32_t i = 0; i < other.fLineCount; ++i)
        fCallStack[i] = other.fCallStack[i];
    fLineCount = other.fLineCount;
}

void tCallStack::Clear()
{
    for (uint32_t i = 0; i < fLineCount; ++i)
        fCallStack[i].clear();
    fLineCount = 0;
}

bool tCallStack::AddLine(const std::string& line)
{
    // A full stack stays unchanged. The callers here check for room themselves and ignore the
    // result.
    if (fLineCount >= kMaxLines)
        return false;
    fCallStack[fLineCount++] = line;
    return true;
}

std::string tCallStack::FrameText(const void* address)
{
    // "0x", 16 digits, a space and the terminator take 20 characters.
    char head[32];
    std::snprintf(head, sizeof head, "0x%016llX ",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    std::string text = head;
    nPlatform::tSymbolInfo info;
    const bool known = nPlatform::LookUpAddress(address, info);
    if (known && !info.fModule.empty()) {
        // The directory is cut before the length limit applies: "/usr/lib/libc.so.6" becomes
        // "libc.so.6".
        const std::size_t slash = info.fModule.find_last_of('/');
        text += Bounded(slash == std::string::npos ? info.fModule : info.fModule.substr(slash + 1)) + ": ";
    } else {
        text += "<unknown module>: ";
    }
    if (known && info.fHasSymbol) {
        text += Bounded(info.fSymbol);
        // Distance from the start of the symbol: address 0x1010 in a symbol at 0x1000 gives " + 16
        // bytes", and 0 is left out.
        const auto displacement =
            reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.fSymbolStart);
        if (displacement != 0)
            text += " + " + std::to_string(displacement) + " bytes";
    } else {
        text += "<unknown symbol>";
    }
    // The newline is part of the stored line. Print adds its own, so an empty line follows each
    // captured frame.
    return text + "\n";
}

void tCallStack::Capture()
{
    void* frames[kMaxLines];
    const std::size_t count = nPlatform::CaptureStackFrames(frames, kMaxLines);
    for (std::size_t i = 0; i < count && fLineCount < kMaxLines; ++i) {
        if (frames[i] != nullptr)
            AddLine(FrameText(frames[i]));
    }
}

void tCallStack::Append(const tCallStack& other)
{
    if (other.fLineCount == 0 || fLineCount >= kMaxLines)
        return;
    // The separator takes one of the 200 places, and an empty other stack adds none.
    AddLine(kNextStack);
    for (uint32_t i = 0; i < other.fLineCount; ++i) {
        if (fLineCount >= kMaxLines) {
            // Filtering may also remove the separator or lines just copied. If it frees nothing,
            // the rest of the other stack is dropped.
            Filter();
            if (fLineCount >= kMaxLines)
                return;
        }
        AddLine(other.fCallStack[i]);
    }
}

// The location that the filter's own check reports.
constexpr const char* kCallStackSource = "Debug/CallStack";
// A constant rather than __LINE__, so edits to this file do not change the reported location.
constexpr int kValidateFilterLine = 169;

void tCallStack::Filter()
{
    const std::vector<std::string> ignored = IgnoredTexts();
    if (ignored.empty())
        return;
    // The next free place. For A, x, B with x ignored, B moves from 2 to 1, kept ends at 2 and
    // entry 2 is cleared.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < fLineCount; ++i) {
        if (!IsIgnored(fCallStack[i], ignored)) {
            // Moving a string onto itself could lose its text.
            if (kept != i)
                fCallStack[kept] = std::move(fCallStack[i]);
            ++kept;
        }
    }
    QV_VALIDATE_TEXT_AT(kept <= fLineCount, "newEnd - fCallStack >= 0", kCallStackSource, kValidateFilterLine);
    // Strings that were moved from have unspecified contents, so the tail is emptied.
    for (uint32_t i = kept; i < fLineCount; ++i)
        fCallStack[i].clear();
    fLineCount = kept;
}

void tCallStack::FilterText(std::string& text)
{
    const std::vector<std::string> ignored = IgnoredTexts();
    if (ignored.empty())
        return;
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The newline stays with its line, and a last line without one runs to the end of the
        // text.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view line(text.data() + start, end - start);
        if (!IsIgnored(line, ignored))
            kept.append(line);
        start = end;
    }
    text = std::move(kept);
}

void tCallStack::Print(std::ostream& output)
{
    Filter();
    for (uint32_t i = 0; i < fLineCount; ++i)
        output << fCallStack[i] << '\n';
}

void tCallStack::WriteBody(nDataStore::tOutput& output) const
{
    output.WriteU32(fLineCount);
    for (uint32_t i = 0; i < fLineCount; ++i)
        output.WriteString(fCallStack[i]);
}

void tCallStack::ReadBody(nDataStore::tInput& input)
{
    uint32_t count = 0;
    input.BufferTransfer32(count);
    // Checked before the vector is sized by a count that comes from the input.
    if (count > kMaxLines)
        throw nException::tOutOfBounds("tCallStack", 0, kMaxLines, count, QV_SOURCE_FILE, __LINE__);
    // The lines are read aside first, so an exception halfway leaves the present stack untouched.
    std::vector<std::string> lines(count);
    for (std::string& line : lines)
        input.ReadString(line);
    Clear();
    for (const std::string& line : lines)
        AddLine(line);
}

void tCallStack::AddIgnoredText(const std::string& text)
{
    std::lock_guard<std::mutex> guard(gIgnoreLock);
    gIgnored.push_back(text);
}

void tCallStack::ResetIgnoredTexts()
{
    std::lock_guard<std::mutex> guard(gIgnoreLock);
    gIgnored.clear();
}
