// Opening pages: links, the browser a browser spec names, page addresses and the parse into a
// browser.
#include "Vantor/Base/Debug/Say.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/Base/FileInterface/FindFile.h"
#include "Vantor/Base/FileSys/FSSession.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Group/FindDescendant.h"
#include "Vantor/UI/Html/Browser.h"
#include "Vantor/UI/Html/HtmlParser.h"
#include "Vantor/UI/Scene/MainStage.h"
#include "Vantor/UI/Script/ScriptText.h"

#include <string>
#include <vector>

namespace {

std::string Narrow(const tString& text)
{
    return ScriptText(text);
}

// The low byte of each character, as the parser reads narrow text.
std::u16string NarrowCopy(const tString& text)
{
    // A character above 0xFF loses its high byte: U+0141 becomes 0x41, the letter A.
    std::u16string out;
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char16_t>(text[i] & 0xFF);
    return out;
}

// The current folder (the file session's folder of kind 6), invalid without a session.
tDir PageFolder()
{
    InitFileSearchPaths();
    tFileSession* session = tFile::mGetSession();
    return session != nullptr ? session->mGetSpecialDir(twFileSystemPart::kCurrentFolder) : tDir();
}

std::unique_ptr<tDrawHTML> Parse(const char16_t* text, const tString& spec, tBrowser* browser, const tDir& folder,
                                 tBrowser** target)
{
    // The spec, browser and folder go in before the parse, and the finder lets the parser turn a
    // browser name into a tBrowser. The target is read only afterwards, because the page itself
    // may name another browser. It is null when the parser ends with no tBrowser.
    tHtmlParser parser;
    parser.mSetTarget(spec, browser, folder);
    parser.mSetBrowserFinder([](const tString& named) -> tHTMLBrowserTarget* { return FindBrowserBySpec(named); });
    std::unique_ptr<tHTMLLayoutSink> sink = parser.mParse(text, std::make_unique<tDrawHTML>());
    *target = dynamic_cast<tBrowser*>(parser.mGetBrowser());
    // The cast holds only as long as the parser returns the sink it was given, which is a
    // tDrawHTML; ownership moves from the sink pointer to the result.
    return std::unique_ptr<tDrawHTML>(static_cast<tDrawHTML*>(sink.release()));
}

}  // namespace

bool IsSafePageName(const tString& name)
{
    // Two dots are refused anywhere in the name, so "a..b.htm" fails as well as "../b.htm".
    if (name.mFind("..", 0) >= 0)
        return false;
    if (name[0] == u'/' || name[0] == u'\\')
        return false;
    // A drive prefix is a letter followed by a colon: "c:page.htm" is refused, while "1:page.htm"
    // does not match this test.
    const bool letter = (name[0] >= u'a' && name[0] <= u'z') || (name[0] >= u'A' && name[0] <= u'Z');
    return !(name.mLength() >= 2 && letter && name[1] == u':');
}

tBrowser* FindBrowserInTree(tObjBase* object)
{
    if (object == nullptr)
        return nullptr;
    if (auto* browser = dynamic_cast<tBrowser*>(object))
        return browser;
    for (tObjBase* child = object->mGetFirstChild(); child != nullptr; child = child->mGetNext()) {
        if (tBrowser* found = FindBrowserInTree(child))
            return found;
    }
    return nullptr;
}

// Splits the spec at the dot, so "menu.help" gives group "menu" and object "help". An unknown
// group ends the search, but a bad object part does not: it is traced, and the first browser in
// the group is used instead.
tBrowser* FindBrowserBySpec(const tString& spec)
{
    const int32_t dot = spec.mFind('.');
    const tString group = dot < 0 ? spec : spec.mSubString(0, dot);
    const tString object = dot < 0 ? tString() : spec.mRight(dot + 1);
    const uint32_t groupId = FindRegisteredObject(group);
    if (groupId == 0) {
        UITrace().mPrintf("don't recognize group '%s'\n", Narrow(group).c_str());
        return nullptr;
    }
    tMainStage* stage = GetMainStage();
    // A group name that belongs to a browser is answered at once, and the object part is then not
    // looked at.
    if (stage != nullptr) {
        if (auto* browser = dynamic_cast<tBrowser*>(stage->mFindObject(groupId)))
            return browser;
    }
    tObjBase* found = stage != nullptr ? stage->mFindGroup(groupId) : nullptr;
    if (found == nullptr) {
        UITrace().mPrintf("failed to find or load group '%s'\n", Narrow(group).c_str());
        return nullptr;
    }
    if (object.mLength() != 0) {
        const uint32_t objectId = FindRegisteredObject(object);
        if (objectId == 0) {
            UITrace().mPrintf("found group '%s' but don't recognize '%s'\n", Narrow(group).c_str(),
                              Narrow(object).c_str());
        } else if (tObjBase* member = FindDescendantById(found, static_cast<int32_t>(objectId))) {
            if (auto* browser = dynamic_cast<tBrowser*>(member))
                return browser;
        } else {
            UITrace().mPrintf("found group '%s' but not object '%s'\n", Narrow(group).c_str(), Narrow(object).c_str());
        }
    }
    // Reached without an object part, and also when the named object is unknown, not in the group
    // or not a browser.
    tBrowser* browser = FindBrowserInTree(found);
    if (browser == nullptr)
        UITrace().mPrintf("failed to find child browser in group '%s'\n", Narrow(group).c_str());
    return browser;
}

