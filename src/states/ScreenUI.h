#pragma once
// The UI operations of the front-end screens: scenes by name, command codes bound to
// control names, template controls, text to controls by id, text values bound to
// controls, UI strings and the centred text of the load screen. The program's
// implementation forwards to the game's UI glue; a test installs a recording one (null
// puts the glue back). Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct tControlTableEntry;
struct tRect16;
class tGLSurface;

class tScreenUI {
public:
    virtual ~tScreenUI() = default;
    // False when the scene cannot be loaded.
    virtual bool mShowSceneAt(const char* scene, bool flag, const tControlTableEntry* table, int32_t width,
                              int32_t height) = 0;
    virtual bool mHideScene(const char* scene) = 0;
    virtual void mUnloadScene(const char* scene) = 0;
    virtual void mHideLoadedScene(const char* scene) = 0;
    virtual void mShowLoadedScene(const char* scene) = 0;
    // A press of the named control posts code as a game event.
    virtual void mBindCommandToControl(int32_t code, const char* control) = 0;
    virtual void mReleaseControlByName(const char* control) = 0;
    virtual int32_t mGetTemplateControlValue(const char* scene, const char* control) = 0;
    virtual void mSetTemplateControlValue(const char* scene, const char* control, int32_t value) = 0;
    virtual void mSendControlText(int32_t id, const std::string& text) = 0;
    // An observable text of its own under the control's name.
    virtual void mBindTextToControl(const char* control) = 0;
    virtual void mUnbindTextFromControl(const char* control) = 0;
    virtual std::string mLookupUIString(const char* key) = 0;
    // Variant variant of the string table's entry key with the named parameter's text put
    // in (none: no parameter); empty for a variant the entry lacks or one that does not
    // expand.
    virtual std::string mLookupUIString(const char* key, int32_t variant, const char* parameter,
                                        const std::string& value) = 0;
    // As the lookup above with every tag (name, text) put in; by default only the first.
    using tTag = std::pair<std::string, std::string>;
    virtual std::string mFormatUIString(const char* key, int32_t variant, const std::vector<tTag>& tags);
    // Draws text centred on the surface, in white on red, transparent, with the font
    // size and text flags given.
    virtual void mDrawCentredText(tGLSurface* surface, const std::string& text, int32_t size, int32_t flags) = 0;
    // Whether the open cast holds the scene and its record was read (by default it does).
    virtual bool mSceneInCast(const char* scene);
    // The rectangle of the shown scenes' object of that name in the window; false when
    // there is none (by default there is none).
    virtual bool mGetObjectRect(const char* name, tRect16& rect);
};

tScreenUI& ScreenUI();
void SetScreenUI(tScreenUI* ui);
