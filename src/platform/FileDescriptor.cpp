#include "platform/FileDescriptor.h"

#include <unistd.h>

namespace nPlatform {

bool tFileDescriptor::Close()
{
    if (fFd < 0)
        return true;
    // The descriptor is gone after close whatever it answers; EINTR is not retried.
    const int result = ::close(fFd);
    fFd = -1;
    return result == 0;
}

}  // namespace nPlatform
