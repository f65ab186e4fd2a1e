/*
 * Exercises the routes a message box can take: straight to the shower, queued from a worker
 * thread, written as text, and reported from a lower layer. A scripted shower stands in for the
 * system's box and records what it was asked and on which thread. Its answer differs from the
 * default answers of the sets used with it, so the returned code shows which route was taken.
 * Shower, loop flag and handler are process-wide, so the tests put them back.
 */
#include "platform/MessageBox.h"

#include "platform/DebugView.h"
#include "platform/MessageBoxRequest.h"
#include "platform/VideoHandlers.h"
#include "platform/Window.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Records without a lock: in these tests Show runs on the test's own thread, even for boxes that a
// worker asks for.
class tScriptedBoxes : public nPlatform::tMessageBoxShower {
public:
    int32_t Show(const nPlatform::tMessageBoxRequest& request) override
    {
        fBoxes.push_back(request);
        fThreads.push_back(std::this_thread::get_id());
        return fAnswer;
    }
    std::vector<nPlatform::tMessageBoxRequest> fBoxes;
    std::vector<std::thread::id> fThreads;
    // No is not the first button of a set, so it cannot be mistaken for DefaultAnswer's result.
    int32_t fAnswer = nPlatform::kAnswerNo;
};

class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override { nPlatform::SetMessageBoxShower(&fBoxes); }
    void TearDown() override
    {
        // The shower lives inside the fixture, so its pointer has to be withdrawn before the
        // fixture is destroyed.
        nPlatform::SetMessageBoxShower(nullptr);
        nPlatform::SetWindowLoopRunning(false);
    }
    tScriptedBoxes fBoxes;
};

TEST_F(MessageBoxTest, TheDoubleRecordsCaptionAndTextAndAnswers)
{
    // No loop runs here, yet the double answers, because ShowHere asks the shower first. The text
    // route would have given Yes.
    EXPECT_EQ(nPlatform::ShowMessageBox({"Warning", "Application is running already!",
                                         nPlatform::tMessageButtons::kYesNo, nPlatform::tMessageIcon::kWarning}),
              nPlatform::kAnswerNo);
    ASSERT_EQ(fBoxes.fBoxes.size(), 1u);
    EXPECT_EQ(fBoxes.fBoxes[0].fCaption, "Warning");
    EXPECT_EQ(fBoxes.fBoxes[0].fText, "Application is running already!");
    EXPECT_EQ(fBoxes.fBoxes[0].fButtons, nPlatform::tMessageButtons::kYesNo);
}

TEST_F(MessageBoxTest, ABoxOfAWorkerIsShownByTheMainThreadAndItsAnswerReturned)
{
    // The program's loop runs with its window, which the wake-up of the loop needs.
    nPlatform::tWindow window;
    ASSERT_TRUE(window.Create({})) << nPlatform::WindowErrorText();
    nPlatform::SetWindowLoopRunning(true);
    // -1 is no answer code and marks that the worker has none yet. It is atomic because the worker
    // writes it while this thread reads it in the loop.
    std::atomic<int32_t> answer{-1};
    std::thread worker([&] {
        answer = nPlatform::ShowMessageBoxAndWait({"Question", "Go on?", nPlatform::tMessageButtons::kYesNo});
    });
    nPlatform::tWindowEvent event;
    // Pumping has to come before the join: the worker stays blocked until this thread's pump has
    // shown its box.
    while (answer == -1)
        nPlatform::WaitWindowEvent(event);
    worker.join();
    EXPECT_EQ(answer, nPlatform::kAnswerNo);
    ASSERT_EQ(fBoxes.fBoxes.size(), 1u);
    EXPECT_EQ(fBoxes.fBoxes[0].fText, "Go on?");
    // The thread recorded by the double is the pumping one, though the worker made the request.
    EXPECT_EQ(fBoxes.fThreads[0], std::this_thread::get_id());
}

