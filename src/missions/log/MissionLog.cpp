/*
 * Keeps the pages of a mission log and their lines in doubly linked lists. Static page functions
 * find their log through one process-wide pointer, open a page when a line needs one and add at
 * the front. Destructors do the unlinking: a page repairs its log's pointers as it goes, and the
 * loops that delete all pages rely on that to end.
 */
#include "missions/log/MissionLog.h"

#include "common/DataStore/FieldStream.h"

namespace {

// Null stands for the process's own log, which Bound() creates on first use.
tMissionLog* gBoundLog = nullptr;
int32_t gPagesAlive = 0;
int32_t gMessagesAlive = 0;

}  // namespace

tLogMessage::tLogMessage(uint32_t kind) : fKind(kind)
{
    ++gMessagesAlive;
}

tLogMessage::~tLogMessage()
{
    --gMessagesAlive;
    // A message does not know its page, so the list's head pointer is not changed here; whoever
    // deletes a head must move that pointer on, as the page's destructor does.
    if (fPrev != nullptr)
        fPrev->fNext = fNext;
    if (fNext != nullptr)
        fNext->fPrev = fPrev;
}

int32_t tLogMessage::GetScore(const void*) const
{
    return 0;
}

tStringMessage::tStringMessage(uint32_t kind, const tString& text) : tLogMessage(kind)
{
    fText = text;
}

void tStringMessage::Stream(tFieldStream& stream, uint32_t mode)
{
    StreamFieldString(fText, stream, mode, "fMessageText");
}

tMissionLog::~tMissionLog()
{
    // Each page's destructor moves fNewest to the next older page, which is what ends this loop.
    while (fNewest != nullptr)
        delete fNewest;
    // A log that goes while bound must not leave the global pointing at it.
    if (gBoundLog == this)
        gBoundLog = nullptr;
}

tMissionLog* tMissionLog::Bind(tMissionLog* log)
{
    tMissionLog* before = gBoundLog;
    gBoundLog = log;
    return before;
}

tMissionLog& tMissionLog::Bound()
{
    static tMissionLog sProcessLog;
    return gBoundLog != nullptr ? *gBoundLog : sProcessLog;
}

tMissionLogPage::tMissionLogPage(tMissionLog& log) : fLog(log)
{
    ++gPagesAlive;
}

tMissionLogPage::~tMissionLogPage()
{
    --gPagesAlive;
    // The page uses the log it was made for, not the bound one, so it can be deleted while another
    // log is bound.
    if (fNewer != nullptr)
        fNewer->fOlder = fOlder;
    else if (fLog.fNewest == this)
        fLog.fNewest = fOlder;
    if (fOlder != nullptr)
        fOlder->fNewer = fNewer;
    // The older page does not take over as current; the next line added through CurrentOrNew opens
    // a new page.
    if (fLog.fCurrent == this)
        fLog.fCurrent = nullptr;
    for (tLogMessage*& head : fLists) {
        while (head != nullptr) {
            // The link is read before the delete, as it goes with the message.
            tLogMessage* next = head->fNext;
            delete head;
            head = next;
        }
    }
}

void tMissionLogPage::ClearLog()
{
    tMissionLog& log = tMissionLog::Bound();
    while (log.fNewest != nullptr)
        delete log.fNewest;
    log.fCurrent = nullptr;
}

tMissionLogPage* tMissionLogPage::NewPage()
{
    tMissionLog& log = tMissionLog::Bound();
    auto* page = new tMissionLogPage(log);
    // The old newest page is linked both ways before fNewest is overwritten.
    page->fOlder = log.fNewest;
    if (log.fNewest != nullptr)
        log.fNewest->fNewer = page;
    log.fNewest = page;
    log.fCurrent = page;
    return page;
}

void tMissionLogPage::AddScriptLine(const tString* text)
{
    // The null test comes first, so a null text does not even open a page.
    if (text != nullptr)
        CurrentOrNew().AddDebriefingLine(*text);
}

tMissionLogPage* tMissionLogPage::Current()
{
    return tMissionLog::Bound().fCurrent;
}

tMissionLogPage* tMissionLogPage::Newest()
{
    return tMissionLog::Bound().fNewest;
}

int32_t tMissionLogPage::PagesAlive()
{
    return gPagesAlive;
}

int32_t tMissionLogPage::MessagesAlive()
{
    return gMessagesAlive;
}

tMissionLogPage& tMissionLogPage::CurrentOrNew()
{
    tMissionLogPage* current = Current();
    return current != nullptr ? *current : *NewPage();
}

void tMissionLogPage::AddDebriefingLine(const tString& text)
{
    Add(kDebriefingList, tLogMessage::kDebriefingLine, text);
}

void tMissionLogPage::AddMapAreaLine(const tString& text)
{
    Add(kBattleSummaryList, tLogMessage::kBattleSummaryLine, text);
}

void tMissionLogPage::AddPersonalDataLine(const tString& text)
{
    Add(kPersonalList, tLogMessage::kPersonalLine, text);
}

tLogMessage* tMissionLogPage::List(int32_t index) const
{
    return index >= 0 && index < kLists ? fLists[static_cast<std::size_t>(index)] : nullptr;
}

void tMissionLogPage::Add(int32_t list, uint32_t kind, const tString& text)
{
    // The reference is to the array slot itself, so assigning head below changes the list. The
    // index is not checked here; callers pass the list constants.
    tLogMessage*& head = fLists[static_cast<std::size_t>(list)];
    auto* message = new tStringMessage(kind, text);
    message->fNext = head;
    if (head != nullptr)
        head->fPrev = message;
    head = message;
}
