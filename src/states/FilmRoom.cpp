/*
 * Lists, describes, plays, copies and deletes recorded films, and holds the helpers that read a
 * film's header and vet its name. The list control is the store of film names: rows hold names
 * without the extension, and operations read them back and append it to reach the file. fSelected
 * is the row that the details, playback, copy and deletion refer to, so it must be set before the
 * file name is derived from it. Enter binds the values and fills the list, Update drains the
 * events, and Exit unbinds what Enter bound. Keys are first turned into the same commands the
 * buttons send, and fDialogMode decides which commands count while a question is shown.
 */
#include "states/FilmRoom.h"

#include "app/GameStateMgr.h"
#include "network/FilmFile.h"
#include "platform/FileAccess.h"
#include "platform/FileNames.h"
#include "platform/LittleEndian.h"
#include "platform/ReplaceFile.h"
#include "platform/TextCase.h"
#include "states/AftermathServices.h"
#include "states/FrontEndServices.h"
#include "states/ScreenControls.h"
#include "states/ScreenUI.h"
#include "ui/VQXAppConnector.h"

#include <algorithm>
#include <array>

namespace tState_Namespace_FilmRoom {

namespace {

constexpr uint32_t kCopyBlock = 1024;
// The save command made of the Enter key.
constexpr uint32_t kFromEnterKey = 1;
constexpr int32_t kAutoFilmOn = 2;
constexpr int32_t kAutoFilmOff = 1;

const tCommandEntry kFilmRoomCommands[] = {
    {tState_FilmRoom::kGoBack, "GoBack"},
    {tState_FilmRoom::kPlayFile, "PlayFile"},
    {tState_FilmRoom::kSaveFile, "SaveFile"},
    {tState_FilmRoom::kDeleteFile, "DeleteFile"},
    {tState_FilmRoom::kAutoFilm, "AutoFilm"},
    {tState_FilmRoom::kConfirmDelete, "ConfirmDelete"},
    {tState_FilmRoom::kCancelDelete, "CancelDelete"},
    {tState_FilmRoom::kConfirmOverwrite, "ConfirmOverwrite"},
    {tState_FilmRoom::kCancelOverwrite, "CancelOverwrite"},
    {tState_FilmRoom::kOptions, "Options"},
    {tState_FilmRoom::kCredits, "Credits"},
    {tState_FilmRoom::kConfirmQuit, "ConfirmQuit"},
    {tState_FilmRoom::kCancelQuit, "CancelQuit"},
    {kCmdExitGame, "ExitGame"},
    {tState_FilmRoom::kVesselLibrary, "VesselLibrary"},
};

// The play, save and delete buttons have the same numbers as their commands. The closing entry
// marks the end, as the table is handed over without a length.
const tControlTableEntry kFilmRoomControls[] = {
    {tState_FilmRoom::kPlayButton, "cPlayFile"},
    {tState_FilmRoom::kSaveButton, "cSaveFile"},
    {tState_FilmRoom::kDeleteButton, "cDeleteFile"},
    {tState_FilmRoom::kFilmList, "FilmRoomTypeBox"},
    {tState_FilmRoom::kFileNameEdit, "cFileName"},
    {tState_FilmRoom::kHiddenFocus, "cHiddenFocus"},
    {kControlTableEnd, nullptr},
};

constexpr const char* kFileNameValue = "FileName";
constexpr const char* kFileInfoValue = "FileInfo";
const char kFilmRoomMarker[] = "FilmRoom";

// Up to the field's first zero byte, or the whole field.
std::string FieldText(const uint8_t* field, size_t size)
{
    // A name that fills its field has no zero byte; building the string from a bare pointer would
    // then read on into the next field.
    const auto* end = std::find(field, field + size, uint8_t{0});
    return std::string(reinterpret_cast<const char*>(field), static_cast<size_t>(end - field));
}

std::string Text(const tString& text)
{
    // A std::string must not be built from a null pointer, so null becomes an empty text.
    const char* chars = text.mGetChars();
    return chars != nullptr ? chars : "";
}

// A table text by index; an index the table lacks gives none.
std::string TableText(const char* table, int32_t index)
{
    return ScreenUI().mLookupUIString(table, index, nullptr, {});
}

// Every line ends in a newline, so that SelectFilm can join five of them into one text.
std::string DetailLine(int32_t variant, const char* parameter, const std::string& value)
{
    return ScreenUI().mLookupUIString("FilmDetail", variant, parameter, value) + "\n";
}

// Stands after the command table and the marker that its constructor passes to the base class;
// within one source file, objects are initialised in order of definition.
tState_FilmRoom gFilmRoom;

}  // namespace

// Checks the length only. The version is stored but not judged, which is left to the caller, and
// on false the summary is untouched.
bool ReadFilmSummary(const uint8_t* bytes, size_t size, tFilmSummary& summary)
{
    if (bytes == nullptr || size < nFilmFile::kHeaderSize)
        return false;
    summary.fVersion = nPlatform::GetLittleEndian<uint32_t>(bytes);
    summary.fTitle = FieldText(bytes + nFilmFile::kMissionOffset, nFilmFile::kMissionField);
    summary.fMap = FieldText(bytes + nFilmFile::kMapOffset, nFilmFile::kMapField);
    summary.fMissionType = nPlatform::GetLittleEndian<int32_t>(bytes + nFilmFile::kTypeOffset);
    summary.fRace = nPlatform::GetLittleEndian<int32_t>(bytes + nFilmFile::kRaceOffset);
    return true;
}

namespace {

// Header and size come from the same open file, which is closed before either result is judged. A
// short read fails: a file of 100 bytes gives 100 instead of 124. A null size means the caller
// does not want it; on false, size may already have been written.
bool ReadFilm(const std::string& path, tFilmSummary& summary, uint64_t* size)
{
    const int fd = nPlatform::OpenFile(path, nPlatform::tOpen::kRead);
    if (fd < 0)
        return false;
    std::array<uint8_t, nFilmFile::kHeaderSize> header{};
    const int64_t read = nPlatform::ReadAt(fd, header.data(), nFilmFile::kHeaderSize, 0);
    const bool sized = size == nullptr || nPlatform::FileSize(fd, *size);
    nPlatform::CloseFile(fd);
    return sized && read == static_cast<int64_t>(header.size()) &&
           ReadFilmSummary(header.data(), header.size(), summary);
}

}  // namespace

bool ReadFilmFile(const std::string& path, tFilmSummary& summary)
{
    return ReadFilm(path, summary, nullptr);
}

bool ReadFilmFile(const std::string& path, tFilmSummary& summary, uint64_t& size)
{
    return ReadFilm(path, summary, &size);
}

// Keeps a typed name inside the film folder. "Patrol 1" passes; ".rec", "a..b", "../a" and "c:a"
// are refused. The length limit counts a typed extension too.
bool IsPlainFilmName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxFilmName || name.front() == '.' || name.find("..") != std::string::npos)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would fall below 0x20; the
        // cast keeps accented and UTF-8 names acceptable.
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F;
    });
}

