/*
 * Keeps a map from file key to CRC that can be filled from disk, sent, read back and compared.
 * Load hands the folder search to nVerification::AddMatches, which calls back into ComputeCRCs, so
 * files found by pattern and files named singly get their keys and values in one place.
 */
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/Verification.h"

#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerificationFiles.h"
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"
#include "common/DataStore/Encoding.h"

tVerification::~tVerification() = default;

void tVerification::WriteBody(nDataStore::tOutput& output) const
{
    nStoredProcedureArguments::WriteFields(output, fFileCRCs);
}

void tVerification::ReadBody(nDataStore::tInput& input)
{
    nStoredProcedureArguments::ReadFields(input, fFileCRCs);
}

void tVerification::Load(const std::string& folder, const std::string& pattern)
{
    nVerification::AddMatches(*this, folder, pattern);
}

void tVerification::ComputeCRCs(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        fFileCRCs[nVerification::KeyOf(path)] = fCRC.FileCRC(path, kCRCStart);
}

bool tVerification::Compare(const tVerification& client, std::ostream& report) const
{
    // A mismatch clears the flag but does not end the loop, so the report names each failing file
    // and not just the first.
    bool passed = true;
    const tFileCRCs& theirs = client.GetFileCRCs();
    for (const auto& [name, crc] : fFileCRCs) {
        const auto found = theirs.find(name);
        if (found == theirs.end()) {
            report << name << "| Missing File | ";
            passed = false;
        } else if (found->second != crc) {
            report << name << "| Found Bad CRC | ";
            passed = false;
        }
    }
    return passed;
}
