#pragma once
// The directory requests on one entry: add, change its data objects, remove and renew.
// Each names the entry by path, name and address; each is answered by one status reply
// (header of type 1, then the i16 status, the operation's result). Only the service
// forms are built: each entity class is constructed by its service class.
// A text, block or list longer than its length field allows ends the run with
// WS_InvalidMessage before any server is contacted.
#include "online/WONAPI/DirEntity.h"
#include "online/WONAPI/DirRequestOp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace WONAPI {

class DirEntityOp : public DirRequestOp {
public:
    void SetPath(const std::u16string& path) { fPath = path; }
    void SetName(const std::u16string& name) { fName = name; }
    void SetNetAddress(const NetAddress& address) { fAddress = address; }
    const std::u16string& GetPath() const { return fPath; }
    const std::u16string& GetName() const { return fName; }
    NetAddress GetNetAddress() const;
    bool IsService() const { return fService; }

protected:
    DirEntityOp(const SmartPtr<ServerContext>& context, bool service) : DirRequestOp(context), fService(service) {}

    WONStatus BuildRequest() override;
    WONStatus CheckResponse() override;

    // Whether the message's own texts, blocks and lists fit their length fields.
    virtual bool CanWrite() const { return true; }
    // The message after its header (the entry, written by WriteEntry, and its own fields).
    virtual void WriteBody(WriteBuffer& out) const { WriteEntry(out); }
    virtual uint16_t MessageType() const = 0;
    // The status reply's fields after the status (only when it is 0 or more).
    virtual void ReadAfterStatus(ReadBuffer& reader) { (void)reader; }
    // Writes path, name and address.
    void WriteEntry(WriteBuffer& out) const;

    std::u16string fPath;
    std::u16string fName;
    NetAddress fAddress;

private:
    const bool fService;
};

class AddEntityOp : public DirEntityOp {
public:
    // The flag that asks the directory for the address it recorded.
    static constexpr uint8_t kReturnAddress = 0x10;

    void SetFlags(uint8_t flags) { fFlags = flags; }
    void SetDisplayName(const std::u16string& name) { fDisplayName = name; }
    void SetLifespan(uint32_t seconds) { fLifespan = seconds; }
    void SetDataObjects(const DirDataObjectList& objects) { fDataObjects = objects; }
    void AddDataObject(const std::string& type, const SmartPtr<ByteBuffer>& data);

protected:
    using DirEntityOp::DirEntityOp;
    bool CanWrite() const override;
    void WriteBody(WriteBuffer& out) const override;
    uint16_t MessageType() const override { return kDirAddEntity; }
    void ReadAfterStatus(ReadBuffer& reader) override;

private:
    uint8_t fFlags = 1;
    std::u16string fDisplayName;
    uint32_t fLifespan = 0;
    DirDataObjectList fDataObjects;
};

class AddServiceOp : public AddEntityOp {
public:
    explicit AddServiceOp(const SmartPtr<ServerContext>& context) : AddEntityOp(context, true) {}
};

class EntityModifyDataObjectsOp : public DirEntityOp {
public:
    struct Change {
        DirDataObject fObject;
        uint16_t fPosition = 0;
        bool fFlag = false;
    };

    void AddChange(const DirDataObject& object, uint16_t position, bool flag);
    void ClearChanges() { fChanges.clear(); }

protected:
    using DirEntityOp::DirEntityOp;
    bool CanWrite() const override;
    void WriteBody(WriteBuffer& out) const override;
    uint16_t MessageType() const override { return kDirModifyDataObjects; }

private:
    std::vector<Change> fChanges;
};

class ServiceModifyDataObjectsOp : public EntityModifyDataObjectsOp {
public:
    explicit ServiceModifyDataObjectsOp(const SmartPtr<ServerContext>& context)
        : EntityModifyDataObjectsOp(context, true)
    {
    }
};

class RemoveEntityOp : public DirEntityOp {
protected:
    using DirEntityOp::DirEntityOp;
    uint16_t MessageType() const override { return kDirRemoveEntity; }
};

class RemoveServiceOp : public RemoveEntityOp {
public:
    explicit RemoveServiceOp(const SmartPtr<ServerContext>& context) : RemoveEntityOp(context, true) {}
};

class RenewEntityOp : public DirEntityOp {
public:
    void SetLifespan(uint32_t seconds) { fLifespan = seconds; }

protected:
    using DirEntityOp::DirEntityOp;
    void WriteBody(WriteBuffer& out) const override
    {
        WriteEntry(out);
        out.AppendLong(fLifespan);
    }
    uint16_t MessageType() const override { return kDirRenewEntity; }

private:
    uint32_t fLifespan = 0;
};

class RenewServiceOp : public RenewEntityOp {
public:
    explicit RenewServiceOp(const SmartPtr<ServerContext>& context) : RenewEntityOp(context, true) {}
};

}  // namespace WONAPI
