/*
 * Supplies the fallback asynchronous read for file classes that have none of their own.
 */
#include "Vantor/Base/File/BasicFile.h"

bool tBasicFile::mReadAsync(void*, uint32_t, tReadDone done, void* context)
{
    if (done)
        done(context, 0);
    return false;
}
