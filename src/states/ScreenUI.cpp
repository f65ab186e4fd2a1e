/*
 * Serves the screens' UI requests, mostly by turning C strings into tString and forwarding to the
 * UI helpers. Two jobs are done here in full: expanding a string-table variant with its tags,
 * where a failure becomes empty text, and drawing centred text through a drawing context of its
 * own. Screens reach the implementation through ScreenUI(), which reads one shared slot. The
 * tScreenUI methods at the end are defaults for implementations that leave them out.
 */
#include "states/ScreenUI.h"

#include "Vantor/Base/StrMgr/FormatStr.h"
#include "Vantor/Base/StrMgr/StrManagerPart.h"
#include "Vantor/Base/String/Cp1252.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Stage/UIStrings.h"
#include "Vantor/UI/Text/GLDC.h"
#include "ui/UIBindings.h"
#include "ui/UIControlHelpers.h"
#include "ui/UISceneHelpers.h"
#include "ui/VQXAppConnector.h"

#include <map>
#include <memory>

namespace {

class tGlueScreenUI : public tScreenUI {
public:
    bool mShowSceneAt(const char* scene, bool flag, const tControlTableEntry* table, int32_t width,
                      int32_t height) override
    {
        return UIShowSceneAt(scene, flag, table, width, height);
    }
    bool mHideScene(const char* scene) override { return UIHideScene(scene); }
    void mUnloadScene(const char* scene) override { UIUnloadScene(scene); }
    // A hidden sub-scene stays loaded but no longer takes part.
    void mHideLoadedScene(const char* scene) override { UIDeactivateScene(scene); }
    void mShowLoadedScene(const char* scene) override
    {
        // Reverses the deactivation done by mHideLoadedScene and then raises the scene as well.
        UIActivateScene(scene);
        UIRaiseScene(scene);
    }
    void mBindCommandToControl(int32_t code, const char* control, int32_t enterCode) override
    {
        UIAddNamedEventAction(code, control, enterCode);
    }
    void mReleaseControlByName(const char* control) override { UIDeleteNamedEventAction(control); }
    // A scene is a group record of the cast; a record of a kind that could not be read
    // stays null.
    bool mSceneInCast(const char* scene) override
    {
        if (scene == nullptr)
            return false;
        // The name leads to an id and the id to a record. Id 0 means that the name is not
        // registered and is not looked up; a null record or one of another kind counts as no
        // scene.
        const uint32_t id = FindRegisteredObject(tString(scene));
        const tAsset* asset = id != 0 ? gCastMgr.mGetCast(id) : nullptr;
        return asset != nullptr && asset->mIsGroupKind();
    }
    bool mGetObjectRect(const char* name, tRect16& rect) override { return UIGetSceneObjectRect(tString(name), rect); }
    void mShowSceneControl(const char* scene, const char* control, bool shown) override
    {
        if (shown)
            ActivateTemplateControl(tString(scene), tString(control));
        else
            DeactivateTemplateControl(tString(scene), tString(control));
    }
    void mEnableSceneControl(const char* scene, const char* control, bool enabled) override
    {
        SetTemplateControlDisabled(tString(scene), tString(control), !enabled);
    }
    int32_t mGetTemplateControlValue(const char* scene, const char* control) override
    {
        return GetTemplateRadioValue(scene, control);
    }
    void mSetTemplateControlValue(const char* scene, const char* control, int32_t value) override
    {
        SetTemplateControlValue(scene, control, value);
    }
    void mSendControlText(int32_t id, const std::string& text) override { SetControlText(id, tString(text.c_str())); }
    // The glue object is static, so fTexts outlives the single screens. The control's name is the
    // key by which mUnbindTextFromControl finds the text again.
    void mBindTextToControl(const char* control) override { fTexts.mAddText(control); }
    void mUnbindTextFromControl(const char* control) override { fTexts.mFindText(control).mUnbind(); }
    std::string mLookupUIString(const char* key) override
    {
        const tString text = UIString(key);
        // A tString may have no character pointer, and a std::string must not be built from null.
        const char* chars = text.mGetChars();
        return chars ? chars : "";
    }
    // Makes a list of one tag, or of none for a null parameter, and leaves the work to
    // mFormatUIString. The base class forwards the other way round, so without the override of
    // mFormatUIString below the two would call each other endlessly.
    std::string mLookupUIString(const char* key, int32_t variant, const char* parameter,
                                const std::string& value) override
    {
        std::vector<tTag> tags;
        if (parameter != nullptr)
            tags.emplace_back(parameter, value);
        return mFormatUIString(key, variant, tags);
    }
    std::string mFormatUIString(const char* key, int32_t variant, const std::vector<tTag>& tags) override
    {
        // These checks come before the manager is touched, as Instance() is used below without a
        // null check.
        if (key == nullptr || variant < 0 || !tStrManagerPart::IsAvailable())
            return {};
        // A strict table throws for a variant it lacks; a template may throw too.
        try {
            if (!tStrManagerPart::Instance()->mIsVariant(key, variant))
                return {};
            // A new formatter for each call, so no tag is left over from an earlier text. The
            // callers' strings are Windows-1252, so tag values are converted on the way in and the
            // finished text on the way out.
            tFormatStr format;
            for (const tTag& tag : tags)
                format.mAddCharTag(tag.first.c_str(), StringFromCp1252(tag.second));
            tString text;
            format.mFormat(text, tStrManagerPart::Instance()->mGetVariant(key, variant));
            return StringToCp1252(text);
        } catch (...) {
            return {};
        }
    }
    void mDrawCentredText(tGLSurface* surface, const std::string& text, int32_t size, int32_t flags) override
    {
        if (surface == nullptr)
            return;
        tGLDC dc;
        dc.mSetSurface(surface);
        dc.mGetFont()->mSetSize(size);
        // Receives the former colours, which are not read again: the context lives for this call
        // alone, so there is nothing to restore.
        tGLColor previous;
        const tGLColor fore = tGLColor::FromARGB(0xFFFFFFFF);
        const tGLColor back = tGLColor::FromARGB(0xFFFF0000);
        dc.mSetForeColor(&previous, &fore);
        dc.mSetBackColor(&previous, &back);
        dc.mSetOpaque(false);
        dc.mSetTextFlags(flags);
        // The anchor is the middle of the surface, (100, 30) for one of 200 by 60. How the text
        // lies around that point depends on the caller's flags.
        dc.mDrawText(dc.mGetWidth() / 2, dc.mGetHeight() / 2, text.c_str(), static_cast<int32_t>(text.size()), false);
        // The surface belongs to the caller, so it is detached before the context goes out of
        // scope.
        dc.mSetSurface(nullptr);
    }

private:
    tUIBindingSet fTexts;
};

tScreenUI& Glue()
{
    static tGlueScreenUI glue;
    return glue;
}

// Gives the slot by reference for SetScreenUI to assign. It starts at the glue and does not become
// null, so ScreenUI() needs no check.
tScreenUI*& Current()
{
    static tScreenUI* current = &Glue();
    return current;
}

}  // namespace

bool tScreenUI::mSceneInCast(const char*)
{
    return true;
}

// The rectangle is left as it was, so a caller may use it only after a true result.
bool tScreenUI::mGetObjectRect(const char*, tRect16&)
{
    return false;
}

void tScreenUI::mShowSceneControl(const char*, const char*, bool) {}

void tScreenUI::mEnableSceneControl(const char*, const char*, bool) {}

// Tags after the first are dropped: with title and filesize given, only title reaches the lookup.
std::string tScreenUI::mFormatUIString(const char* key, int32_t variant, const std::vector<tTag>& tags)
{
    return tags.empty() ? mLookupUIString(key, variant, nullptr, {})
                        : mLookupUIString(key, variant, tags.front().first.c_str(), tags.front().second);
}

tScreenUI& ScreenUI()
{
    return *Current();
}

// Ownership stays with the caller, who must keep the object alive while it is installed.
void SetScreenUI(tScreenUI* ui)
{
    Current() = ui ? ui : &Glue();
}
