#pragma once
// The volume record. On this system one root volume, "/", stands in for every drive
// letter: a text such as "C:\x" names "/x" on it. Its label is empty (statvfs has no
// label), so the volume met while parsing a path is named "" and the one the volume
// listing finds is named by its root "/"; as elsewhere these are two records.
#include "Vantor/Base/FileSys/PortableObjects.h"

class twVolume : public tgVolume {
public:
    twVolume() = default;
    twVolume(const tString& name, const tString& root);

    tString mGetFullName() const override { return fFullName; }
    // Free-space figures of the root (statvfs); each throws "Error in system getting
    // cluster size" when the query fails. Counts above 32 bits answer 0xFFFFFFFF.
    uint32_t mGetClusterSize() const override;
    uint32_t mGetTotalClusters() const override;
    uint32_t mGetFreeClusters() const override;
    // Network file systems are remote, ISO 9660 is a CD drive, everything else fixed.
    uint32_t mGetType() const override;
    bool mQueryFlag() const override { return false; }
    bool mSetFlag(uint8_t) override { return false; }
    tDir mGetRootDir() const override;

    const tString& mGetRoot() const { return fRoot; }

private:
    tString fFullName;
    tString fRoot;
};
