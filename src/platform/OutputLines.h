#pragma once
// A byte stream cut into lines: '\n' ends a line and a '\r' right before it is dropped.
// A line longer than kMaxLineBytes is cut: its first kMaxLineBytes bytes make the line,
// the rest up to the next '\n' is dropped, so that no more than kMaxLineBytes bytes are
// ever held, whatever the stream holds.
#include <cstddef>
#include <string>
#include <vector>

namespace nPlatform {

class tOutputLines {
public:
    static constexpr std::size_t kMaxLineBytes = 4096;

    // Appends each line that the bytes complete.
    void Add(const char* bytes, std::size_t count, std::vector<std::string>& lines);
    // The stream has ended: a last line without its '\n' is appended too.
    void Finish(std::vector<std::string>& lines);

private:
    void Complete(std::vector<std::string>& lines);

    std::string fPending;
    bool fDropping = false;
};

}  // namespace nPlatform
