#pragma once
// The viewer's file chooser, drawn into the 2D overlay: the folder it looks in, a list
// of that folder's sub-folders and the files that match the request's filter (folders
// first, each group sorted without regard to case, ".." above them), the filter's
// caption, a typed path, OK and Cancel, and a message line. It is the program's open
// and save dialog (tFileDialogs).
//
// The chooser lives inside the frame loop and never runs a loop of its own, so a
// request cannot wait for the user: a request it has no answer for opens it and
// answers false (nothing chosen yet). OK accepts the typed path (relative to the folder
// shown) when it names a file, or a new file for a save; a folder is entered instead;
// an open request that must exist refuses a path that does not, with a message, and
// stays open. Once accepted the chooser closes and tells its owner, which asks again
// and gets the path. Cancel (or Esc) closes it and leaves nothing to answer. Main
// thread only.
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "Vantor/Base/FileSys/FileDialogs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class tGLDC;

struct tChooserEntry {
    std::string fName;
    bool fIsFolder = false;
};

class tFileChooser : public tFileDialogs {
public:
    static constexpr int32_t kWidth = 480;
    static constexpr int32_t kHeight = 360;
    static constexpr int32_t kRowHeight = 16;
    static constexpr int32_t kRows = 12;

    using tAnswered = std::function<void()>;

    bool mAskOpen(const tRequest& request, std::string& chosen) override;
    bool mAskSave(const tRequest& request, std::string& chosen) override;

    // Told once a path has been accepted.
    void mSetAnswered(tAnswered answered) { fAnswered = std::move(answered); }
    // The caption shown for the next requests' filter ("Model Files (*.mod)").
    void mSetFilterCaption(std::string caption) { fFilterCaption = std::move(caption); }
    // The client area the chooser is centred in.
    void mSetArea(int32_t width, int32_t height);

    bool mIsOpen() const { return fOpen; }
    bool mHasAnswer() const { return fAnswer.has_value(); }
    const std::string& mFolder() const { return fFolder; }
    const std::vector<tChooserEntry>& mEntries() const { return fEntries; }
    const std::string& mTyped() const { return fTyped; }
    void mSetTyped(std::string typed) { fTyped = std::move(typed); }
    const std::string& mMessage() const { return fMessage; }
    const std::string& mFilterCaption() const { return fFilterCaption; }

    // A list entry: a folder is entered, a file's name becomes the typed path (a file
    // already typed is accepted).
    void mPick(size_t index);
    // OK; true when the chooser closed with an answer.
    bool mConfirm();
    void mCancel();

    // Window events while open (kinds of nViewerMouse, keys as the key translation gives
    // them, typed characters); true when taken. While open the chooser takes them all.
    bool mMouseEvent(int32_t x, int32_t y, int32_t kind);
    bool mKeyDown(int32_t key);
    bool mChar(int32_t character);
    void mDraw(tGLDC& dc);

    tGLRect mBox() const;
    tGLRect mListRect() const;
    tGLRect mRowRect(int32_t row) const;  // row of the visible list, from 0
    tGLRect mTypedRect() const;
    tGLRect mOKRect() const;
    tGLRect mCancelRect() const;

private:
    bool mAsk(const tRequest& request, bool save, std::string& chosen);
    void mList(const std::string& folder);
    std::string mFullPath(const std::string& typed) const;

    bool fOpen = false;
    bool fSave = false;
    tRequest fRequest;
    std::optional<std::string> fAnswer;
    tAnswered fAnswered;
    std::string fFilterCaption;
    std::string fFolder;
    std::vector<tChooserEntry> fEntries;
    size_t fScroll = 0;
    std::string fTyped;
    std::string fMessage;
    int32_t fAreaWidth = 1366;
    int32_t fAreaHeight = 768;
};

// Whether a file name matches a filter of the form "*.ext" (without regard to case);
// an empty filter or "*.*" matches every name.
bool MatchesFilter(const std::string& name, const std::string& filter);
