/*
 * Fills a caller's buffer from getrandom and keeps the reason of a failure as text for the calling
 * thread.
 */
#include "platform/RandomBytes.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/random.h>

namespace nPlatform {

namespace {

thread_local std::string tlRandomBytesError;

}  // namespace

bool RandomBytes(void* data, std::size_t count)
{
    auto* bytes = static_cast<uint8_t*>(data);
    std::size_t filled = 0;
    while (filled < count) {
        // A call may give fewer bytes than asked: after 256 of 300, the next asks for 44.
        const ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got < 0) {
            // Interrupted by a signal, so asked again.
            if (errno == EINTR)
                continue;
            tlRandomBytesError = std::string("getrandom: ") + std::strerror(errno);
            return false;
        }
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

std::string RandomBytesErrorText()
{
    return tlRandomBytesError;
}

}  // namespace nPlatform
