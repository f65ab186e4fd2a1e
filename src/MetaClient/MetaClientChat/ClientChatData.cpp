/*
 * Holds three bounded first-in, first-out queues for chat: away changes, text lines and away
 * requests, in one shared instance. Each push, pop and emptiness test takes fLock for itself, so a
 * test followed by a pop is two separate steps. When full, the line queue gives up its oldest
 * entry, while the other two refuse the new one. Popping an empty queue returns a default value,
 * so callers test for emptiness first.
 */
#include "MetaClient/MetaClientChat/ClientChatData.h"

#include "MetaClient/TextCut.h"
#include "common/Log/LogStream.h"

#include <memory>
#include <mutex>

namespace {

// A static inside a function is built on first use, so Instance also works when called while other
// files' globals are still being initialised.
std::mutex& InstanceLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<tClientChatData>& InstanceHolder()
{
    static std::unique_ptr<tClientChatData> holder;
    return holder;
}

}  // namespace

tClientChatData& tClientChatData::Instance()
{
    std::lock_guard lock(InstanceLock());
    std::unique_ptr<tClientChatData>& holder = InstanceHolder();
    if (!holder)
        holder = std::make_unique<tClientChatData>();
    return *holder;
}

tClientChatData::tClientChatData() = default;
tClientChatData::~tClientChatData() = default;

// When the queue is full the new change is lost and those waiting keep their order. Unlike dropped
// lines, each loss is logged and counted.
void tClientChatData::PushAwayChange(const tChatAwayChange& change)
{
    tOptexLock lock(&fLock);
    if (fAwayChanges.size() >= kMaxAwayChanges) {
        ++fDropWarnings;
        nLog::GeneralStream << nLog::Warning << "MetaClient: chat away change of " << change.fNick
                            << " dropped: " << kMaxAwayChanges << " are waiting" << nLog::EndMessage;
        return;
    }
    fAwayChanges.push_back(change);
}

tChatAwayChange tClientChatData::PopAwayChange()
{
    tOptexLock lock(&fLock);
    if (fAwayChanges.empty())
        return {};
    tChatAwayChange change = std::move(fAwayChanges.front());
    fAwayChanges.pop_front();
    return change;
}

bool tClientChatData::HasNoAwayChanges()
{
    tOptexLock lock(&fLock);
    return fAwayChanges.empty();
}

void tClientChatData::PushLine(const tChatLine& line)
{
    // The text is cut and copied before the lock is taken, which keeps that work out of the locked
    // section.
    tChatLine copy{nMetaClient::CutToBytes(line.fText, kMaxLineBytes), line.fColor};
    tOptexLock lock(&fLock);
    if (fLines.size() >= kMaxLines) {
        fLines.pop_front();
        // One warning stands for a whole run of losses. With the queue full, three pushes in a row
        // drop three lines but log and count one warning; fDropping stays set until PopLine or
        // Clear resets it.
        if (!fDropping) {
            ++fDropWarnings;
            nLog::GeneralStream << nLog::Warning << "MetaClient: chat lines dropped: " << kMaxLines
                                << " are waiting, the oldest go" << nLog::EndMessage;
        }
        fDropping = true;
    }
    fLines.push_back(std::move(copy));
}

tChatLine tClientChatData::PopLine()
{
    tOptexLock lock(&fLock);
    // Reset even if the queue turns out to be empty: any attempt to read ends the run, and the
    // next loss warns again.
    fDropping = false;
    if (fLines.empty())
        return {};
    tChatLine line = std::move(fLines.front());
    fLines.pop_front();
    return line;
}

bool tClientChatData::HasNoLines()
{
    tOptexLock lock(&fLock);
    return fLines.empty();
}

void tClientChatData::PushAwayRequest(uint32_t value)
{
    tOptexLock lock(&fLock);
    if (fAwayRequests.size() >= kMaxAwayRequests) {
        ++fDropWarnings;
        nLog::GeneralStream << nLog::Warning << "MetaClient: chat away request " << value
                            << " dropped: " << kMaxAwayRequests << " are waiting" << nLog::EndMessage;
        return;
    }
    fAwayRequests.push_back(value);
}

uint32_t tClientChatData::PopAwayRequest()
{
    tOptexLock lock(&fLock);
    // The 0 for an empty queue looks the same as a stored request of 0, so only HasNoAwayRequests
    // can tell them apart.
    if (fAwayRequests.empty())
        return 0;
    const uint32_t value = fAwayRequests.front();
    fAwayRequests.pop_front();
    return value;
}

bool tClientChatData::HasNoAwayRequests()
{
    tOptexLock lock(&fLock);
    return fAwayRequests.empty();
}

// Empties the queue in order, with the lock free while the handler runs, so the handler may push
// requests itself; those are drained in the same loop. Values above 1 are taken out and ignored:
// 1, 0, 5 gives handler(true), then handler(false), and nothing for 5. An empty handler just
// discards everything.
void tClientChatData::DrainAwayRequests(const std::function<void(bool away)>& handler)
{
    while (!HasNoAwayRequests()) {
        const uint32_t value = PopAwayRequest();
        if (handler && value <= 1)
            handler(value == 1);
    }
}

uint32_t tClientChatData::GetDropWarnings()
{
    tOptexLock lock(&fLock);
    return fDropWarnings;
}

// Resets the warning state along with the queues, so the count starts from 0 and the next overflow
// of lines is logged again.
void tClientChatData::Clear()
{
    tOptexLock lock(&fLock);
    fAwayChanges.clear();
    fLines.clear();
    fAwayRequests.clear();
    fDropping = false;
    fDropWarnings = 0;
}