bool IsFilmFileName(const std::string& fileName)
{
    const size_t extension = std::char_traits<char>::length(kFilmExtension);
    // The length test comes first, so the subtraction cannot wrap around. "A.REC" has 5 characters
    // against 4 and counts; ".rec" alone does not.
    return fileName.size() > extension &&
           nPlatform::EqualNoCase(std::string_view(fileName).substr(fileName.size() - extension), kFilmExtension);
}

// Takes off one extension at most: "a.rec.rec" becomes "a.rec", and a name without the extension
// comes back whole.
std::string FilmStem(const std::string& fileName)
{
    return IsFilmFileName(fileName)
               ? fileName.substr(0, fileName.size() - std::char_traits<char>::length(kFilmExtension))
               : fileName;
}

tState_FilmRoom::tState_FilmRoom() : tFrontEndScreen(kFilmRoomCommands, kFilmRoomMarker) {}

tState_FilmRoom& tState_FilmRoom::Instance()
{
    return gFilmRoom;
}

const char* tState_FilmRoom::GetName() const
{
    return kScene;
}

std::string tState_FilmRoom::mGetFileName() const
{
    return Text(fFileName.mGetText());
}

// The value object exists only between Enter and Exit; outside that span the details are empty.
std::string tState_FilmRoom::mGetDetails() const
{
    return fFileInfo ? Text(fFileInfo->mGetText()) : std::string();
}

