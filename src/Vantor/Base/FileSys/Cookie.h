#pragma once
// Value handles of the file systems: a 32-bit id (kNoId for none) and, for cookies, the
// session that owns them. Handles never free anything; the references live in the
// session's record (FSSession.h) and in the cookie part's tables.
#include <cstdint>

class tVolume;
class tDir;
class tPath;
class tVolIterator;
class tDirIterator;
class tPathIterator;

class tSession {
public:
    static constexpr uint32_t kNoId = 0xFFFFFFFFu;

    tSession() = default;
    tSession(const tSession&) = default;
    explicit tSession(uint32_t id) : fId(id) {}
    tSession& operator=(const tSession&) = default;
    virtual ~tSession() = default;

    virtual bool mIsValid() const { return fId != kNoId; }
    virtual void mInvalidate() { fId = kNoId; }

    uint32_t mGetId() const { return fId; }
    bool operator==(const tSession& other) const { return fId == other.fId; }
    bool operator<(const tSession& other) const { return fId < other.fId; }

    // Records a newly made cookie in this session's record: the cookie takes the
    // record's session and the record keeps a copy. Throws "Use of invalid cookie to
    // resolve an item" when the record is gone.
    void mAdopt(tVolume& cookie) const;
    void mAdopt(tDir& cookie) const;
    void mAdopt(tPath& cookie) const;
    void mAdopt(tVolIterator& cookie) const;
    void mAdopt(tDirIterator& cookie) const;
    void mAdopt(tPathIterator& cookie) const;

protected:
    uint32_t fId = kNoId;
};

class tCookie {
public:
    static constexpr uint32_t kNoId = tSession::kNoId;

    tCookie() = default;
    tCookie(const tCookie&) = default;
    explicit tCookie(uint32_t id) : fId(id) {}
    tCookie& operator=(const tCookie&) = default;
    virtual ~tCookie() = default;

    virtual bool mIsValid() const { return fId != kNoId; }
    virtual void mInvalidate() { fId = kNoId; }
    virtual bool operator==(const tCookie& other) const { return fId == other.fId; }
    virtual bool operator<(const tCookie& other) const { return fId < other.fId; }

    uint32_t mGetId() const { return fId; }
    const tSession& mGetSession() const { return fSession; }
    void mSetSession(const tSession& session) { fSession = session; }

protected:
    uint32_t fId = kNoId;
    tSession fSession;
};
