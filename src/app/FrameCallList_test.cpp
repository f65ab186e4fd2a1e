/*
 * Checks the order in which the frame-call list runs its entries and what removals do to it, then
 * which text key each log-on failure code selects. Each tCall writes its name into a log that the
 * test owns, so the calls and their order can be read from one vector.
 */
#include "app/FrameCallList.h"

#include "app/LogOnFailureTexts.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

class tCall : public tFrameCall {
public:
    explicit tCall(std::vector<std::string>* log, const char* name) : fLog(log), fName(name) {}
    void mOnFrame() override
    {
        fLog->push_back(fName);
        // Removal goes to the shared list, so a test that sets fRemove must add its objects there
        // and not to a local list.
        if (fRemove)
            tFrameCallList::Instance()->Remove(fRemove);
    }
    std::vector<std::string>* fLog;
    const char* fName;
    tFrameCall* fRemove = nullptr;
};

TEST(FrameCallList, AnObjectAddedTwiceIsCalledTwiceAndOneRemoveTakesBoth)
{
    tFrameCallList list;
    std::vector<std::string> log;
    tCall a(&log, "a"), b(&log, "b");
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    list.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    list.Remove(&a);
    log.clear();
    list.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    EXPECT_EQ(list.Count(), 1u);
}

TEST(FrameCallList, AnEmptyListCallsNothing)
{
    tFrameCallList list;
    list.RunAll();
    EXPECT_EQ(list.Count(), 0u);
}

TEST(FrameCallList, AnEntryRemovedDuringARunIsNotCalledAfterwardsInThatRun)
{
    tFrameCallList* list = tFrameCallList::Instance();
    std::vector<std::string> log;
    tCall first(&log, "first"), second(&log, "second"), third(&log, "third");
    // first removes itself and third: second still runs, third does not.
    list->Add(&first);
    list->Add(&second);
    list->Add(&third);
    first.fRemove = &first;
    // At place 0 first removes itself and the cursor steps back, so second, now at place 0, is
    // called next. It removes third from place 1, ahead of the cursor, and the run ends.
    second.fRemove = &third;
    list->RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // The shared list outlives the test, whose objects do not, so it must end empty.
    list->Remove(&second);
    EXPECT_EQ(list->Count(), 0u);
}

struct tKeyCase {
    int32_t fCode;
    const char* fKey;
};

// Found by GoogleTest by its name, so a failing case is reported by its code.
void PrintTo(const tKeyCase& c, std::ostream* out)
{
    *out << c.fCode;
}

class LogOnFailureKeyTest : public testing::TestWithParam<tKeyCase> {};

TEST_P(LogOnFailureKeyTest, TheFailureCodeSelectsTheTextKey)
{
    EXPECT_TRUE(tLogOnFailureTexts::Instance()->ForFailureCode(GetParam().fCode) == GetParam().fKey);
}

const tKeyCase kKeyCases[] = {
    {5, "Log_on_name_not_found"}, {6, "Already_Logged_on"}, {9, "Character_name_invalid"},
    {0, "Unknown_Failure"},       {7, "Unknown_Failure"},   {-1, "Unknown_Failure"},
};

INSTANTIATE_TEST_SUITE_P(Codes, LogOnFailureKeyTest, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<tKeyCase>& info) {
                             // Three cases share the key Unknown_Failure; the index keeps their
                             // test names distinct, as GoogleTest requires.
                             return "Code" + std::to_string(info.index) + "_" + std::string(info.param.fKey);
                         });

TEST(LogOnFailureTexts, TheFourKeysAndTheNewsBoxName)
{
    const tLogOnFailureTexts* texts = tLogOnFailureTexts::Instance();
    EXPECT_TRUE(texts->UnknownFailure() == "Unknown_Failure");
    EXPECT_TRUE(texts->NameNotFound() == "Log_on_name_not_found");
    EXPECT_TRUE(texts->AlreadyLoggedOn() == "Already_Logged_on");
    EXPECT_TRUE(texts->NameInvalid() == "Character_name_invalid");
    EXPECT_TRUE(MetaNewsTextName() == "MetaNewsText");
}

}  // namespace
