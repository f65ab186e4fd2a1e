#pragma once
// Reports an INI file whose changes were lost because its last save failed.

void ReportUnsavedINIFile(const char* name);