std::string tState_FilmRoom::mPathOf(const std::string& fileName) const
{
    return nPlatform::ResolveFileName(fileName, fFolder);
}

bool tState_FilmRoom::Enter()
{
    mBindCommands();
    fFileInfo = std::make_unique<tValueI<tString>>();
    ScreenControls().mBindValue(fFileInfo.get(), kFileInfoValue);
    // Cleared before binding, so that a name from an earlier visit neither shows nor counts as
    // typed.
    fFileName.mSetQuietly(tString());
    ScreenControls().mBindValue(&fFileName, kFileNameValue);
    fDialogMode = kNoDialog;
    fEnterPending = false;
    FrontEndGame().mSetGameType(0);
    fSceneName = kScene;
    ScreenUI().mShowSceneAt(fSceneName, true, kFilmRoomControls, kSceneWidth, kSceneHeight);
    tFrontEndAftermath& aftermath = FrontEndAftermath();
    aftermath.mStopFilmPlayback();
    // Needed before mFillList and SelectFilm, which both build their paths from fFolder.
    fFolder = aftermath.mFilmFolder();
    mFillList();
    // Also right for an empty list: it then blanks the texts and disables the film buttons.
    SelectFilm(0);
    ScreenUI().mSetTemplateControlValue(kScene, kAutoFilmRadio, aftermath.mGetAutoFilm() ? kAutoFilmOn : kAutoFilmOff);
    mFocusHidden();
    fConfirmingExit = false;
    FrontEndGame().mLoadMissionList();
    return true;
}

void tState_FilmRoom::mFillList()
{
    ScreenControls().mClearList(kFilmList);
    std::vector<nPlatform::tEntry> entries;
    // A folder that cannot be listed leaves the list empty, which the screen treats like a folder
    // without films.
    if (!nPlatform::ListFolder(fFolder, entries))
        return;
    for (const nPlatform::tEntry& entry : entries) {
        if (entry.fIsFolder || !IsFilmFileName(entry.fName))
            continue;
        tFilmSummary summary;
        // The extension is not enough: the header must be complete and of the expected version.
        // The rest of the summary is dropped here and read again when the film is selected.
        if (ReadFilmFile(fFolder + "/" + entry.fName, summary) && summary.fVersion == nFilmFile::kVersion)
            AddFilmRow(entry.fName);
    }
    SortFilms();
}

std::vector<std::string> tState_FilmRoom::mRows()
{
    std::vector<std::string> rows;
    const int32_t count = ScreenControls().mGetListCount(kFilmList);
    // A negative count cast to size_t would ask for an enormous reservation.
    rows.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t row = 0; row < count; ++row)
        rows.push_back(ScreenControls().mGetListRowText(kFilmList, row));
    return rows;
}

// Rebuilds the rows in order, so row numbers can shift and callers must look up and select their
// film afterwards. Names differing only in case keep their relative order, as the sort is stable.
void tState_FilmRoom::SortFilms()
{
    std::vector<std::string> names = mRows();
    // AddFilmRow strips one extension, so it is put back first. It takes part in the comparison
    // too: "patrol 2" sorts before "patrol", because the space in "patrol 2.rec" is lower than the
    // dot in "patrol.rec".
    for (std::string& name : names)
        name += kFilmExtension;
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // Compared as unsigned, so bytes above 0x7F come after the ASCII letters whatever the
            // sign of char.
            return static_cast<unsigned char>(nPlatform::LowerAscii(x)) <
                   static_cast<unsigned char>(nPlatform::LowerAscii(y));
        });
    });
    ScreenControls().mClearList(kFilmList);
    for (const std::string& name : names)
        AddFilmRow(name);
}

void tState_FilmRoom::AddFilmRow(const std::string& fileName)
{
    ScreenControls().mAddListRow(kFilmList, FilmStem(fileName));
}

std::string tState_FilmRoom::SelectedFileName()
{
    return ScreenControls().mGetListRowText(kFilmList, fSelected) + kFilmExtension;
}

