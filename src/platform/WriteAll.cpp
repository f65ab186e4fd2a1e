/*
 * Loops over ::write until the run is used up, so an empty run gives true without touching the
 * descriptor.
 */
#include "platform/WriteAll.h"

#include <cerrno>
#include <unistd.h>

namespace nPlatform {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace nPlatform
