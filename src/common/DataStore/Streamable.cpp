/*
 * Writes and reads objects with optional framing: a version byte, then a class check word, then
 * the body. The stream's flags decide which parts are present, so both sides must agree on them.
 * WriteStreamable and ReadStreamable handle the framing and leave the contents to the object's
 * WriteBody and ReadBody.
 */
#include "common/DataStore/Streamable.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/SourceFile.h"
#include "common/Debug/Validate.h"

#include <typeinfo>

namespace nDataStore {

tStreamable::tCRCFailed::tCRCFailed(std::string expectedName, std::string receivedName, const char* file, int line)
    : tBaseException("tStreamable::tCRCFailed", file, line),
      fExpectedName(std::move(expectedName)),
      fReceivedName(std::move(receivedName))
{
}

void tStreamable::tCRCFailed::Report(const char* heading) const
{
    try {
        tBaseException::Report(heading);
    } catch (...) {
        // A report never throws.
    }
}

tStreamable::tStreamable(uint8_t version) : fVersion(version) {}

tStreamable::~tStreamable() = default;

const tClassKey& tStreamable::StaticClassKey()
{
    // The key is allocated once and never deleted, so references to it stay valid even while
    // static objects are being destroyed at exit.
    static const tClassKey& key = *new tClassKey(".?AVtStreamable@nDataStore@@", typeid(tStreamable));
    return key;
}

uint32_t tStreamable::GetClassCRC() const
{
    // The check word is worked out on first use and then kept in the object; kNoClassCRC marks it
    // as not yet known.
    if (fClassCRC != kNoClassCRC)
        return fClassCRC;
    const tClassKey& key = ClassKey();
    // A class that forgot its own key would stream under its base's.
    QV_VALIDATE_TEXT(key.Type() == typeid(*this), "ClassKey() declared by the object's own class");
    fClassCRC = key.CRC();
    return fClassCRC;
}

tOutput& WriteStreamable(tOutput& output, const tStreamable& object)
{
    if (output.TestFlag(tOutput::kWriteVersion))
        output.WriteU8(object.GetVersion());
    if (output.TestFlag(tOutput::kWriteClassCRC))
        output.WriteU32(object.GetClassCRC());
    object.WriteBody(output);
    return output;
}

// The location that a failed class check reports.
constexpr const char* kClassCheckSource = "DataStore/Streamable";
constexpr int kClassCheckLine = 147;

tInput& ReadStreamable(tInput& input, tStreamable& object)
{
    // Saved first because the version is overwritten below, before the flag that restores it is
    // tested.
    const uint8_t ownVersion = object.GetVersion();
    uint8_t version = 0;
    if (input.TestFlag(tInput::kReadVersion))
        input.ReadU8(version);
    // Without a version byte in the stream the object gets version 0, unless kKeepOwnVersion
    // restores its own. This must be settled before ReadBody runs, so that the body can depend on
    // it.
    object.SetVersion(version);
    if (input.TestFlag(tInput::kKeepOwnVersion))
        object.SetVersion(ownVersion);
    if (input.TestFlag(tInput::kReadClassCRC)) {
        uint32_t crc = 0;
        // The word is consumed even when it is not compared; otherwise the body would start four
        // bytes early.
        input.BufferTransfer32(crc);
        if (input.TestFlag(tInput::kCompareClassCRC) && crc != object.GetClassCRC()) {
            // The lookup only serves the error report: an unknown check word gives an empty
            // received name. The throw comes before ReadBody, so no body data is read.
            const tClassKey* received = tClassKey::FindByCRC(crc);
            throw tStreamable::tCRCFailed(object.GetClassName(), received != nullptr ? received->QualifiedName() : "",
                                          kClassCheckSource, kClassCheckLine);
        }
    }
    object.ReadBody(input);
    return input;
}

}  // namespace nDataStore
