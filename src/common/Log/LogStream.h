#pragma once
// The level streams of the log. A stream collects the text of one message; the token
// "%%" sends it to the log. While a thread writes a message it holds the stream, so
// messages of several threads never mix.
#include "common/Thread/Optex.h"

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

namespace nLog {

class tLog;

class tLogStream : public std::ostream {
public:
    class tStreamBuf : public std::streambuf {
    public:
        tStreamBuf();

        virtual void Send();
        virtual void Hold(bool take);
        virtual void ProcessToken();
        virtual void SetLevel(uint32_t level);

        uint32_t GetLevel() const { return fLevel; }

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
        int_type underflow() override;
        int_type uflow() override;
        int sync() override;

    private:
        tOptex fLock;
        std::string fMessage;
        std::string fToken;
        uint32_t fLevel = 1;
        tLog* fLog;
        uint8_t fLevelFixed = 0;
    };

    explicit tLogStream(uint32_t level);

    tStreamBuf& Buffer() { return fBuffer; }

private:
    tStreamBuf fBuffer;
};

extern tLogStream ErrorStream;    // level 1
extern tLogStream InfoStream;     // level 3
extern tLogStream DebugStream;    // level 4
extern tLogStream GeneralStream;  // level from tokens

// Manipulators that write the tokens.
std::ostream& EndMessage(std::ostream& stream);    // "%%"
std::ostream& Warning(std::ostream& stream);       // "%warning%"
std::ostream& Error(std::ostream& stream);         // "%error%"
std::ostream& Info(std::ostream& stream);          // "%info%"
std::ostream& AuditSuccess(std::ostream& stream);  // "%audit_success%"
std::ostream& AuditFail(std::ostream& stream);     // "%audit_fail%"

}  // namespace nLog
