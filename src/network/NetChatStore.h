#pragma once
// The session's chat lines with their colour codes, oldest first: at most kMaxLines
// (the oldest goes when another comes) of at most kMaxLineLength characters each. The
// chat list box shows them; it asks whether they changed since it last looked.
// Main thread only.
#include <cstdint>
#include <deque>
#include <string>

class tNetChatStore {
public:
    static constexpr std::size_t kMaxLines = 500;
    static constexpr std::size_t kMaxLineLength = 255;

    void Add(const std::string& line, int32_t colour);
    // The line at index (empty, colour 0, past the end).
    const std::string& GetLine(std::size_t index, int32_t& colour) const;
    std::size_t GetCount() const { return fLines.size(); }
    // Returns the changed flag and clears it.
    bool TakeChanged();
    void Clear();

private:
    struct tLine {
        std::string fText;
        int32_t fColour = 0;
    };

    std::deque<tLine> fLines;
    std::string fEmpty;
    bool fChanged = false;
};
