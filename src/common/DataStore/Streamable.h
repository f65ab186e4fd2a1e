#pragma once
// Base of every streamable object: it writes its own body and reads it back; around
// the body the framed write puts an optional version byte and class check word (by
// the stream's flags), which the framed read checks.
#include "common/DataStore/ClassKey.h"
#include "common/Debug/Exception.h"

#include <cstdint>
#include <string>

namespace nDataStore {

class tInput;
class tOutput;

class tStreamable {
public:
    // The class check word read does not match the object's class.
    class tCRCFailed : public nException::tBaseException {
    public:
        tCRCFailed(std::string expectedName, std::string receivedName, const char* file, int line);

        void Report(const char* heading) const override;
        const std::string& GetExpectedName() const { return fExpectedName; }
        const std::string& GetReceivedName() const { return fReceivedName; }

    private:
        std::string fExpectedName;
        std::string fReceivedName;
    };

    static constexpr uint32_t kNoClassCRC = 0xFFFFFFFFu;

    explicit tStreamable(uint8_t version);
    tStreamable(const tStreamable& other) = default;
    tStreamable& operator=(const tStreamable& other) = default;
    virtual ~tStreamable();

    virtual void WriteBody(tOutput& output) const = 0;
    virtual void ReadBody(tInput& input) = 0;
    // Every streamable class declares its key with QV_CLASS_KEY.
    virtual const tClassKey& ClassKey() const = 0;

    uint8_t GetVersion() const { return fVersion; }
    void SetVersion(uint8_t version) { fVersion = version; }

    // The CRC-32 of the class key text, cached per object and per class.
    uint32_t GetClassCRC() const;
    // The readable class name for messages.
    const std::string& GetClassName() const { return ClassKey().QualifiedName(); }

    static const tClassKey& StaticClassKey();

private:
    mutable uint32_t fClassCRC = kNoClassCRC;
    uint8_t fVersion;
};

tOutput& WriteStreamable(tOutput& output, const tStreamable& object);
tInput& ReadStreamable(tInput& input, tStreamable& object);

}  // namespace nDataStore
