/*
 * Runs a file dialog as a state machine fed by requests, window events and draw calls. A request
 * either collects the stored answer or opens the chooser and lists a folder; mouse and key events
 * then end in mPick, mConfirm or mCancel, which change the folder, the typed text or the open
 * state. mConfirm stores the accepted path before it calls the owner back, so the owner's repeated
 * request finds it. Drawing and hit testing use the same rectangle methods, all derived from mBox,
 * so what is drawn is what can be clicked.
 */
#include "Hullforge/app/FileChooser.h"

#include "Hullforge/app/OverlayPaint.h"
#include "Hullforge/app/Trackball.h"
#include "Vantor/UI/Text/GLDC.h"
#include "platform/FileAccess.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"
#include "platform/TextCase.h"

#include <algorithm>

using namespace nOverlayPaint;

namespace {

constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
// The page keys have codes above 255, so they cannot be mistaken for a one-byte character.
constexpr int32_t kKeyPageUp = 256;
constexpr int32_t kKeyPageDown = 257;
constexpr int32_t kMaxTyped = 259;  // a 260-character name with its terminator

// The right and bottom edges are outside, so a point on the border of two adjoining rows belongs
// to the lower one alone.
bool Inside(const tGLRect& rect, int32_t x, int32_t y)
{
    return x >= rect.fLeft && x < rect.fRight && y >= rect.fTop && y < rect.fBottom;
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return nPlatform::LowerAscii(x) < nPlatform::LowerAscii(y);
    });
}

// Adds a slash only where one is needed: "/" and "usr" give "/usr", not "//usr", and an empty
// folder gives the bare name.
std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

void Button(tGLDC& dc, const tGLRect& rect, const char* caption)
{
    Fill(dc, rect, kFace);
    Frame(dc, rect, kInk);
    Text(dc, (rect.fLeft + rect.fRight) / 2, rect.fTop + 5, caption, kInk, tGLDC::kAlignCentre, true);
}

}  // namespace

bool MatchesFilter(const std::string& name, const std::string& filter)
{
    if (filter.empty() || filter == "*.*" || filter == "*")
        return true;
    if (filter.size() < 2 || filter[0] != '*')
        return nPlatform::EqualNoCase(name, filter);
    // The rest of the filter is compared as a plain suffix: "*.mod" leaves ".mod", which
    // "ship.mod.bak" does not end in. The length test must come first, because the unsigned
    // subtraction would wrap for a shorter name such as "mod" and substr would throw.
    const std::string_view tail = std::string_view(filter).substr(1);
    return name.size() >= tail.size() &&
           nPlatform::EqualNoCase(std::string_view(name).substr(name.size() - tail.size()), tail);
}

bool tFileChooser::mAskOpen(const tRequest& request, std::string& chosen)
{
    return mAsk(request, false, chosen);
}

bool tFileChooser::mAskSave(const tRequest& request, std::string& chosen)
{
    return mAsk(request, true, chosen);
}

bool tFileChooser::mAsk(const tRequest& request, bool save, std::string& chosen)
{
    // A waiting answer goes to the next request, open or save, and is cleared so that the request
    // after it opens the chooser again.
    if (fAnswer) {
        chosen = *fAnswer;
        fAnswer.reset();
        return true;
    }
    fOpen = true;
    fSave = save;
    // The request must be stored and the message cleared before mList runs, since mList reads the
    // filter from fRequest and may leave a message of its own.
    fRequest = request;
    fTyped = request.fFileText.substr(0, kMaxTyped);
    fMessage.clear();
    mList(request.fStartFolder.empty() ? nPlatform::CurrentFolder() : nPlatform::ResolveFileName(request.fStartFolder));
    return false;
}

void tFileChooser::mSetArea(int32_t width, int32_t height)
{
    fAreaWidth = std::max(width, 0);
    fAreaHeight = std::max(height, 0);
}

