#pragma once
// A failed call of the session layer as the transport's exception, and the two forms a
// session-layer result takes in the transport: a name-and-description text for the
// network debug log, and the transport's own result code.
#include "network/transport/ExpandedExceptions.h"
#include "network/transport/NetPlayer.h"

#include <cstdint>
#include <string>

namespace direct_play {

class tDirectPlayError : public ExpandedExceptions::TWindowsAPICallFailed {
public:
    // The text is always "Windows API Call Failed"; the context ("Send failed" and the
    // like) is kept beside it. With the trace flag set, the result's name line goes to
    // the network debug log.
    tDirectPlayError(uint32_t result, const std::string& context, const ExpandedExceptions::TLocation& location);
    tDirectPlayError(const tDirectPlayError&) = default;
    ~tDirectPlayError() override = default;

    uint32_t Result() const { return fResult; }
    const std::string& Context() const { return fContext; }

private:
    uint32_t fResult;
    std::string fContext;
};

// "NAME:description" of a known result, else an empty text.
iString DirectPlayErrorText(uint32_t result);
// The transport's result code of a result; 0 for success and every result not mapped.
int32_t DirectPlayResultCode(uint32_t result);
// How many results have a text.
std::size_t DirectPlayErrorCount();

}  // namespace direct_play
