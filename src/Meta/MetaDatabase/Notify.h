#pragma once
// One subscription to campaign notifications: tell the switch object of the given name,
// under the given message id, when an event of the category happens to one object (an
// extra id) or to any (kNotifyAnyExtraID). Stream (one layout, version 0): the base
// part, category as a u32, event as a byte, extra id as a u32, the name framed as a
// streamable, the data id as a u32. Table "Notify"; the name is a blob column pair.
#include "common/Database/DatabaseObject.h"
#include "switch/UniqueName.h"

#include <cstdint>
#include <ostream>

// What a notification concerns.
enum eNotifyCategory : int32_t {
    kNotifyCharacters = 0,
    kNotifyShips = 1,
    kNotifyMapHexes = 2,
    kNotifyNews = 3,
};

inline constexpr int32_t kNotifyAnyExtraID = -1;

class tNotify : public nDatabase::tDatabaseObject {
    QV_CLASS_KEY(tNotify, ".?AVtNotify@@")

    static constexpr uint8_t kVersion = 0;
    static constexpr const char* kTableName = "Notify";
    static constexpr const char* kFieldNames =
        " ( ID, Locked, LockID, Category, NotifyEvent, ExtraID, NameToNotifySize, NameToNotify, DataID ) ";

    // Category 0, event 0, any extra id, no name, data id 0: the receiving side reads
    // every field.
    tNotify();
    tNotify(eNotifyCategory category, uint8_t event, int32_t extraID, nSwitch::tUniqueName name, uint32_t dataID);
    tNotify(const tNotify& other) = default;
    tNotify& operator=(const tNotify& other) = default;
    ~tNotify() override;

    // The five fields are equal (the record's id and lock take no part).
    bool operator==(const tNotify& other) const;
    bool operator!=(const tNotify& other) const { return !(*this == other); }

    eNotifyCategory GetCategory() const { return fCategory; }
    uint8_t GetNotifyEvent() const { return fNotifyEvent; }
    int32_t GetExtraID() const { return fExtraID; }
    const nSwitch::tUniqueName& GetNameToNotify() const { return fNameToNotify; }
    uint32_t GetDataID() const { return fDataID; }
    tNotify& SetCategory(eNotifyCategory category);
    tNotify& SetNotifyEvent(uint8_t event);
    tNotify& SetExtraID(int32_t extraID);
    tNotify& SetDataID(uint32_t dataID);
    void SetNameToNotify(const nSwitch::tUniqueName& name) { fNameToNotify = name; }

    // The base's values, the three numbers, the name as a blob, the data id and " )".
    void WriteSQLValues(std::ostream& stream, bool last) const override;
    // "Category=c, NotifyEvent=e, ExtraID=x, " the name's blob pair ", DataID=d".
    void WriteSQLAssignments(std::ostream* stream, bool last) const override;
    const char* GetSQLTableName() const override { return kTableName; }
    const char* GetSQLFieldNames() const override { return kFieldNames; }

    void WriteBody(nDataStore::tOutput& output) const override;
    void ReadBody(nDataStore::tInput& input) override;

private:
    eNotifyCategory fCategory = kNotifyCharacters;
    uint8_t fNotifyEvent = 0;
    int32_t fExtraID = kNotifyAnyExtraID;
    nSwitch::tUniqueName fNameToNotify;
    uint32_t fDataID = 0;
};
