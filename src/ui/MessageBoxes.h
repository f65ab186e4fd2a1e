#pragma once
// The list boxes that show the news and chat pools. Every one scrolls on by itself; the
// session boxes draw their rows straight from a pool (their own rows stay empty) and
// take one empty row per new pool line when refreshed. The box functions find the named
// boxes on the current stage: the news box (named by MetaNewsTextName), "chatscrollbox",
// "metachatscrollbox" and "metachatscrollbox2"; each does nothing when its box is not
// there. Texts are drawn as plain text. Main thread only.
#include "Vantor/Base/String/String.h"
#include "ui/ListBox.h"
#include "ui/MessagePool.h"

#include <cstdint>

class tMessageListBox : public tListBox_Base {
public:
    tMessageListBox() { mSetAutoScroll(true); }
    // Nothing but in the session boxes.
    virtual void mRefreshFromPool() {}
};

class tListBox_News : public tMessageListBox {};
class tListBox_BigChat : public tMessageListBox {};
class tListBox_Chat : public tMessageListBox {};

// A box whose rows are the lines of a pool.
class tSessionMessageBox : public tMessageListBox {
public:
    // Appends empty rows until the box has a row per pool line; none is removed.
    void mRefreshFromPool() override;
    // The pool line of the row, without a final newline; false for an empty line.
    bool mDrawItem(const tListDrawRecord& record) override;

protected:
    virtual tMessagePool& mPool() const = 0;
};

class tListBox_News_Session : public tSessionMessageBox {
public:
    // The news box redraws its area after a refresh.
    void mRefreshFromPool() override;

protected:
    tMessagePool& mPool() const override { return NewsPool(); }
};

class tListBox_BigChat_Session : public tSessionMessageBox {
protected:
    tMessagePool& mPool() const override { return ChatPool(); }
};

class tListBox_Chat_Session : public tSessionMessageBox {
protected:
    tMessagePool& mPool() const override { return ChatPool(); }
};

// "MetaNewsText": the cast name of the campaign news box.
const tString& MetaNewsTextName();

void RefreshNewsBox();
void RefreshChatBox();
void RefreshMetaChatBox();
void RefreshMetaChatBox2();
// Empties "chatscrollbox".
void ClearChatBox();
// The pools' texts measured on their boxes: the news box for the news pool,
// "chatscrollbox" for the chat pool (whole texts when the box is not on the stage).
void AddNewsLine(const tString& text, uint32_t colour);
void AddChatLine(const tString& text, uint32_t colour);
tMessagePool::tMeasure NewsBoxMeasure();
tMessagePool::tMeasure ChatBoxMeasure();
