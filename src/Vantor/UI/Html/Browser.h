#pragma once
// tBrowser: the screen object that shows an HTML page. It keeps the page source and its
// laid-out form, draws the layout at its own position, opens the page a clicked link
// names (on the left button going up) and jumps to named anchors by scrolling the
// nearest enclosing scroll box. Showing a page makes the browser exactly as tall as the
// page; a change of bounds lays the stored source out again at the new width.
//
// Slots added after tVisObject's 40: 40 mClearContent, 41 mOnPageLoaded,
// 42 mOnPageAddress, 43 mOnOpenedBy. Main thread only.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/VisObject.h"
#include "Vantor/UI/Html/DrawHTML.h"
#include "Vantor/UI/Html/HtmlLayout.h"
#include "Vantor/UI/Script/ScriptHooks.h"

#include <cstdint>
#include <memory>
#include <string>

class tBrowser : public tVisObject, public tHTMLBrowserTarget, public tScriptBrowser {
public:
    // Bit 0 of the flags: draw only lines that fit wholly inside the clip.
    static constexpr uint32_t kWholeLines = 1;

    tBrowser() = default;
    ~tBrowser() override;

    void mDraw(const tRect16* clip) override;
    // Stores the bounds without marking anything dirty and lays the source out again.
    void mSetBounds(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // The page source; nothing is laid out.
    void mSetText(const tString& text) override;
    bool mHandleEvent(tUIEvent& event) override;
    void mLoadFromAsset(int32_t assetId) override;

    virtual void mClearContent();
    // Passes the page's address (BuildFileAddress) on to mOnPageAddress.
    virtual void mOnPageLoaded(tPath path);
    virtual void mOnPageAddress(const tString& address);
    // Called after a script opened a page in the browser.
    virtual void mOnOpenedBy(tObjBase* owner);

    // Takes the layout (null: none); the height becomes the layout's.
    void mSetContent(std::unique_ptr<tDrawHTML> layout);
    void mSetFolder(const tDir& folder) { fFolder = folder; }
    tDir mGetFolder() const { return fFolder; }
    void mJumpToAnchor(const tString& name);
    // Shows an outside HTML text here, against the current folder.
    void mShowText(const tString& text);
    // The content's height, 1 without content.
    int mGetContentHeight() const;
    // The page rectangle of the first line whose bottom reaches y; empty when none.
    tRect16 mGetLineRectAt(int32_t y) const;

    // Held outside tString, whose length limit would keep a long page's old source.
    const std::u16string& mGetPageSource() const { return fPageSource; }
    const tDrawHTML* mGetContent() const { return fContent.get(); }
    uint32_t mGetFlags() const { return fFlags; }
    void mSetFlags(uint32_t flags) { fFlags = flags; }

    // The parser's target: the source text and the bounds.
    void mSetText(const char16_t* text) override;
    tRect16 mGetBounds() const override { return tObjBase::mGetBounds(); }
    // Scripts open pages here.
    void mOpenPage(const tString& name) override;

private:
    uint32_t fFlags = 0;
    std::u16string fPageSource;
    std::unique_ptr<tDrawHTML> fContent;
    tDir fFolder;
};

// The object itself when it is a browser, else the first browser depth first among its
// children; null for null.
tBrowser* FindBrowserInTree(tObjBase* object);
// "group" or "group.object" on the current stage; null (and a trace line) when it names
// no usable browser.
tBrowser* FindBrowserBySpec(const tString& spec);
// "file://" + volume name + "/" + the folders up from the root + "/" + the file's name.
void BuildFileAddress(tString& out, tPath path);
// Opens a page file (href "name#anchor", relative to the current browser's folder or the
// current folder) in the browser the browser spec or the page's head names, else the current
// one; an anchor alone scrolls the current browser. Returns the browser shown in.
// Names with "..", a leading '/' or '\', or a drive prefix are refused.
tBrowser* GoToPage(tString href, tString browserSpec, tBrowser* current);
// Whether a page name stays inside its folder (pages can carry outside text): no "..",
// no leading '/' or '\', no drive prefix.
bool IsSafePageName(const tString& name);
// GoToPage, then the result's mOnOpenedBy (owner).
tBrowser* OpenHTMLPage(tObjBase* owner, const char* name, tBrowser* browser);

// Parses the text into the browser the parse settles on (the given one unless a browser spec
// names another); that browser takes the layout, and the folder when it is valid.
tBrowser* ParseHTMLIntoBrowser(const char16_t* text, const tString& browserSpec, tBrowser* browser, const tDir& folder);
tBrowser* ParseHTMLIntoBrowser(const char* text, const tString& browserSpec, tBrowser* browser, const tDir& folder);
// A new layout of the browser's own page source, not handed to it.
std::unique_ptr<tDrawHTML> LayoutBrowserSource(tBrowser* browser);

// The nearest ancestor that scrolls (a scroll box), null when none; the scroll boxes
// implement tScriptScrollBox.
tScriptScrollBox* FindEnclosingScrollBox(tObjBase* object);