// Makes a row current and brings the name, details and buttons in line with it. The index may lie
// outside the list: 5 with three rows selects row 2. With no rows, fSelected keeps its value and
// the texts are blanked.
void tState_FilmRoom::SelectFilm(int32_t index)
{
    std::string name;
    std::string details;
    bool enable = false;
    const int32_t count = ScreenControls().mGetListCount(kFilmList);
    if (count > 0) {
        index = std::clamp(index, 0, count - 1);
        ScreenControls().mSelectListRow(kFilmList, index);
        // Must precede the SelectedFileName call below, which reads fSelected.
        fSelected = index;
        name = ScreenControls().mGetListRowText(kFilmList, index);
        tFilmSummary summary;
        uint64_t size = 0;
        // A film that cannot be read now is still selected, with empty details and its buttons
        // enabled.
        if (ReadFilmFile(mPathOf(SelectedFileName()), summary, size)) {
            details = DetailLine(0, "title", summary.fTitle) + DetailLine(1, "missionmap", summary.fMap) +
                      DetailLine(2, "missiontype", TableText("MissionType", summary.fMissionType)) +
                      DetailLine(3, "racetype", TableText("RaceName", summary.fRace)) +
                      DetailLine(4, "filesize", std::to_string(size));
        }
        ScreenControls().mPostListSelections(kFilmList);
        enable = true;
    }
    // Set quietly, because a name filled in by selection must not pass for one the player typed; a
    // waiting Return would otherwise save it.
    fFileName.mSetQuietly(tString(name.c_str()));
    if (fFileInfo)
        fFileInfo->Set(tString(details.c_str()));
    for (int32_t button : {kPlayButton, kSaveButton, kDeleteButton})
        ScreenControls().mSetControlDisabled(button, !enable);
}

// Copies the selected film under the name in the field. False means just one thing, that the
// player must be asked first; true also covers an empty list, a refused name and a failed copy.
bool tState_FilmRoom::SaveFilm(bool ask)
{
    std::vector<std::string> rows = mRows();
    if (rows.empty())
        return true;
    const std::string typed = mGetFileName();
    if (typed.empty())
        return true;
    // Only a plain name in the film folder is written.
    const std::string stem = FilmStem(typed);
    if (!IsPlainFilmName(typed) || !IsPlainFilmName(stem))
        return true;
    const std::string target = stem + kFilmExtension;
    int32_t existing = -1;
    for (int32_t row = static_cast<int32_t>(rows.size()) - 1; row >= 0 && existing < 0; --row)
        if (rows[static_cast<size_t>(row)] == stem)
            existing = row;
    const int32_t previous = fSelected;
    // Nothing has been copied yet. The highlight goes back to the selected film, which stays the
    // source when the save is repeated after the answer.
    if (ask && existing >= 0 && existing != previous) {
        ScreenControls().mSelectListRow(kFilmList, previous);
        return false;
    }
    // Source and target are the same film, so there is nothing to copy.
    if (target == SelectedFileName())
        return true;
    // A listed film is replaced under its own spelling; a new one takes the name typed.
    if (!mCopySelectedTo(existing >= 0 ? mPathOf(target) : fFolder + "/" + target)) {
        ScreenControls().mSelectListRow(kFilmList, previous);
        return true;
    }
    // Replacing a listed film leaves the rows as they are; a new name adds one and needs sorting.
    if (existing < 0) {
        AddFilmRow(target);
        SortFilms();
    }
    // Sorting may have moved the film, so its row is searched by name. Selecting it also refreshes
    // the details, which have changed when a film was replaced.
    rows = mRows();
    const auto found = std::find(rows.begin(), rows.end(), stem);
    SelectFilm(found != rows.end() ? static_cast<int32_t>(found - rows.begin()) : previous);
    return true;
}

