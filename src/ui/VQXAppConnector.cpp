/*
 * Links scene objects, named values and actions to the game through one static connector. Scene
 * walks strip the mark from each object's cast name and match it against a control table to fill
 * the id map, and later lookups read that map. Named objects live in a second map, while a
 * separate list records which of them are actions the connector must delete. A flag set by the
 * constructor and cleared by the destructor guards the lookups and registrations, so a late call
 * finds nothing instead of touching destroyed maps.
 */
#include "ui/VQXAppConnector.h"

#include "Vantor/Base/String/Cp1252.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Core/ObjBase.h"
#include "Vantor/UI/Group/VisGroup.h"
#include "Vantor/UI/Scene/ObjectCreators.h"
#include "Vantor/UI/Values/ConnectManager.h"
#include "platform/TextCase.h"
#include "ui/EventAction.h"
#include "ui/UICommands.h"
#include "ui/WidgetFactory.h"
#include "values/MinMaxFloat.h"
#include "values/MinMaxInt.h"
#include "values/StringValue.h"

#include <algorithm>
#include <string>

namespace {

// A plain bool with a constant initializer reads false before gConnector is constructed and can
// still be read after it is destroyed, so AppConnector() can be called at either time.
bool gAlive = false;

std::string Narrow(const tString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.mLength()));
    for (int32_t i = 0; i < text.mLength(); ++i)
        out += static_cast<char>(NarrowCp1252(text[i]));
    return out;
}

// The cast member's name without a race mark ("V#OKButton" -> "OKButton").
std::string ControlName(const tObjBase* object)
{
    // At most one mark is removed: "#cAlertStatus" becomes "cAlertStatus", and a name without '#'
    // in its first two places is returned unchanged.
    std::string name = Narrow(GetAssetName(static_cast<uint32_t>(object->mGetAssetId())));
    if (name.size() >= 2 && name[1] == '#')
        name.erase(0, 2);
    else if (!name.empty() && name[0] == '#')
        name.erase(0, 1);
    return name;
}

// Visits the scene's objects and, recursively, those of every group inside it.
template <class tVisit>
void WalkScene(tObjBase* scene, const tVisit& visit)
{
    // Parents come before their contents, and the scene itself is not visited. The next sibling is
    // read after the visit, so a visitor must not delete or unlink the object it is given. The
    // scene must not be null; callers check that.
    for (tObjBase* child = scene->mGetFirstChild(); child != nullptr; child = child->mGetNext()) {
        visit(child);
        if (dynamic_cast<tVisGroup*>(child) != nullptr)
            WalkScene(child, visit);
    }
}

tVQXAppConnector gConnector;

}  // namespace

tObjBase* FindSceneObjectByName(tObjBase* root, const char* name)
{
    tObjBase* found = nullptr;
    if (root == nullptr || name == nullptr)
        return nullptr;
    WalkScene(root, [&found, name](tObjBase* object) {
        // The walk cannot be stopped early, so the null test is what keeps the first match from
        // being replaced by a later one.
        if (found == nullptr && nPlatform::EqualNoCase(ControlName(object), name))
            found = object;
    });
    return found;
}

tObjBase* FindChildByName(const tObjBase* parent, const char* name)
{
    if (parent == nullptr || name == nullptr)
        return nullptr;
    for (tObjBase* child = parent->mGetFirstChild(); child != nullptr; child = child->mGetNext())
        if (ControlName(child) == name)
            return child;
    return nullptr;
}

tVQXAppConnector* AppConnector()
{
    return gAlive ? &gConnector : nullptr;
}

tVQXAppConnector::tVQXAppConnector()
{
    // Set before the registrations, so code they reach already gets this connector from
    // AppConnector().
    gAlive = true;
    RegisterConnector(this, kName);
    RegisterWidgetClasses();
}

tVQXAppConnector::~tVQXAppConnector()
{
    // Cleared first: anything that the deletions below reach gets null from AppConnector().
    // ClearNamedObjects does not test the flag and therefore still does its work here.
    gAlive = false;
    ClearNamedObjects();
    ClearCreators();
    fControls.clear();
}

void tVQXAppConnector::ClearNamedObjects()
{
    // Another object under a name is its caller's, who may still delete it (or hold it
    // as a static that is already gone at exit): only the connector's own go here.
    fNamed.clear();
    std::vector<tEventAction*> actions;
    // Both containers are empty before the first delete, so code run by an action's destructor
    // cannot find a dying action through the connector.
    actions.swap(fActions);
    for (tEventAction* action : actions)
        delete action;
}

int32_t tVQXAppConnector::OnCommand(int32_t, int32_t code)
{
    PostUICommand(static_cast<uint32_t>(code));
    return 0;
}

void tVQXAppConnector::mConnect(tNotifiee* notifiee, const tString& valueName)
{
    // An unknown name is ignored and not remembered: an object registered under it later does not
    // pick up this notifiee.
    if (tNotifier* object = FindNamedObject(valueName); object != nullptr && notifiee != nullptr)
        object->mAttach(notifiee);
}