void tFileChooser::mList(const std::string& folder)
{
    std::vector<nPlatform::tEntry> listed;
    // On failure the folder, entries and scroll position shown before all stay as they were, and
    // just the message changes.
    if (!nPlatform::ListFolder(folder, listed)) {
        fMessage = "Cannot read the folder " + folder;
        return;
    }
    fFolder = folder;
    fEntries.clear();
    fScroll = 0;
    std::vector<tChooserEntry> folders, files;
    for (const nPlatform::tEntry& entry : listed) {
        // An entry not flagged as a folder is asked about again by its full path; either sign is
        // enough, and folders bypass the filter.
        const bool isFolder = entry.fIsFolder || nPlatform::IsFolder(Join(folder, entry.fName));
        if (isFolder)
            folders.push_back({entry.fName, true});
        else if (MatchesFilter(entry.fName, fRequest.fFilter))
            files.push_back({entry.fName, false});
    }
    auto byName = [](const tChooserEntry& a, const tChooserEntry& b) { return LessNoCase(a.fName, b.fName); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    if (folder != "/")
        fEntries.push_back({"..", true});
    fEntries.insert(fEntries.end(), folders.begin(), folders.end());
    fEntries.insert(fEntries.end(), files.begin(), files.end());
}

// The typed text must not be empty, as front() is read; mConfirm rejects empty text before
// calling. Backslashes are converted first, so the test for a leading slash sees them too, and an
// absolute path gets no base folder.
std::string tFileChooser::mFullPath(const std::string& typed) const
{
    const std::string name = nPlatform::ToSlashes(typed);
    return nPlatform::ResolveFileName(name, name.front() == '/' ? std::string_view() : std::string_view(fFolder));
}

void tFileChooser::mPick(size_t index)
{
    if (!fOpen || index >= fEntries.size())
        return;
    // A copy, because mList and mConfirm below can refill fEntries, which would leave a reference
    // dangling.
    const tChooserEntry entry = fEntries[index];
    fMessage.clear();
    if (entry.fIsFolder) {
        mList(mFullPath(entry.fName));
        return;
    }
    // A second pick of the same file acts as OK. No time limit applies, and a name typed by hand
    // counts as the first pick.
    if (fTyped == entry.fName) {
        mConfirm();
        return;
    }
    fTyped = entry.fName;
}

bool tFileChooser::mConfirm()
{
    if (!fOpen)
        return false;
    if (fTyped.empty()) {
        fMessage = "Type or pick a file name.";
        return false;
    }
    const std::string path = mFullPath(fTyped);
    if (nPlatform::IsFolder(path)) {
        fTyped.clear();
        fMessage.clear();
        mList(path);
        return false;
    }
    const bool exists = nPlatform::NameExists(path);
    // An open refuses a missing path only if the request demands that it exists; a save refuses it
    // only if its parent is no folder. So a save accepts "new.mod" in the folder shown but not
    // "nowhere/new.mod" when "nowhere" is missing.
    if (!exists && (!fSave ? fRequest.fMustExist : !nPlatform::IsFolder(nPlatform::FolderOf(path)))) {
        fMessage = fSave ? "The folder does not exist: " + fTyped : "File not found: " + fTyped;
        return false;
    }
    // The chooser is closed and the answer stored before the callback, which may then ask again at
    // once and receive the path. Called earlier, that request would find no answer and reopen the
    // chooser.
    fOpen = false;
    fMessage.clear();
    fAnswer = path;
    if (fAnswered)
        fAnswered();
    return true;
}

// The owner is not called back here, and an answer not yet collected is dropped as well.
void tFileChooser::mCancel()
{
    fOpen = false;
    fAnswer.reset();
    fMessage.clear();
}

bool tFileChooser::mMouseEvent(int32_t x, int32_t y, int32_t kind)
{
    if (!fOpen)
        return false;
    if (kind != nViewerMouse::kLeftPress)
        return true;
    if (Inside(mOKRect(), x, y)) {
        mConfirm();
    } else if (Inside(mCancelRect(), x, y)) {
        mCancel();
    } else {
        // Rows do not overlap, so one press picks at most one entry even though the loop runs on.
        // mPick ignores rows beyond the last entry.
        for (int32_t row = 0; row < kRows; ++row)
            if (Inside(mRowRect(row), x, y))
                mPick(fScroll + static_cast<size_t>(row));
    }
    return true;
}

bool tFileChooser::mKeyDown(int32_t key)
{
    if (!fOpen)
        return false;
    switch (key) {
    case kKeyEnter:
        mConfirm();
        break;
    case kKeyEscape:
        mCancel();
        break;
    case kKeyBackspace:
        if (!fTyped.empty())
            fTyped.pop_back();
        break;
    case kKeyPageUp:
        // fScroll is unsigned, so it is compared before subtracting. Paging moves by 12 rows: 30
        // entries show from 0, 12 and 24, and the last page holds six.
        fScroll = fScroll > kRows ? fScroll - kRows : 0;
        break;
    case kKeyPageDown:
        if (fScroll + kRows < fEntries.size())
            fScroll += kRows;
        break;
    default:
        break;
    }
    return true;
}

bool tFileChooser::mChar(int32_t character)
{
    if (!fOpen)
        return false;
    // Control characters are left out here because Backspace, Enter and Esc act through mKeyDown.
    if (character >= 32 && character != 127 && character <= 255 && fTyped.size() < kMaxTyped)
        fTyped.push_back(static_cast<char>(character));
    return true;
}

// Centres the box, but keeps its top left corner in view when the area is smaller than the box. An
// area of 1366 by 768 gives left 443 and top 204.
tGLRect tFileChooser::mBox() const
{
    const int32_t left = std::max(0, (fAreaWidth - kWidth) / 2);
    const int32_t top = std::max(0, (fAreaHeight - kHeight) / 2);
    return {left, top, left + kWidth, top + kHeight};
}

tGLRect tFileChooser::mListRect() const
{
    const tGLRect box = mBox();
    return {box.fLeft + 10, box.fTop + 44, box.fRight - 10, box.fTop + 48 + kRows * kRowHeight};
}

tGLRect tFileChooser::mRowRect(int32_t row) const
{
    const tGLRect list = mListRect();
    const int32_t top = list.fTop + 2 + row * kRowHeight;
    return {list.fLeft + 2, top, list.fRight - 2, top + kRowHeight};
}

// Measured from the top of the box, the list spans 44 to 240, this field 248 to 268, the filter
// caption starts at 276, the message at 294 and the buttons at 328. A larger kRows pushes all but
// the buttons down, so kHeight must grow with it.
tGLRect tFileChooser::mTypedRect() const
{
    const tGLRect box = mBox();
    const int32_t top = mListRect().fBottom + 8;
    return {box.fLeft + 90, top, box.fRight - 10, top + 20};
}

tGLRect tFileChooser::mOKRect() const
{
    const tGLRect box = mBox();
    return {box.fRight - 180, box.fBottom - 32, box.fRight - 100, box.fBottom - 10};
}

tGLRect tFileChooser::mCancelRect() const
{
    const tGLRect box = mBox();
    return {box.fRight - 90, box.fBottom - 32, box.fRight - 10, box.fBottom - 10};
}

void tFileChooser::mDraw(tGLDC& dc)
{
    if (!fOpen)
        return;
    const tGLRect box = mBox();
    Fill(dc, box, kFace);
    Frame(dc, box, kInk);
    Fill(dc, {box.fLeft + 1, box.fTop + 1, box.fRight - 1, box.fTop + 20}, kHighlight);
    Text(dc, box.fLeft + 8, box.fTop + 5, fSave ? "Save As" : "Open", kPaper, 0, true);
    Text(dc, box.fLeft + 10, box.fTop + 27, "Look in: " + fFolder, kInk, 0, true);
    const tGLRect list = mListRect();
    Fill(dc, list, kPaper);
    Frame(dc, list, kShadow);
    for (int32_t row = 0; row < kRows; ++row) {
        const size_t index = fScroll + static_cast<size_t>(row);
        if (index >= fEntries.size())
            break;
        const tChooserEntry& entry = fEntries[index];
        const tGLRect rect = mRowRect(row);
        // The highlight follows the typed text rather than a stored selection, so typing a listed
        // name in full marks its row too.
        const bool typed = !entry.fIsFolder && entry.fName == fTyped;
        if (typed)
            Fill(dc, rect, kHighlight);
        Text(dc, rect.fLeft + 4, rect.fTop + 3, entry.fIsFolder ? "[" + entry.fName + "]" : entry.fName,
             typed ? kPaper : kInk, 0, true);
    }
    const tGLRect typedRect = mTypedRect();
    Text(dc, box.fLeft + 10, typedRect.fTop + 5, "File name:", kInk, 0, true);
    Fill(dc, typedRect, kPaper);
    Frame(dc, typedRect, kShadow);
    // The underscore is a drawn cursor and not part of fTyped.
    Text(dc, typedRect.fLeft + 4, typedRect.fTop + 5, fTyped + "_", kInk, 0, true);
    const int32_t typeTop = typedRect.fBottom + 8;
    Text(dc, box.fLeft + 10, typeTop, "Files of type:", kInk, 0, true);
    Text(dc, box.fLeft + 100, typeTop, fFilterCaption.empty() ? fRequest.fFilter : fFilterCaption, kInk, 0, true);
    if (!fMessage.empty())
        Text(dc, box.fLeft + 10, typeTop + 18, fMessage, 0xC00000, 0, true);
    Button(dc, mOKRect(), "OK");
    Button(dc, mCancelRect(), "Cancel");
}
