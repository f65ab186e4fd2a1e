/*
 * Keeps one process-wide dialogs pointer in an atomic, so installing and reading may happen on
 * different threads.
 */
#include "Vantor/Base/FileSys/FileDialogs.h"

#include <atomic>

namespace {
std::atomic<tFileDialogs*> gInstalled{nullptr};
}

tFileDialogs* tFileDialogs::Installed()
{
    return gInstalled.load();
}

void tFileDialogs::Install(tFileDialogs* dialogs)
{
    gInstalled.store(dialogs);
}
