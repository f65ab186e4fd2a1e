#pragma once
// The call stack of the running thread as text lines, one per frame: the address,
// the module and the symbol where the dynamic linker can name them. At most 200
// lines; lines that contain an ignored text can be filtered out.
#include "common/DataStore/Streamable.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

class tCallStack : public nDataStore::tStreamable {
    QV_CLASS_KEY(tCallStack, ".?AVtCallStack@@")

public:
    static constexpr uint32_t kMaxLines = 200;
    static constexpr const char* kNextStack = "------ NEXT STACK ------";

    // Empty; with capture, records the current stack at once.
    explicit tCallStack(bool capture = false);
    tCallStack(const tCallStack& other);
    tCallStack& operator=(const tCallStack& other);
    ~tCallStack() override;

    void Assign(const tCallStack& other);
    void Clear();
    // Appends the current thread's frames (callers clear first).
    void Capture();
    // The separator and the other's lines, as far as there is room (filtering once
    // the stack is full).
    void Append(const tCallStack& other);
    // Removes every line that contains an ignored text, keeping the others' order.
    void Filter();
    // Removes from a printed record every line that contains an ignored text.
    static void FilterText(std::string& text);
    // Filter, then each line and a newline.
    void Print(std::ostream& output);

    uint32_t GetLineCount() const { return fLineCount; }
    const std::string& GetLine(uint32_t index) const { return fCallStack[index]; }

    // u32 count, then each line as a string.
    void WriteBody(nDataStore::tOutput& output) const override;
    // Refuses (nException::tOutOfBounds, stack unchanged) a count above 200.
    void ReadBody(nDataStore::tInput& input) override;

    // The process-wide ignore list; the reset is for tests.
    static void AddIgnoredText(const std::string& text);
    static void ResetIgnoredTexts();

    // The text of one frame: "0x%016llX ", "module: " or "<unknown module>: ", the
    // symbol (" + %d bytes" when inside it) or "<unknown symbol>", a newline.
    static std::string FrameText(const void* address);

private:
    bool AddLine(const std::string& line);

    uint32_t fLineCount = 0;
    std::array<std::string, kMaxLines> fCallStack;
};