bool tState_FilmRoom::mCopySelectedTo(const std::string& path)
{
    const std::string source = mPathOf(SelectedFileName());
    // A link in the folder would carry the copy elsewhere.
    if (nPlatform::IsLink(path) || nPlatform::IsFolder(path))
        return false;
    // Opened before the replacement starts, so an unreadable source fails with the target
    // untouched.
    const int in = nPlatform::OpenFile(source, nPlatform::tOpen::kRead);
    if (in < 0)
        return false;
    // The callback fills the temporary file, and its result says whether the copy is complete
    // enough to take the target's name.
    const nPlatform::tReplaceResult result = nPlatform::ReplaceFile(path, [in](const std::string& temporary) {
        const int out = nPlatform::OpenFile(temporary, nPlatform::tOpen::kUpdate);
        if (out < 0)
            return false;
        std::array<uint8_t, kCopyBlock> block{};
        bool copied = true;
        // Ends at a read of zero bytes. A film of 2500 bytes is copied in blocks of 1024, 1024 and
        // 452.
        for (int64_t offset = 0;;) {
            const int64_t read = nPlatform::ReadAt(in, block.data(), kCopyBlock, offset);
            if (read == 0)
                break;
            // A short write counts as a failure, just like a read error, so a full disk cannot
            // pass for a complete copy.
            if (read < 0 || nPlatform::WriteAt(out, block.data(), static_cast<uint32_t>(read), offset) != read) {
                copied = false;
                break;
            }
            offset += read;
        }
        nPlatform::CloseFile(out);
        return copied;
    });
    nPlatform::CloseFile(in);
    return result.Replaced();
}

void tState_FilmRoom::mDeleteSelected()
{
    std::vector<std::string> rows = mRows();
    if (rows.empty())
        return;
    const int32_t index = std::clamp(fSelected, 0, static_cast<int32_t>(rows.size()) - 1);
    const std::string path = mPathOf(rows[static_cast<size_t>(index)] + kFilmExtension);
    // A film that cannot be removed stays listed.
    if (!nPlatform::RemoveName(path) && nPlatform::NameExists(path))
        return;
    rows.erase(rows.begin() + index);
    ScreenControls().mClearList(kFilmList);
    for (const std::string& row : rows)
        ScreenControls().mAddListRow(kFilmList, row);
    // The same index now means the following film: deleting B from A, B, C selects C. After
    // deleting the last row the index is clamped to the new last one, and an emptied list blanks
    // the texts.
    SelectFilm(index);
}

bool tState_FilmRoom::mPlaySelected()
{
    if (ScreenControls().mGetListCount(kFilmList) <= 0)
        return false;
    tFrontEndAftermath& aftermath = FrontEndAftermath();
    aftermath.mMakeMissionCurrent(kPlaybackMission);
    // The film's map message pushes the battle screen and drops the state stacked under
    // it: with the battle screen pushed here first, what it drops is that push, and the
    // film room stays stacked for the film's end to return to.
    return aftermath.mStartFilmPlayback(mPathOf(SelectedFileName())) && PushStateByName("tactical");
}

void tState_FilmRoom::mFocusHidden()
{
    ScreenControls().mFocusControl(kHiddenFocus);
    // From here on only new typing counts. The text itself stays in the field.
    fFileName.fTyped = false;
}

void tState_FilmRoom::mCloseDialog(const char* scene)
{
    fDialogMode = kNoDialog;
    ScreenUI().mUnloadScene(scene);
}

void tState_FilmRoom::mSave()
{
    fEnterPending = false;
    // Resets the typed mark but not the name, so SaveFilm still reads what was entered.
    mFocusHidden();
    if (!SaveFilm(true)) {
        ScreenUI().mShowSceneAt(kOverwriteScene, false, nullptr, kSceneWidth, kSceneHeight);
        fDialogMode = kOverwriteDialog;
    }
}

