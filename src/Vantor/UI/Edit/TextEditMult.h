#pragma once
// tTextEditMult: a text field of several lines separated by line breaks (10; Enter is
// typed as one) with tabs that measure and draw as four spaces. It keeps the length of
// every line and the positions of its tabs; caret and selection count from the start
// of the current line. It grows downwards by a line height for each line beyond its
// minimum and shrinks back, never below the minimum; its width follows the widest line.
// A typed character is inserted at the caret and drops any selection.
//
// A line height of 0 (not loaded from an asset) maps every y to the current line.
// Main thread only.
#include "Vantor/UI/Edit/TextEdit.h"

#include <cstdint>
#include <vector>

class tTextEditMult : public tTextEdit {
public:
    tTextEditMult();
    ~tTextEditMult() override;

    void mDraw(const tRect16* clip) override;
    // Nothing when the text is the same; otherwise the lines are rebuilt by inserting
    // every character of the text as if typed.
    void mSetText(const tString& text) override;
    void mLoadFromAsset(int32_t assetId) override;
    void mSetPressed(tPoint16 point) override;
    void mTrack(tPoint16 point) override;

    const std::vector<int32_t>& mGetLines() const { return fLines; }
    const std::vector<int32_t>& mGetTabs() const { return fTabs; }
    uint16_t mGetLineCount() const { return fLineCount; }
    uint16_t mGetCurLine() const { return fCurLine; }
    int32_t mGetLineStart() const { return fLineStart; }
    int32_t mGetWidest() const { return fWidest; }
    uint16_t mGetLineHeight() const { return fLineHeight; }
    void mSetLineHeight(uint16_t height) { fLineHeight = height; }
    uint16_t mGetMinLines() const { return fMinLines; }
    void mSetMinLines(uint16_t lines) { fMinLines = lines; }

protected:
    bool mHandleKey(int32_t key) override;

private:
    // The characters of line n (1-based) with every tab as four spaces, up to column.
    std::u16string mLineChars(int32_t line, int32_t column) const;
    int32_t mLineStartOf(int32_t line) const;
    int32_t mLineLength(int32_t line) const { return fLines[static_cast<size_t>(line - 1)]; }
    // The width of the first columns of the current line.
    int32_t mColumnX(int32_t column) const;
    int32_t mColumnFromX(int32_t x) const;
    // Makes line n current with the caret clamped to its length.
    void mGoToLine(int32_t line, int32_t caret);
    // typed: the width follows and the text is published (not while a text is set).
    void mInsert(char16_t character, bool typed);
    void mDeleteSelection();
    void mUpdateWidth();
    void mClearLines();

    std::vector<int32_t> fLines;
    std::vector<int32_t> fTabs;
    uint16_t fLineCount = 1;
    uint16_t fLineHeight = 0;
    uint16_t fCurLine = 1;
    uint16_t fMinLines = 0;
    int32_t fLineStart = 0;
    int32_t fWidest = 0;
};
