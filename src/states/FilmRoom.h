#pragma once
// The film room "FilmRoom": the recorded battle films (".rec" files of version 9 in the
// film recorder's folder) in a list sorted without regard to case, the selected film's
// header details, its playback, a copy under a typed name, its deletion and the switch
// of automatic filming. The overwrite and delete questions and the exit confirmation
// are scenes shown over the room; while one is up only its two answers count.
//
// A name typed to save under is a plain file name (see IsPlainFilmName); a copy goes to
// a temporary file in the film folder that takes the target's name only once complete,
// so a failed copy leaves the target, the list and the selection as they were.
#include "states/FrontEndScreen.h"
#include "values/StringValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tState_Namespace_FilmRoom {

constexpr const char* kFilmExtension = ".rec";
constexpr size_t kMaxFilmName = 64;

// The header fields the room shows; names cut at their field's end.
struct tFilmSummary {
    uint32_t fVersion = 0;
    std::string fTitle;
    std::string fMap;
    int32_t fMissionType = 0;
    int32_t fRace = 0;
};
// False when fewer than the header's 124 bytes are given.
bool ReadFilmSummary(const uint8_t* bytes, size_t size, tFilmSummary& summary);
// The film's first 124 bytes (and its size in bytes); false when it does not open or is
// shorter.
bool ReadFilmFile(const std::string& path, tFilmSummary& summary);
bool ReadFilmFile(const std::string& path, tFilmSummary& summary, uint64_t& size);

// A name without '/', '\\', "..", a drive, a leading '.' or control characters, of 1 to
// 64 characters.
bool IsPlainFilmName(const std::string& name);
// The name without its trailing ".rec" (any case), when it ends so.
std::string FilmStem(const std::string& fileName);
// A file name that ends in ".rec" (any case) and is longer than it.
bool IsFilmFileName(const std::string& fileName);

class tState_FilmRoom : public tFrontEndScreen {
public:
    static constexpr const char* kScene = "FilmRoom";
    static constexpr const char* kOverwriteScene = "OverwriteFile";
    static constexpr const char* kDeleteScene = "DeleteFile";
    static constexpr const char* kPlaybackMission = "Gen_Playback.scr";
    static constexpr const char* kAutoFilmRadio = "AutoFilmRadio";

    static constexpr int32_t kPlayButton = 0x10001;
    static constexpr int32_t kSaveButton = 0x10002;
    static constexpr int32_t kDeleteButton = 0x10003;
    static constexpr int32_t kFilmList = 0x10004;
    static constexpr int32_t kFileNameEdit = 0x10005;
    static constexpr int32_t kHiddenFocus = 0x1000B;

    enum : uint32_t {
        kGoBack = 0x10000,
        kPlayFile = 0x10001,
        kSaveFile = 0x10002,
        kDeleteFile = 0x10003,
        kAutoFilm = 0x10006,
        kConfirmDelete = 0x10007,
        kCancelDelete = 0x10008,
        kConfirmOverwrite = 0x10009,
        kCancelOverwrite = 0x1000A,
        kOptions = 0x1000C,
        kVesselLibrary = 0x1000D,
        kCredits = 0x1000E,
        kConfirmQuit = 0x1000F,
        kCancelQuit = 0x10010,
        kListSelection = 514,
    };
    enum tDialog : int32_t { kNoDialog = 0, kOverwriteDialog = 1, kDeleteDialog = 2 };

    tState_FilmRoom();
    static tState_FilmRoom& Instance();

    bool Enter() override;
    void Update() override;
    bool Exit() override;
    const char* GetName() const override;
    void FilterKeyDown(tGameEvent& event) override;

    void SortFilms();
    // The file name up to its trailing ".rec" as a row.
    void AddFilmRow(const std::string& fileName);
    // The selected row's text with ".rec".
    std::string SelectedFileName();
    void SelectFilm(int32_t index);
    // False when the target is another listed film and ask is set: the caller asks.
    bool SaveFilm(bool ask);

    int32_t mGetDialogMode() const { return fDialogMode; }
    int32_t mGetSelectedIndex() const { return fSelected; }
    std::string mGetFileName() const;
    std::string mGetDetails() const;
    // Test support: no dialog, no confirmation, nothing selected.
    void mResetForTesting()
    {
        tFrontEndScreen::mResetForTesting();
        fDialogMode = kNoDialog;
        fSelected = 0;
        fEnterPending = false;
    }

private:
    // The native path of a film of the folder, its spelling found without regard to case.
    std::string mPathOf(const std::string& fileName) const;
    std::vector<std::string> mRows();
    void mFillList();
    // Copies the selected film to the file at the path; false with nothing changed.
    bool mCopySelectedTo(const std::string& path);
    void mDeleteSelected();
    // Plays the selected film in the battle screen, pushed over this screen so that the
    // film's end returns here; true when the battle screen took over.
    bool mPlaySelected();
    void mCloseDialog(const char* scene);

    // The name field's text; it knows whether the player typed into it since the keys
    // last went to the hidden focus (the framework's focus flag of the hidden control
    // stays set while the name field is typed into).
    class tNameText : public tValueI<tString> {
    public:
        void Set(const tString& text) override
        {
            tValueI<tString>::Set(text);
            fTyped = true;
        }
        void mSetQuietly(const tString& text)
        {
            Set(text);
            fTyped = false;
        }
        bool fTyped = false;
    };

    void mFocusHidden();
    // "Save As": the hidden focus takes the keys again; a listed film of the name is
    // asked about first.
    void mSave();

    tNameText fFileName;
    const char* fSceneName = nullptr;
    int32_t fSelected = 0;
    int32_t fDialogMode = kNoDialog;
    // Return came while the hidden focus held the keys and nothing was typed yet.
    bool fEnterPending = false;
    std::unique_ptr<tValueI<tString>> fFileInfo;
    std::string fFolder;
};

}  // namespace tState_Namespace_FilmRoom
