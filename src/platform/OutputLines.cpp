/*
 * Cuts chunks of any size into lines. Add keeps an unfinished line in fPending, and the fact that
 * an overlong one is being skipped in fDropping, so both carry over to the next call; Finish hands
 * out what is left and resets both.
 */
#include "platform/OutputLines.h"

#include <cstring>

namespace nPlatform {

void tOutputLines::Add(const char* bytes, std::size_t count, std::vector<std::string>& lines)
{
    while (count > 0) {
        const auto* end = static_cast<const char*>(std::memchr(bytes, '\n', count));
        const std::size_t part = end != nullptr ? static_cast<std::size_t>(end - bytes) : count;
        if (!fDropping) {
            // Never 0 here: a pending line that reaches the limit without its '\n' is handed out
            // at once.
            const std::size_t room = kMaxLineBytes - fPending.size();
            fPending.append(bytes, part < room ? part : room);
            if (end == nullptr && fPending.size() == kMaxLineBytes) {
                // Cut here: the line is given now, its rest up to the '\n' dropped.
                Complete(lines);
                fDropping = true;
            }
        }
        if (end == nullptr)
            return;
        if (!fDropping)
            Complete(lines);
        fDropping = false;
        // Steps over the '\n' as well.
        bytes += part + 1;
        count -= part + 1;
    }
}

void tOutputLines::Finish(std::vector<std::string>& lines)
{
    if (!fDropping && !fPending.empty())
        Complete(lines);
    fDropping = false;
    fPending.clear();
}

void tOutputLines::Complete(std::vector<std::string>& lines)
{
    if (!fPending.empty() && fPending.back() == '\r')
        fPending.pop_back();
    lines.push_back(std::move(fPending));
    fPending.clear();
}

}  // namespace nPlatform