void BuildFileAddress(tString& out, tPath path)
{
    // Cleared first, so an invalid path leaves an empty address and not the caller's old text.
    out = tString();
    if (!path.mIsValid())
        return;
    if (const tString* name = path.mGetName())
        out = *name;
    const tDir folder = path.mGetDir();
    for (tDir dir = folder; dir.mIsValid(); dir = dir.mGetParent()) {
        const tString* name = dir.mGetName();
        const bool empty = name == nullptr || name->mLength() == 0;
        // An unnamed folder without a parent is the root. It adds nothing here, because the slash
        // after the volume name stands for it.
        if (empty && !dir.mGetParent().mIsValid())
            break;
        tString joined = empty ? tString() : *name;
        joined += "/";
        joined += out;
        out = joined;
    }
    tString address("file://");
    if (folder.mIsValid()) {
        if (const tString* volume = folder.mGetVolume().mGetName())
            address += *volume;
    }
    address += "/";
    address += out;
    out = address;
}

tBrowser* GoToPage(tString href, tString browserSpec, tBrowser* current)
{
    if (href.mLength() == 0)
        return nullptr;
    tString anchor;
    // "page.htm#top" splits into the page "page.htm" and the anchor "top". With "#top" alone the
    // page part is empty, so nothing is opened and the result stays null while the current browser
    // scrolls.
    const int32_t hash = href.mFind('#');
    if (hash >= 0) {
        anchor = href.mRight(hash + 1);
        href = href.mSubString(0, hash);
    }
    tBrowser* result = nullptr;
    if (href.mLength() != 0) {
        tPath path;
        tFile file;
        if (IsSafePageName(href)) {
            tDir folder = PageFolder();
            // A link is looked up beside the page that holds it; the current folder serves only
            // when that browser has no valid folder.
            if (current != nullptr && current->mGetFolder().mIsValid())
                folder = current->mGetFolder();
            FindFileInFolder(folder, href, path);
        }
        // A refused name leaves the path invalid and so fails here like a missing file. The return
        // also skips the anchor, so the current browser keeps its place.
        if (!path.mIsValid() || !path.mExists() || !file.mOpen(path, false)) {
            UITrace().mPrintf("Unable to find or open HTML file %s\n", Narrow(href).c_str());
            return nullptr;
        }
        const int32_t size = std::max(file.mGetSize(), 0);
        // One byte more than the file, for the closing zero. If 80 of 100 bytes are read the zero
        // goes to index 80, and a failed read puts it at 0, which gives an empty page.
        std::vector<char> buffer(static_cast<size_t>(size) + 1, 0);
        const int32_t read = file.mRead(buffer.data(), size);
        buffer[static_cast<size_t>(std::max(read, 0))] = 0;
        result = ParseHTMLIntoBrowser(buffer.data(), browserSpec, current, path.mGetDir());
        if (result != nullptr)
            result->mOnPageLoaded(path);
    }
    // The jump comes after the parse, since anchors are looked up in the new layout. A page shown
    // in another browser scrolls that one.
    if (anchor.mLength() != 0) {
        if (tBrowser* shown = result != nullptr ? result : current)
            shown->mJumpToAnchor(anchor);
    }
    return result;
}

tBrowser* OpenHTMLPage(tObjBase* owner, const char* name, tBrowser* browser)
{
    // An empty spec leaves the choice of browser to the page, with the given one as the default.
    tBrowser* result = GoToPage(tString(name != nullptr ? name : ""), tString(), browser);
    if (result != nullptr)
        result->mOnOpenedBy(owner);
    return result;
}

tBrowser* ParseHTMLIntoBrowser(const char16_t* text, const tString& browserSpec, tBrowser* browser, const tDir& folder)
{
    tBrowser* target = nullptr;
    std::unique_ptr<tDrawHTML> layout = Parse(text, browserSpec, browser, folder, &target);
    // Without a target the layout is dropped, and no browser's folder or content changes.
    if (target == nullptr)
        return nullptr;
    if (folder.mIsValid())
        target->mSetFolder(folder);
    // The page rectangle is taken before mSetContent, which changes the target's bottom edge to
    // fit the content.
    layout->mSetPageRect(target->mGetBounds());
    target->mSetContent(std::move(layout));
    return target;
}

tBrowser* ParseHTMLIntoBrowser(const char* text, const tString& browserSpec, tBrowser* browser, const tDir& folder)
{
    std::u16string wide;
    // The step through unsigned char keeps bytes above 0x7F positive: 0xE9 becomes U+00E9, where a
    // signed char would give U+FFE9. The text ends at the first zero byte.
    for (const char* c = text != nullptr ? text : ""; *c != 0; ++c)
        wide += static_cast<char16_t>(static_cast<unsigned char>(*c));
    return ParseHTMLIntoBrowser(wide.c_str(), browserSpec, browser, folder);
}

std::unique_ptr<tDrawHTML> LayoutBrowserSource(tBrowser* browser)
{
    if (browser == nullptr)
        return nullptr;
    // A copy: the parse hands the source back to the browser while it scans.
    const std::u16string source = browser->mGetPageSource();
    // Required by Parse but not used further: the caller decides where the layout goes. The
    // invalid folder passed along names no place for the page.
    tBrowser* target = nullptr;
    return Parse(source.c_str(), tString(), browser, tDir(), &target);
}

void tBrowser::mShowText(const tString& text)
{
    const std::u16string narrow = NarrowCopy(text);
    ParseHTMLIntoBrowser(narrow.c_str(), tString(), this, PageFolder());
}