// Fills the control map from one walk over the scene. An id already present is overwritten, so the
// scene registered last holds a shared id. The map keeps bare pointers, so the entries must be
// removed before the objects are deleted.
void tVQXAppConnector::RegisterSceneControls(tObjBase* scene, const tControlTableEntry* table)
{
    if (!gAlive || scene == nullptr || table == nullptr)
        return;
    WalkScene(scene, [this, table](tObjBase* object) {
        const std::string name = ControlName(object);
        for (const tControlTableEntry* entry = table; entry->fName != nullptr; ++entry)
            if (nPlatform::EqualNoCase(name, entry->fName)) {
                // A matching row of id 0 holds the name back from later rows.
                if (entry->fId != 0)
                    fControls[Key(entry->fId)] = object;
                // Leaves only this object's visit; the walk goes on with the next object.
                return;
            }
    });
}

void tVQXAppConnector::RegisterCurrentStateControls(tObjBase* scene)
{
    RegisterSceneControls(scene, fStateTable);
}

void tVQXAppConnector::UnregisterSceneControls(tObjBase* scene)
{
    if (!gAlive || scene == nullptr)
        return;
    WalkScene(scene, [this](tObjBase* object) {
        // The search is by object and not by id, so an id that another scene has since taken over
        // keeps that scene's control. The objects must still be in the scene, since the walk is
        // what finds them.
        const auto at = std::find_if(fControls.begin(), fControls.end(),
                                     [object](const auto& entry) { return entry.second == object; });
        if (at != fControls.end())
            fControls.erase(at);
    });
}

tObjBase* tVQXAppConnector::FindControl(int32_t id) const
{
    if (!gAlive)
        return nullptr;
    const auto at = fControls.find(Key(id));
    return at == fControls.end() ? nullptr : at->second;
}

void tVQXAppConnector::SetNamedObject(tNotifier* object, const tString& name)
{
    // A second object under the same name replaces the first without deleting it. A replaced
    // action stays in fActions and is deleted when the name map is cleared.
    if (gAlive && object != nullptr && name.mLength() > 0)
        fNamed[name] = object;
}

tNotifier* tVQXAppConnector::TakeNamedObject(const tString& name)
{
    if (!gAlive)
        return nullptr;
    const auto at = fNamed.find(name);
    if (at == fNamed.end())
        return nullptr;
    tNotifier* object = at->second;
    fNamed.erase(at);
    // A taken action is the taker's: the connector no longer deletes it.
    std::erase_if(fActions, [object](const tEventAction* action) { return action == object; });
    return object;
}

tNotifier* tVQXAppConnector::FindNamedObject(const tString& name) const
{
    if (!gAlive)
        return nullptr;
    const auto at = fNamed.find(name);
    return at == fNamed.end() ? nullptr : at->second;
}

tEventAction* tVQXAppConnector::AddEventAction(int32_t firstCode, const tString& name, int32_t secondCode)
{
    if (!gAlive)
        return nullptr;
    auto* action = new tEventAction(OnCommand);
    action->mSetCodes(firstCode, secondCode);
    // The list owns the action whether or not it gets a name; with an empty name, SetNamedObject
    // adds no entry and the returned pointer is the way to reach it.
    fActions.push_back(action);
    SetNamedObject(action, name);
    return action;
}

void tVQXAppConnector::AddNamedEventAction(int32_t id, const tString& name, int32_t argument)
{
    if (name.mLength() > 0)
        AddEventAction(id, name, argument);
}

void tVQXAppConnector::DeleteNamedEventAction(const tString& name)
{
    // Only the connector's own actions are deleted; another object under the name stays.
    const auto at = std::find(fActions.begin(), fActions.end(), FindNamedObject(name));
    // A missing name ends here too: the lookup gives null, and fActions holds only actions made by
    // AddEventAction.
    if (at == fActions.end())
        return;
    // Copied out before TakeNamedObject, which removes the action from fActions and so invalidates
    // the iterator. Taking it first also means that neither container still points to it when it
    // is deleted.
    tEventAction* action = *at;
    TakeNamedObject(name);
    delete action;
}

tNotifier* tVQXAppConnector::FindNamedString(const tString& name) const
{
    return FindNamedObject(name);
}

bool tVQXAppConnector::SetNamedString(const tString& name, const tString& text)
{
    // The cast gives null both for a missing name and for an object of another kind, so one test
    // covers the two.
    auto* value = dynamic_cast<tValueI<tString>*>(FindNamedObject(name));
    if (value == nullptr)
        return false;
    value->Set(text);
    return true;
}

tMinMaxInt* tVQXAppConnector::FindNamedIntRange(const tString& name) const
{
    return fNamed.empty() ? nullptr : dynamic_cast<tMinMaxInt*>(FindNamedObject(name));
}

tMinMaxFloat* tVQXAppConnector::FindNamedFloatRange(const tString& name) const
{
    return fNamed.empty() ? nullptr : dynamic_cast<tMinMaxFloat*>(FindNamedObject(name));
}

bool tVQXAppConnector::SetNamedFloatValue(const tString& name, float value)
{
    tMinMaxFloat* range = FindNamedFloatRange(name);
    if (range == nullptr)
        return false;
    // True means that the range was found, not that the number was stored unchanged: 20 written to
    // a range of 1 to 11 leaves 11.
    range->mSetValue(value);
    return true;
}
