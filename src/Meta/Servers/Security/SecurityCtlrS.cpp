/*
 * Reads the reference file CRCs once, when the controller is made, and compares each client's
 * record with them.
 */
#include "Meta/Servers/Security/SecurityCtlrS.h"

#include "common/Log/LogStream.h"
#include "platform/Folders.h"

#include <sstream>

namespace {

constexpr uint32_t kSpinCount = 4000;

}  // namespace

tSecurityCtlrS::tSecurityCtlrS() : tSecurityCtlrS(ReferenceFolder()) {}

tSecurityCtlrS::tSecurityCtlrS(const std::string& folder)
    : fReference(std::make_unique<tVerification>()),
      fLock(kSpinCount)
{
    fReference->Load(folder, "*.*");
    std::ostringstream names;
    for (const auto& [name, crc] : fReference->GetFileCRCs())
        names << name << " ";
    nLog::InfoStream << "VALIDATING for these files: " << names.str() << nLog::EndMessage;
}

tSecurityCtlrS::~tSecurityCtlrS() = default;

std::string tSecurityCtlrS::ReferenceFolder()
{
    return nPlatform::ProgramFolder() + kReferenceFolder;
}

bool tSecurityCtlrS::Verify(const tVerification& client, std::ostream& report)
{
    // The lock lets one comparison run at a time; the reference itself is filled in the
    // constructor and not reloaded here.
    tOptexLock lock(&fLock);
    return fReference->Compare(client, report);
}
