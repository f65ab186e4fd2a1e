#pragma once
// A tStream over a tFile (not owned). Failures are thrown as constant texts:
// "file seek error", "file read error", "file write error". A short read and a result
// of -1 are not reported.
#include "Vantor/UI/Stream.h"

class tFile;

class tFileStream : public tStream {
public:
    explicit tFileStream(tFile* file) : fFile(file) {}

    int32_t mTell() override;
    void mSeek(int32_t position) override;
    tStream& mRead(void* buffer, int32_t count) override;
    tStream& mWrite(const void* buffer, int32_t count) override;

private:
    tFile* fFile;
};
