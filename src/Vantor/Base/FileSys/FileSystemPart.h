#pragma once
// The file-system part: the starting points of every file-system walk. Everything it
// returns is a handle whose record joins the session passed in.
//
// On this system: the volume listing holds the one root volume "/" (named by its root,
// since it has no label); the program's file comes from the saved command line; of the
// special folders only 6, the current folder, exists; the dialogs are those installed
// through tFileDialogs.
#include "Vantor/Base/FileSys/Handles.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/Base/String/String.h"

#include <cstdint>

class tgFileSystemPart : public tPart {
public:
    // The started file-system part; throws tPart::tPartBindingException without one.
    static tgFileSystemPart* Instance();

    virtual tVolIterator mGetVolumeIterator(tSession session) = 0;
    virtual tVolume mGetNamedVolume(tSession session, const tString& name) = 0;
    virtual tPath mGetPath(tSession session) = 0;
    virtual tDir mGetSpecialDir(tSession session, uint32_t id) = 0;
    virtual tPath mRebindPath(tSession session, const tPath& path) = 0;
    virtual tPath mAskOpenPath(tSession session, const tString& name, const tString& extension, const tDir& start) = 0;
    virtual tPath mAskSavePath(tSession session, const tString& name, const tString& extension, const tDir& start) = 0;

private:
    static tPart* fInstance;
};

class twFileSystemPart : public tgFileSystemPart {
public:
    enum : uint32_t { kCurrentFolder = 6 };

    bool mWantsToRun() override { return true; }
    bool mReadyToStart() override { return true; }
    void mStart() override {}
    void mStop() override {}

    tVolIterator mGetVolumeIterator(tSession session) override;
    // The first volume whose name or root equals name ignoring case; a drive root such
    // as "C:\" names the root volume. An invalid volume when none matches.
    tVolume mGetNamedVolume(tSession session, const tString& name) override;
    // The first token of the command line, made absolute against the current folder.
    tPath mGetPath(tSession session) override;
    // Only 6 (the current folder); every other id throws "Someone asked for an invalid
    // special directory!".
    tDir mGetSpecialDir(tSession session, uint32_t id) override;
    tPath mRebindPath(tSession session, const tPath& path) override;
    // An invalid path when the user cancels; either way the current folder is set back
    // to the program's folder afterwards.
    tPath mAskOpenPath(tSession session, const tString& name, const tString& extension, const tDir& start) override;
    tPath mAskSavePath(tSession session, const tString& name, const tString& extension, const tDir& start) override;

    tPath mParsePath(tSession session, const tString& text);
    tString mGetPathText(const tPath& path);

private:
    tPath mAsk(bool save, tSession session, const tString& name, const tString& extension, const tDir& start);
};
