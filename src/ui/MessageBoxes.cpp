/*
 * Connects the message pools to the list boxes that show them. Adding a line measures the named
 * box on the current stage, so the pool can wrap the text to its width, and stores it in the pool
 * alone; a later refresh gives the box its missing rows. At drawing time a session box reads the
 * pool line with the row's number, so its own rows serve only as a count.
 */
#include "ui/MessageBoxes.h"

#include "Vantor/UI/Group/FindDescendant.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/StaticText/TextRecord.h"
#include "ui/StateLabels.h"

namespace {

const tString& ChatBoxName()
{
    static const tString name("chatscrollbox");
    return name;
}

tMessageListBox* FindBox(const tString& name)
{
    // The cast also turns a missing descendant, or one of another class, into null, so callers
    // need a single check.
    tStageBase* stage = GetCurrentUIStage();
    return stage != nullptr ? dynamic_cast<tMessageListBox*>(FindDescendantByName(stage, name)) : nullptr;
}

void RefreshBox(const tString& name)
{
    if (tMessageListBox* box = FindBox(name))
        box->mRefreshFromPool();
}

tMessagePool::tMeasure MeasureOn(const tString& name)
{
    // Without the box the measure stays at its defaults, and the pool then stores texts unwrapped.
    tMessagePool::tMeasure measure;
    if (const tMessageListBox* box = FindBox(name)) {
        measure.fWidth = Rect16Width(box->mGetBounds());
        measure.fFont = box->mGetFont();
    }
    return measure;
}

}  // namespace

void tSessionMessageBox::mRefreshFromPool()
{
    const int32_t lines = mPool().GetCount();
    // A box with 5 rows and a pool of 12 lines gets 7 more rows.
    while (mGetCount() < lines)
        mInsertItem(nullptr, kDefaultStyle, 0, -1);
}

void tListBox_News_Session::mRefreshFromPool()
{
    tSessionMessageBox::mRefreshFromPool();
    // A full pool replaces its oldest line while its count stands still, so no row is added
    // although the texts have moved; the redraw is asked for regardless.
    mInvalidate();
}

bool tSessionMessageBox::mDrawItem(const tListDrawRecord& record)
{
    const tMessagePool::tLine& line = mPool().GetLine(record.fRow);
    int32_t length = line.fText.mLength();
    // This also keeps the index length - 1 below from going negative.
    if (length == 0)
        return false;
    if (line.fText[length - 1] == u'\n')
        --length;
    const tRect16 area = IntersectRect16(record.fRect, *record.fClip);
    DrawFontText(record.fSurface, mGetFont(), record.fRect.fLeft, record.fRect.fTop, Rect16Width(record.fRect),
                 tTextRecord::ToPixel16(line.fColour), mGetDrawFlags() - kBaseDrawFlags,
                 line.fText.mSubString(0, length), area);
    return true;
}

const tString& MetaNewsTextName()
{
    static const tString name("MetaNewsText");
    return name;
}

void RefreshNewsBox()
{
    RefreshBox(MetaNewsTextName());
}
void RefreshChatBox()
{
    RefreshBox(ChatBoxName());
}

void RefreshMetaChatBox()
{
    static const tString name("metachatscrollbox");
    RefreshBox(name);
}

void RefreshMetaChatBox2()
{
    static const tString name("metachatscrollbox2");
    RefreshBox(name);
}

void ClearChatBox()
{
    // The pool keeps its lines, so the next refresh fills the box again.
    if (tMessageListBox* box = FindBox(ChatBoxName()))
        box->mClear();
}

tMessagePool::tMeasure NewsBoxMeasure()
{
    return MeasureOn(MetaNewsTextName());
}
tMessagePool::tMeasure ChatBoxMeasure()
{
    return MeasureOn(ChatBoxName());
}
void AddNewsLine(const tString& text, uint32_t colour)
{
    NewsPool().AddLine(text, colour, NewsBoxMeasure());
}
void AddChatLine(const tString& text, uint32_t colour)
{
    ChatPool().AddLine(text, colour, ChatBoxMeasure());
}