TEST_F(MessageBoxTest, AWorkerThatDoesNotWaitGoesOnWithTheDefaultAnswer)
{
    ASSERT_TRUE(nPlatform::WindowSystemAvailable());
    nPlatform::SetWindowLoopRunning(true);
    int32_t answer = -1;
    std::thread worker([&] {
        answer = nPlatform::ShowMessageBox({"Error", "", nPlatform::tMessageButtons::kOkCancel});
    });
    // The join returns although nothing has pumped yet, which proves that the worker did not wait.
    // It also orders the worker's write before the read below, so a plain integer is enough.
    worker.join();
    // OK is the default of kOkCancel; the double's No would mean that the box had already been
    // shown.
    EXPECT_EQ(answer, nPlatform::kAnswerOk);
    EXPECT_TRUE(fBoxes.fBoxes.empty());
    // The main thread's next pump shows it.
    nPlatform::tWindowEvent event;
    // The poll runs the queue's hook on this thread, so the box is recorded by the time it
    // returns.
    nPlatform::PollWindowEvent(event);
    ASSERT_EQ(fBoxes.fBoxes.size(), 1u);
    EXPECT_EQ(fBoxes.fBoxes[0].fCaption, "Error");
}

// Uses no fixture, so no double is installed and the box takes its text form; Retry is the first
// button of its set.
TEST(MessageBoxWithoutLoop, WritesToStandardErrorAndAnswersTheFirstButton)
{
    testing::internal::CaptureStderr();
    int32_t answer = nPlatform::ShowMessageBox({"Warning", "Careful", nPlatform::tMessageButtons::kRetryCancel});
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, nPlatform::kAnswerRetry);
    EXPECT_EQ(written, "Warning: Careful\n");
}

// A layer below the window reports a box: as plain text until the program registers the
// window layer's boxes, then through them (here the double).
TEST_F(MessageBoxTest, AReportedBoxIsPlainTextUntilTheWindowLayerIsRegistered)
{
    testing::internal::CaptureStderr();
    // The double is already installed, but ReportMessageBox does not reach it without a handler.
    // An empty text still leaves the colon and the space.
    EXPECT_EQ(nPlatform::ReportMessageBox({"Error", "", nPlatform::tMessageButtons::kOkCancel}), nPlatform::kAnswerOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: \n");
    EXPECT_TRUE(fBoxes.fBoxes.empty());

    nPlatform::RegisterVideoHandlers();
    EXPECT_EQ(nPlatform::ReportMessageBox({"Error", "x", nPlatform::tMessageButtons::kOkCancel}), nPlatform::kAnswerNo);
    // Undone before the assertions that can leave the test early, so that the handler does not
    // carry over into later tests.
    nPlatform::SetMessageBoxHandler(nullptr);
    nPlatform::SetDebugViewFactory(nullptr);
    ASSERT_EQ(fBoxes.fBoxes.size(), 1u);
    EXPECT_EQ(fBoxes.fBoxes[0].fText, "x");
}

TEST(MessageBoxAnswers, FirstButtonOfEachSet)
{
    using nPlatform::tMessageButtons;
    // A change of button order changes what askers that do not wait receive, so each set's first
    // answer is pinned here.
    EXPECT_EQ(nPlatform::DefaultAnswer(tMessageButtons::kOk), nPlatform::kAnswerOk);
    EXPECT_EQ(nPlatform::DefaultAnswer(tMessageButtons::kOkCancel), nPlatform::kAnswerOk);
    EXPECT_EQ(nPlatform::DefaultAnswer(tMessageButtons::kAbortRetryIgnore), nPlatform::kAnswerAbort);
    EXPECT_EQ(nPlatform::DefaultAnswer(tMessageButtons::kYesNoCancel), nPlatform::kAnswerYes);
    EXPECT_EQ(nPlatform::DefaultAnswer(tMessageButtons::kYesNo), nPlatform::kAnswerYes);
    EXPECT_EQ(nPlatform::DefaultAnswer(tMessageButtons::kRetryCancel), nPlatform::kAnswerRetry);
}

}  // namespace
