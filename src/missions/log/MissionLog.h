#pragma once
// The mission log: a chain of pages, each with five lists of text lines (the program
// fills list 2 with debriefing lines, 3 with personal lines and 4 with battle summary
// lines). A log holds two pointers, both null at start: the current page, where lines
// are added, and the newest page, the head of the chain. The page functions work on the
// bound log, the process's own unless a machine's is bound (a harness of several
// machines in one process binds each machine's while it runs). A list is read from its
// head, newest line first. A page owns its messages; its log owns its pages. Main thread
// only.
#include "Vantor/Base/String/String.h"

#include <array>
#include <cstdint>

class tFieldStream;
class tMissionLogPage;

// What the debriefing reads of a line: its text, its score and its kind.
class tLogMessage {
public:
    // The kinds of the program's lines.
    enum eMessageType : uint32_t { kDebriefingLine = 5, kBattleSummaryLine = 6, kPersonalLine = 7 };

    explicit tLogMessage(uint32_t kind);
    // Unlinks the message from its neighbours.
    virtual ~tLogMessage();
    virtual tString GetText() const = 0;
    virtual int32_t GetScore(const void* player) const;
    virtual uint32_t GetKind() const { return fKind; }
    virtual void Stream(tFieldStream& stream, uint32_t mode) = 0;

    // Towards the tail: the message added before this one.
    tLogMessage* fNext = nullptr;
    // Towards the head: the message added after this one.
    tLogMessage* fPrev = nullptr;

    tLogMessage(const tLogMessage&) = delete;
    tLogMessage& operator=(const tLogMessage&) = delete;

protected:
    uint32_t fKind;
    tString fText;
};

// A line of text.
class tStringMessage : public tLogMessage {
public:
    tStringMessage(uint32_t kind, const tString& text);
    tString GetText() const override { return fText; }
    // The text under "fMessageText".
    void Stream(tFieldStream& stream, uint32_t mode) override;
};

// One machine's log: its pages, deleted with it.
class tMissionLog {
public:
    tMissionLog() = default;
    ~tMissionLog();
    tMissionLog(const tMissionLog&) = delete;
    tMissionLog& operator=(const tMissionLog&) = delete;

    // Binds the log the page functions work on (null: the process's); the one bound
    // before.
    static tMissionLog* Bind(tMissionLog* log);
    static tMissionLog& Bound();

private:
    friend class tMissionLogPage;
    tMissionLogPage* fCurrent = nullptr;
    tMissionLogPage* fNewest = nullptr;
};

// Binds a log for the scope's life, then the one bound before.
class tMissionLogBinding {
public:
    explicit tMissionLogBinding(tMissionLog& log) : fBefore(tMissionLog::Bind(&log)) {}
    ~tMissionLogBinding() { tMissionLog::Bind(fBefore); }
    tMissionLogBinding(const tMissionLogBinding&) = delete;
    tMissionLogBinding& operator=(const tMissionLogBinding&) = delete;

private:
    tMissionLog* fBefore;
};

class tMissionLogPage {
public:
    static constexpr int32_t kLists = 5;
    static constexpr int32_t kDebriefingList = 2;
    static constexpr int32_t kPersonalList = 3;
    static constexpr int32_t kBattleSummaryList = 4;

    // Unlinks the page from its log (when it is the newest, its older page becomes the
    // newest; when it is current, the log has no current page) and deletes the messages
    // of its lists.
    ~tMissionLogPage();

    // Deletes every page of the bound log, newest first; both pointers become null.
    static void ClearLog();
    // An empty page of the bound log in front of its newest one; it becomes the newest and
    // the current.
    static tMissionLogPage* NewPage();
    // When the pointer is not null, a debriefing line on the current page.
    static void AddScriptLine(const tString* text);

    static tMissionLogPage* Current();
    // Pages and messages alive in the process.
    static int32_t PagesAlive();
    static int32_t MessagesAlive();
    static tMissionLogPage* Newest();
    // The current page; with none, a new page is opened first.
    static tMissionLogPage& CurrentOrNew();

    // At the head of list 2, 4 and 3, of kinds 5, 6 and 7.
    void AddDebriefingLine(const tString& text);
    void AddMapAreaLine(const tString& text);
    void AddPersonalDataLine(const tString& text);

    // The head of a list (index 0 to 4; null for another).
    tLogMessage* List(int32_t index) const;
    tMissionLogPage* Older() const { return fOlder; }
    tMissionLogPage* Newer() const { return fNewer; }

    tMissionLogPage(const tMissionLogPage&) = delete;
    tMissionLogPage& operator=(const tMissionLogPage&) = delete;

private:
    explicit tMissionLogPage(tMissionLog& log);
    void Add(int32_t list, uint32_t kind, const tString& text);

    std::array<tLogMessage*, kLists> fLists{};
    tMissionLog& fLog;
    tMissionLogPage* fOlder = nullptr;
    tMissionLogPage* fNewer = nullptr;
};
