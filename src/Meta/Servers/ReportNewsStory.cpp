/*
 * Turns a news text into a story for the news server and sends it without waiting for an answer.
 * The string overload wraps its text in a tIdiom, the tIdiom overload fills in colour and time,
 * and the last overload sends. A caller that hands over a finished story therefore sets its colour
 * and time itself.
 */
#include "Meta/Servers/ReportNewsStory.h"

#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/Servers/AddressMgr.h"
#include "common/Debug/Exception.h"
#include "switch/SwitchAccess.h"

namespace {

constexpr uint32_t kAcceptNews = 3;

}  // namespace

void ReportNewsStory(const std::string& text, uint8_t category, uint8_t urgency, uint8_t persistence, uint32_t colour)
{
    ReportNewsStory(tIdiom(text), category, urgency, persistence, colour);
}

void ReportNewsStory(const tIdiom& text, uint8_t category, uint8_t urgency, uint8_t persistence, uint32_t colour)
{
    tNewsStory story(text, category, urgency, persistence, colour);
    if (colour == 0) {
        try {
            // When the lookup throws, SetColor is not reached and the story keeps the 0 it was
            // built with.
            story.SetColor(story.LookupColor());
        } catch (const nException::tBaseException&) {
            // Reported by the lookup; the story goes without a colour.
        }
    }
    story.StampTime();
    ReportNewsStory(story);
}

void ReportNewsStory(const tNewsStory& story)
{
    tRefPtr<nSwitch::tAddress> news = tAddressMgr::Instance()->GetNewsRelayAddress();
    nSwitch::tSwitchAccess::Get().SendIfAddressed(news, kAcceptNews,
                                                  nStoredProcedureArguments::tReportNewsRequest(story));
}
