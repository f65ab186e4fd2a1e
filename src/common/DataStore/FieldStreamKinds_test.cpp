/*
 * Checks that a field kind streams nothing until a handler is registered, that registrations nest,
 * and that a min-max field's setters run only after a successful read. The two fake handlers
 * append to gCalls and the recording range logs its setters as text, so the tests can compare what
 * was called and in what order. The first test needs a program in which nothing else has
 * registered a handler, and the second clears gCalls before using it.
 */
#include "common/DataStore/FieldStreamKinds.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kModes[] = {0, tFieldStream::kWrite, tFieldStream::kText,
                               tFieldStream::kWrite | tFieldStream::kText};
constexpr tFieldKind kKinds[] = {tFieldKind::kMinMaxInt, tFieldKind::kMinMaxFloat};

struct tCall {
    void* fField;
    uint32_t fMode;
    std::string fName;
    int fHandler;
};

std::vector<tCall> gCalls;

// Writes one byte in a write mode, so that the stream's length shows how often it ran with kWrite.
void FirstHandler(void* field, tFieldStream& stream, uint32_t mode, const char* name)
{
    gCalls.push_back({field, mode, name, 1});
    if ((mode & tFieldStream::kWrite) != 0)
        stream.WriteU8(1);
}

void SecondHandler(void* field, tFieldStream&, uint32_t mode, const char* name)
{
    gCalls.push_back({field, mode, name, 2});
}

// Keeps the order in which its setters run.
struct tRecordingRange {
    int32_t mGetMin() const { return fMin; }
    int32_t mGetMax() const { return fMax; }
    // The setters only log, so fMin and fMax stay 1 and 9 whatever is read.
    void mSetMin(int32_t v) { fSetters += "min=" + std::to_string(v) + " "; }
    void mSetMax(int32_t v) { fSetters += "max=" + std::to_string(v) + " "; }
    void mSetValue(int32_t v) { fSetters += "value=" + std::to_string(v) + " "; }
    int32_t fMin = 1;
    int32_t fMax = 9;
    std::string fSetters;
};

}  // namespace

TEST(FieldStreamKinds, TheCommonLibraryAloneServesNoKindAndStreamsNothingForThem)
{
    for (const tFieldKind kind : kKinds) {
        EXPECT_EQ(FindFieldHandler(kind), nullptr) << static_cast<int>(kind);
        for (const uint32_t mode : kModes) {
            tFieldStream stream(16);
            // A byte waits in the stream, so a read that took anything would move the read
            // position, and a write would raise the length above 1.
            stream.WriteU8(7);
            int32_t field = 5;
            StreamFieldOfKind(kind, &field, stream, mode, "fRange");
            EXPECT_EQ(stream.GetWriteLength(), 1u) << mode;
            EXPECT_EQ(stream.GetReadPosition(), stream.GetBase()) << mode;
            EXPECT_EQ(field, 5) << mode;
        }
    }
}

TEST(FieldStreamKinds, ARegistrationServesItsKindUntilDestroyedThenTheEarlierHandlerAgain)
{
    gCalls.clear();
    int32_t field = 0;
    tFieldStream stream(16);
    {
        const tFieldKindRegistration first(tFieldKind::kMinMaxInt, FirstHandler);
        EXPECT_EQ(FindFieldHandler(tFieldKind::kMinMaxInt), &FirstHandler);
        EXPECT_EQ(FindFieldHandler(tFieldKind::kMinMaxFloat), nullptr);
        StreamFieldOfKind(tFieldKind::kMinMaxInt, &field, stream, tFieldStream::kWrite, "fA");
        {
            const tFieldKindRegistration second(tFieldKind::kMinMaxInt, SecondHandler);
            StreamFieldOfKind(tFieldKind::kMinMaxInt, &field, stream, tFieldStream::kText, "fB");
        }
        // The second registration has ended, so this call reaches FirstHandler again; its mode
        // lacks kWrite and adds no byte.
        StreamFieldOfKind(tFieldKind::kMinMaxInt, &field, stream, 0, "fC");
        // The other kind stays unserved.
        StreamFieldOfKind(tFieldKind::kMinMaxFloat, &field, stream, tFieldStream::kWrite, "fD");
    }
    EXPECT_EQ(FindFieldHandler(tFieldKind::kMinMaxInt), nullptr);
    StreamFieldOfKind(tFieldKind::kMinMaxInt, &field, stream, tFieldStream::kWrite, "fE");

    // fD and fE found an empty slot, so three of the five calls are recorded.
    ASSERT_EQ(gCalls.size(), 3u);
    const struct {
        uint32_t mode;
        const char* name;
        int handler;
    } expected[] = {{tFieldStream::kWrite, "fA", 1}, {tFieldStream::kText, "fB", 2}, {0, "fC", 1}};
    for (std::size_t i = 0; i < gCalls.size(); ++i) {
        EXPECT_EQ(gCalls[i].fField, &field) << i;
        EXPECT_EQ(gCalls[i].fMode, expected[i].mode) << i;
        EXPECT_EQ(gCalls[i].fName, expected[i].name) << i;
        EXPECT_EQ(gCalls[i].fHandler, expected[i].handler) << i;
    }
    EXPECT_EQ(stream.GetWriteLength(), 1u);  // only the first handler wrote
}

TEST(FieldStreamKinds, AMinMaxHandlerSetsMinimumMaximumValueOnlyWhenARangeWasRead)
{
    // The binary case holds three signed varints: A4 01 is 36 + (1 << 6) = 100, 80 02 is 0 + (2 <<
    // 6) = 128, and 0A is 10. The value 10 lies below the minimum and still reaches the setter
    // unchanged. An empty setters text means the range was left alone, as after missing data,
    // another name, a broken line or a write.
    const struct {
        const char* what;
        uint32_t mode;
        std::string text;  // the stream's content before the field operation
        const char* setters;
    } cases[] = {
        {"binary read", 0, std::string("\xA4\x01\x80\x02\x0A", 5), "min=100 max=128 value=10 "},
        {"binary read of nothing", 0, "", ""},
        {"text read", tFieldStream::kText, "fRange = min=-2 max=3 val=1\n", "min=-2 max=3 value=1 "},
        {"text read of another name", tFieldStream::kText, "fOther = min=-2 max=3 val=1\n", ""},
        {"text read of a broken line", tFieldStream::kText, "fRange = min=-2 max=x val=1\n", ""},
        {"binary write", tFieldStream::kWrite, "", ""},
        {"text write", tFieldStream::kWrite | tFieldStream::kText, "", ""},
    };
    for (const auto& c : cases) {
        tFieldStream stream(64);
        stream.WriteBytes(c.text.data(), static_cast<uint32_t>(c.text.size()));
        tRecordingRange range;
        StreamMinMaxField<int32_t>(range, 4, stream, c.mode, "fRange");
        EXPECT_EQ(range.fSetters, c.setters) << c.what;
    }

    // A write takes the getters and the value given.
    tFieldStream stream(64);
    tRecordingRange range;
    StreamMinMaxField<int32_t>(range, 4, stream, tFieldStream::kWrite | tFieldStream::kText, "fRange");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetBase()), stream.GetWriteLength()),
              "fRange = min=1 max=9 val=4\n");
}
