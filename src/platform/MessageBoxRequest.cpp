/*
 * Holds the button sets and the reporting path for layers that do not know the window layer.
 * ReportMessageBox passes a request to the registered handler, or without one writes it as text
 * and answers with the set's first button. The order within MessageButtonsOf therefore carries
 * meaning: DefaultAnswer takes its front.
 */
#include "platform/MessageBoxRequest.h"

#include "platform/WriteAll.h"

#include <atomic>

namespace nPlatform {

namespace {

std::atomic<tMessageBoxHandler> gHandler{nullptr};

}  // namespace

std::vector<tMessageButton> MessageButtonsOf(tMessageButtons buttons)
{
    switch (buttons) {
    case tMessageButtons::kOk:
        return {{kAnswerOk, "OK"}};
    case tMessageButtons::kOkCancel:
        return {{kAnswerOk, "OK"}, {kAnswerCancel, "Cancel"}};
    case tMessageButtons::kAbortRetryIgnore:
        return {{kAnswerAbort, "Abort"}, {kAnswerRetry, "Retry"}, {kAnswerIgnore, "Ignore"}};
    case tMessageButtons::kYesNoCancel:
        return {{kAnswerYes, "Yes"}, {kAnswerNo, "No"}, {kAnswerCancel, "Cancel"}};
    case tMessageButtons::kYesNo:
        return {{kAnswerYes, "Yes"}, {kAnswerNo, "No"}};
    case tMessageButtons::kRetryCancel:
        return {{kAnswerRetry, "Retry"}, {kAnswerCancel, "Cancel"}};
    }
    // Reached only by a value outside the enumeration; it keeps the list from being empty, which
    // front() in DefaultAnswer needs.
    return {{kAnswerOk, "OK"}};
}

int32_t DefaultAnswer(tMessageButtons buttons)
{
    return MessageButtonsOf(buttons).front().fAnswer;
}

void WriteMessageBoxText(const tMessageBoxRequest& request)
{
    std::string line = request.fCaption + ": " + request.fText + "\n";
    WriteAll(2, line);
}

int32_t ReportMessageBox(const tMessageBoxRequest& request)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces the
    // handler in between.
    if (const tMessageBoxHandler handler = gHandler.load())
        return handler(request);
    WriteMessageBoxText(request);
    return DefaultAnswer(request.fButtons);
}

void SetMessageBoxHandler(tMessageBoxHandler handler)
{
    gHandler = handler;
}

}  // namespace nPlatform
