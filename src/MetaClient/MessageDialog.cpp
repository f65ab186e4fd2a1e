/*
 * Shows a title and a message in one shared scene through ClientUI and the panel manager. The
 * setters store a text and write it to its control; Show selects the tab, closes what was open,
 * shows the scene afresh, writes both texts again and registers the dialog in the topmost list.
 * Close takes it off that list and unloads the scene. While the quit confirmation is shown, the
 * setters and Show return before changing anything, so the stored texts stay as they were.
 */
#include "MetaClient/MessageDialog.h"

#include "MetaClient/ClientUI.h"
#include "MetaClient/PanelMgr.h"

#include <memory>

namespace {

using nMetaClient::ClientUI;

constexpr uint32_t kDefaultPanel = 5;

bool ExitConfirmationShown()
{
    return tPanelMgr::Instance().IsQuitConfirmationShown();
}

// The one owner of the shared dialog, behind Instance, Exists and ResetInstance; after a reset it
// is empty and the next Instance call makes a new dialog.
std::unique_ptr<tMessageDialogGlobal>& GlobalHolder()
{
    static std::unique_ptr<tMessageDialogGlobal> holder;
    return holder;
}

}  // namespace

tMessageDialog::tMessageDialog()
{
    LoadScene();
}

tMessageDialog::tMessageDialog(std::string message, std::string title)
    : fMessage(std::move(message)),
      fTitle(std::move(title))
{
    LoadScene();
    Show(kDefaultPanel, true);
}

// Takes the dialog off the list so that no later KeepOnTop call reaches a destroyed object; the
// scene itself is left as it is.
tMessageDialog::~tMessageDialog()
{
    tTopmostWindowList::Instance().Remove(this);
}

// Shows the scene and conceals it at once, so that its controls can be written before the dialog
// becomes visible.
void tMessageDialog::LoadScene()
{
    ClientUI().mShowSceneAt(kScene, true, nullptr, 640, 480);
    ClientUI().mConcealScene(kScene);
}

void tMessageDialog::WriteControl(const char* control, const std::string& text)
{
    if (!ClientUI().mHasTemplateControl(kScene, control))
        LoadScene();
    // Still missing: the text is kept and the next Show writes it again.
    if (ClientUI().mHasTemplateControl(kScene, control))
        ClientUI().mSetText(control, text);
}

void tMessageDialog::SetMessage(const std::string& text)
{
    if (ExitConfirmationShown())
        return;
    fMessage = text;
    WriteControl(kMessageControl, fMessage);
}

void tMessageDialog::SetTitle(const std::string& text)
{
    if (ExitConfirmationShown())
        return;
    fTitle = text;
    WriteControl(kTitleControl, fTitle);
}

void tMessageDialog::Show(uint32_t panel, bool restore)
{
    if (ExitConfirmationShown())
        return;
    tPanelMgr& manager = tPanelMgr::Instance();
    fRestorePanel = restore;
    // The current tab must be read before SelectTab changes it. From tab 2, Show(5, true) saves 2,
    // selects 5, and the Close call below then selects 2 again before the scene appears.
    if (restore)
        fSavedPanel = static_cast<uint32_t>(manager.GetCurrentTab());
    manager.SelectTab(static_cast<int32_t>(panel));
    Close();
    ClientUI().mShowScene(kScene, nullptr);
    ClientUI().mConcealScene(kScene);
    ClientUI().mRevealScene(kScene);
    ClientUI().mSetTemplateControlEnabled(kScene, kOkControl, true);
    // Close has unloaded the scene, so the stored texts are written into the newly shown one.
    SetMessage(fMessage);
    SetTitle(fTitle);
    // Close removed any earlier registration, so showing an open dialog again leaves it in the
    // list once.
    tTopmostWindowList::Instance().Add(this);
    ClientUI().mRevealScene(kScene);
}

// Also called by Show on a dialog that may not be open yet, so it must work without an earlier
// Show.
void tMessageDialog::Close()
{
    tTopmostWindowList& list = tTopmostWindowList::Instance();
    list.Remove(this);
    ClientUI().mConcealScene(kScene);
    list.Remove(this);
    if (fRestorePanel)
        tPanelMgr::Instance().SelectTab(static_cast<int32_t>(fSavedPanel));
    ClientUI().mUnloadScene(kScene);
}

void tMessageDialog::KeepOnTop()
{
    ClientUI().mRaiseScene(kScene);
    ClientUI().mRevealScene(kScene);
}

// The texts are stored first because Show writes the stored ones. A caller that wants a title sets
// it after this call.
void tMessageDialog::ShowMessage(const std::string& text, uint32_t panel, bool restore)
{
    if (!tPanelMgr::Instance().IsActive())
        return;
    SetTitle("");
    SetMessage(text);
    Show(panel, restore);
}

tMessageDialogGlobal& tMessageDialogGlobal::Instance()
{
    std::unique_ptr<tMessageDialogGlobal>& holder = GlobalHolder();
    if (!holder)
        holder = std::make_unique<tMessageDialogGlobal>();
    return *holder;
}

bool tMessageDialogGlobal::Exists()
{
    return GlobalHolder() != nullptr;
}

void tMessageDialogGlobal::ResetInstance()
{
    GlobalHolder().reset();
}
