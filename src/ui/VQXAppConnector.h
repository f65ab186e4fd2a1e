#pragma once
// The game's application connector, "Quorvane": one static object that registers the
// game's widget classes, turns control commands into game commands, and keeps
//   - the name map: widgets, observable values and actions under a name, reached by
//     the framework's connections (mConnect) and the typed accessors below. The map
//     owns only what the connector made (its event actions); every other object stays
//     its caller's, also at exit;
//   - the control map: a scene's controls under the ids of the screen's control table,
//     keyed on the id's low 16 bits (0x11005 and 0x1005 are one entry). Entries are not
//     owned; a screen unregisters its scene's controls when it hides the scene.
// Every operation of the static connector goes through AppConnector(), which gives
// null once the connector is destroyed, because other static objects may still call it
// while the program exits. Main thread only.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Values/Connector.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class tObjBase;
class tEventAction;
class tMinMaxFloat;
class tMinMaxInt;

// One row of a screen's control table; a null name ends the table.
struct tControlTableEntry {
    int32_t fId;
    const char* fName;
};

class tVQXAppConnector : public tConnector {
public:
    static constexpr const char* kName = "Quorvane";

    tVQXAppConnector();
    // Deletes its event actions, drops the other named objects (not deleted),
    // unregisters every widget class.
    ~tVQXAppConnector() override;

    // The event callback of controls and event actions: queues a game command whose
    // type is the code; a full ring loses it. Answers 0.
    static int32_t OnCommand(int32_t context, int32_t code);

    // Attaches the notifiee to the object of the name map, when there is one.
    void mConnect(tNotifiee* notifiee, const tString& valueName) override;

    // Controls. A cast member named with a race letter and '#' (or a bare leading '#')
    // matches without them; names match ignoring ASCII case; the first matching row
    // wins, and one of id 0 registers nothing.
    void RegisterSceneControls(tObjBase* scene, const tControlTableEntry* table);
    // Registers the scene's controls by the current state's table (none without one).
    void RegisterCurrentStateControls(tObjBase* scene);
    // The table of the state the game-state manager switches to; null: none.
    void SetCurrentStateTable(const tControlTableEntry* table) { fStateTable = table; }
    const tControlTableEntry* GetCurrentStateTable() const { return fStateTable; }
    void UnregisterSceneControls(tObjBase* scene);
    void ClearControlMap() { fControls.clear(); }
    // Null when the id is not in the map; the map is left as it is.
    tObjBase* FindControl(int32_t id) const;
    size_t mControlCount() const { return fControls.size(); }

    // Named objects.
    void SetNamedObject(tNotifier* object, const tString& name);
    // Removes the entry; the object is not deleted (a taken action is the taker's).
    tNotifier* TakeNamedObject(const tString& name);
    tNotifier* FindNamedObject(const tString& name) const;
    size_t mNamedCount() const { return fNamed.size(); }
    // Empties the name map: the event actions are deleted, every other object is only
    // let go.
    void ClearNamedObjects();

    // Event actions, owned by the connector.
    tEventAction* AddEventAction(int32_t firstCode, const tString& name, int32_t secondCode);
    void AddNamedEventAction(int32_t id, const tString& name, int32_t argument);
    void DeleteNamedEventAction(const tString& name);
    size_t mActionCount() const { return fActions.size(); }

    // Typed named values: a missing name or an object of another kind gives null or false.
    tNotifier* FindNamedString(const tString& name) const;
    bool SetNamedString(const tString& name, const tString& text);
    tMinMaxInt* FindNamedIntRange(const tString& name) const;
    tMinMaxFloat* FindNamedFloatRange(const tString& name) const;
    bool SetNamedFloatValue(const tString& name, float value);

private:
    static uint16_t Key(int32_t id) { return static_cast<uint16_t>(id & 0xFFFF); }

    std::map<uint16_t, tObjBase*> fControls;
    std::map<tString, tNotifier*> fNamed;
    std::vector<tEventAction*> fActions;
    const tControlTableEntry* fStateTable = nullptr;
};

// The first object under the root (groups searched through) whose control name, read as
// the control map reads it, equals the name ignoring ASCII case; null when none.
tObjBase* FindSceneObjectByName(tObjBase* root, const char* name);
// The first child of a scene or group (its own children only) whose control name, read as
// above, equals the name exactly; null when none, for a null parent or name.
tObjBase* FindChildByName(const tObjBase* parent, const char* name);

// The static connector, or null before its construction and after its destruction.
tVQXAppConnector* AppConnector();
