/*
 * Turns stream insertions into log messages. Text reaches xsputn, directly or through overflow; it
 * takes the stream's lock and either appends the piece to the message or, when the piece begins
 * and ends with '%', treats it as a token. The "%%" token leads through ProcessToken to Send,
 * which hands the message to tLog::Write and releases the lock. A thread that has started a
 * message therefore keeps others out of that stream until it writes EndMessage.
 */
#include "common/Log/LogStream.h"

#include "common/InitPriority.h"
#include "common/Log/Log.h"
#include "common/Thread/ThreadState.h"

namespace nLog {

// Made before ordinary statics, so validations reported during static start-up of
// other files find them.
tLogStream ErrorStream __attribute__((init_priority(kInitPriorityServices))) (kError);
tLogStream InfoStream __attribute__((init_priority(kInitPriorityServices))) (kInfo);
tLogStream DebugStream __attribute__((init_priority(kInitPriorityServices))) (kDebug);
tLogStream GeneralStream __attribute__((init_priority(kInitPriorityServices))) (kNone);

// The log pointer is fetched once, so the log has to be made before the streams: priority 200 runs
// ahead of 201.
tLogStream::tStreamBuf::tStreamBuf() : fLock(tThreadState::Instance()->GetValue()), fLog(tLog::Instance()) {}

void tLogStream::tStreamBuf::Send()
{
    Hold(true);
    fLog->Write(fLevel, fMessage, 0, tLog::kDefaultEventId, 0);
    // Cleared while the lock is still held, so the next thread starts with an empty message;
    // fLevel stays as it was.
    fMessage.clear();
    Hold(false);
}

void tLogStream::tStreamBuf::Hold(bool take)
{
    if (take) {
        // Entered once per message however many pieces it has, so the single Leave in Send frees
        // it.
        if (!fLock.IsOwnedByCurrentThread())
            fLock.Enter();
    } else {
        fLock.Leave();
    }
}

void tLogStream::tStreamBuf::ProcessToken()
{
    if (fToken == "%%") {
        Send();
        return;
    }
    // On a stream with a fixed level the level tokens are swallowed without effect.
    if (fLevelFixed != 0)
        return;
    if (fToken == "%warning%")
        fLevel = kWarning;
    else if (fToken == "%error%")
        fLevel = kError;
    else if (fToken == "%info%")
        fLevel = kInfo;
    else if (fToken == "%audit_success%")
        fLevel = kAuditSuccess;
    else if (fToken == "%audit_fail%")
        fLevel = kAuditFailed;
}

void tLogStream::tStreamBuf::SetLevel(uint32_t level)
{
    fLevel = level;
    fLevelFixed = level != 0 ? 1 : 0;
}

tLogStream::tStreamBuf::int_type tLogStream::tStreamBuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

std::streamsize tLogStream::tStreamBuf::xsputn(const char* text, std::streamsize count)
{
    Hold(true);
    if (count > 0 && text[0] == '%' && text[count - 1] == '%') {
        fToken.assign(text, static_cast<std::size_t>(count));
        ProcessToken();
    } else if (count > 0) {
        fMessage.append(text, static_cast<std::size_t>(count));
    }
    return count;
}

tLogStream::tStreamBuf::int_type tLogStream::tStreamBuf::underflow()
{
    return traits_type::eof();
}

tLogStream::tStreamBuf::int_type tLogStream::tStreamBuf::uflow()
{
    return traits_type::eof();
}

int tLogStream::tStreamBuf::sync()
{
    // Flushing sends nothing; only "%%" does.
    return 0;
}

tLogStream::tLogStream(uint32_t level) : std::ostream(nullptr)
{
    // The base is built before fBuffer, so the buffer can be attached only here.
    rdbuf(&fBuffer);
    fBuffer.SetLevel(level);
}

namespace {

std::ostream& WriteToken(std::ostream& stream, const char* token)
{
    return stream << token;
}

}  // namespace

std::ostream& EndMessage(std::ostream& stream)
{
    return WriteToken(stream, "%%");
}
std::ostream& Warning(std::ostream& stream)
{
    return WriteToken(stream, "%warning%");
}
std::ostream& Error(std::ostream& stream)
{
    return WriteToken(stream, "%error%");
}
std::ostream& Info(std::ostream& stream)
{
    return WriteToken(stream, "%info%");
}
std::ostream& AuditSuccess(std::ostream& stream)
{
    return WriteToken(stream, "%audit_success%");
}
std::ostream& AuditFail(std::ostream& stream)
{
    return WriteToken(stream, "%audit_fail%");
}

}  // namespace nLog