void tState_FilmRoom::Update()
{
    // Looked at before this frame's events: the UI step of the previous frame has delivered its
    // characters by now. If something was typed, the save goes ahead; otherwise that Return is
    // dropped.
    if (fEnterPending) {
        fEnterPending = false;
        if (fDialogMode == kNoDialog && !fConfirmingExit && fFileName.fTyped)
            mSave();
    }
    tGameEvent event;
    while (NextEvent(event)) {
        if (mHandleConfirmation(event, kConfirmQuit, kCancelQuit))
            continue;
        // While a question is up, other commands are taken from the queue and discarded, going
        // back included.
        if (fDialogMode != kNoDialog) {
            switch (event.fType) {
            case kConfirmDelete:
                mDeleteSelected();
                mCloseDialog(kDeleteScene);
                break;
            case kCancelDelete:
                mCloseDialog(kDeleteScene);
                break;
            case kConfirmOverwrite:
                // Runs the whole save again with the question switched off, so the target is
                // replaced this time.
                SaveFilm(false);
                mCloseDialog(kOverwriteScene);
                break;
            case kCancelOverwrite:
                mCloseDialog(kOverwriteScene);
                break;
            default:
                break;
            }
            continue;
        }
        switch (event.fType) {
        case kGoBack:
            ReturnToPreviousScreen();
            // Returns at once, since the screen has been left and later events are not for it to
            // handle.
            return;
        case kCmdExitGame:
            mShowExitConfirmation();
            break;
        case kListSelection:
            // Choosing another row selects it; choosing the row that is already selected plays the
            // film.
            if (ScreenControls().mGetListSelection(kFilmList) != fSelected)
                SelectFilm(ScreenControls().mGetListSelection(kFilmList));
            else if (mPlaySelected())
                return;
            break;
        case kPlayFile:
            if (mPlaySelected())
                return;
            break;
        case kSaveFile:
            // Just the Return key waits, and only if nothing has been typed while the hidden
            // control has the focus. A save from the button goes straight to mSave.
            if (event.fData[0] == kFromEnterKey && !fFileName.fTyped && ScreenControls().mHasFocus(kHiddenFocus)) {
                // Characters typed just before Return reach the name field in this
                // frame's UI step, after this: Return is looked at again next frame.
                fEnterPending = true;
                break;
            }
            mSave();
            break;
        case kDeleteFile:
            ScreenUI().mShowSceneAt(kDeleteScene, false, nullptr, kSceneWidth, kSceneHeight);
            fDialogMode = kDeleteDialog;
            break;
        case kAutoFilm:
            // Any value other than the "off" choice turns filming on.
            FrontEndAftermath().mSetAutoFilm(ScreenUI().mGetTemplateControlValue(kScene, kAutoFilmRadio) !=
                                             kAutoFilmOff);
            break;
        case kOptions:
            PushIfCurrent("HotKeys");
            break;
        case kVesselLibrary:
            PushIfCurrent("VesselLibrary");
            break;
        case kCredits:
            PushIfCurrent("Credits");
            return;
        default:
            break;
        }
    }
}

bool tState_FilmRoom::Exit()
{
    mReleaseCommands();
    // Unbound while the object still exists, because the binding was made with a bare pointer to
    // it.
    ScreenControls().mUnbindValue(kFileInfoValue);
    fFileInfo.reset();
    ScreenControls().mUnbindValue(kFileNameValue);
    // The screen can be left with a question still open; its scene is removed here, before
    // fDialogMode forgets which one it was.
    if (fDialogMode == kOverwriteDialog)
        ScreenUI().mUnloadScene(kOverwriteScene);
    if (fDialogMode == kDeleteDialog)
        ScreenUI().mUnloadScene(kDeleteScene);
    fDialogMode = kNoDialog;
    ScreenUI().mUnloadScene(kScene);
    return true;
}

// Rewrites Enter and Escape in place into the command that fits the open question, or into save
// and go back when there is none. Other keys pass unchanged.
void tState_FilmRoom::FilterKeyDown(tGameEvent& event)
{
    if (event.fKey == kKeyEnter) {
        if (fDialogMode == kDeleteDialog)
            event.fType = kConfirmDelete;
        else if (fDialogMode == kOverwriteDialog)
            event.fType = kConfirmOverwrite;
        else {
            // Whether the hidden focus holds the keys is decided when the event is
            // handled: the name field takes the characters typed before it later.
            event.fType = kSaveFile;
            // Lets Update tell this save from one sent by the button.
            event.fData[0] = kFromEnterKey;
        }
    } else if (event.fKey == kKeyEscape) {
        if (fDialogMode == kDeleteDialog)
            event.fType = kCancelDelete;
        else if (fDialogMode == kOverwriteDialog)
            event.fType = kCancelOverwrite;
        else
            event.fType = kGoBack;
    }
}

}  // namespace tState_Namespace_FilmRoom
