#pragma once
// The security server's controller: the reference CRCs of the client files kept in the
// program's own folder, under "Assets/ValidatedClientFiles", read once when the server
// is made (the folder is the running program's, never one named on its command line).
//
// The check proves only that a client holds the same files as the reference copies;
// it grants nothing more (no log-on, no rights) and a client can still send the
// reference's CRCs without holding the files.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/Verification.h"
#include "common/Thread/Optex.h"

#include <memory>
#include <ostream>
#include <string>

class tSecurityCtlrS {
public:
    static constexpr const char* kReferenceFolder = "/Assets/ValidatedClientFiles";

    // The reference from the program folder's reference copies.
    tSecurityCtlrS();
    // The reference from the given folder.
    explicit tSecurityCtlrS(const std::string& folder);
    virtual ~tSecurityCtlrS();

    // The program folder's reference folder.
    static std::string ReferenceFolder();

    // Under the lock: the reference compared with the client's record.
    bool Verify(const tVerification& client, std::ostream& report);

    const tVerification& GetReference() const { return *fReference; }

private:
    std::unique_ptr<tVerification> fReference;
    tOptex fLock;
};
