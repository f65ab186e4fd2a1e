#pragma once
// Settings files as text: one shared, reference-counted object per file name keeps
// every line in memory, answers typed look-ups by section and key, changes or adds
// lines, and writes the whole text back (CR LF) when changed: on an explicit save and
// when the last reference is released. A save writes the new text to a file beside the
// old one and renames it over the old one only once every byte is in, so a failed
// save leaves the old file whole and the changes pending. 8-bit text (Windows-1252)
// passes through as bytes; section names and keys compare without regard to ASCII case.
#include "Vantor/Base/File/BasicFile.h"

#include <cstdint>

class tINISection {
public:
    virtual uint32_t mGetULong(const char* key, uint32_t defaultValue) = 0;
    // Writes "key=%ld" (value read as signed).
    virtual bool mSetLong(const char* key, uint32_t value) = 0;
    // Signed reading; the result is the 32-bit pattern of the signed value.
    virtual uint32_t mGetLong(const char* key, uint32_t defaultValue) = 0;
    virtual bool mSetULong(const char* key, uint32_t value) = 0;
    // Copies at most size characters of the value (or the default), up to a ';', and a
    // zero byte after them: buffer holds size + 1 bytes. Without a buffer: the length.
    virtual uint32_t mGetText(const char* key, const char* defaultValue, char* buffer, uint32_t size) = 0;
    // Refuses a value with CR or LF.
    virtual bool mSetText(const char* key, const char* value) = 0;
    // Drops every line of the key; whether there was one.
    virtual bool mRemoveKey(const char* key) = 0;
    virtual bool mSave() = 0;

protected:
    ~tINISection() = default;
};

class tINIFile {
public:
    // factory makes the basic files for loading and saving (a save opens the full path
    // of the file it writes beside the old one); null: GetCrtFileSystem.
    explicit tINIFile(tBasicFileFactory factory) : fFactory(factory ? factory : GetCrtFileSystem) {}
    tINIFile(const tINIFile&) = delete;
    tINIFile& operator=(const tINIFile&) = delete;
    virtual ~tINIFile() = default;

    virtual int32_t mAddRef() = 0;
    // At 0 the object is destroyed (a changed file is saved first).
    virtual int32_t mRelease() = 0;
    // The first section of that name; a missing one is made (header "[name]") and
    // appended. The flag is not consulted.
    virtual tINISection* mGetSection(const char* name, bool create) = 0;
    virtual bool mSave() = 0;
    // The first section of that name, or null: a look-up that leaves the file as it is.
    virtual tINISection* mFindSection(const char* name) = 0;

protected:
    tBasicFileFactory fFactory;
};

// The open object of that name (ASCII case ignored), with one more reference, or a new
// one loaded from the file; null when the file cannot be opened or read.
tINIFile* OpenINIFile(const char* name, tBasicFileFactory factory = nullptr);

// As OpenINIFile, but when nothing exists at the file's path yet the answer is a new,
// empty object that its first save (once a value is set) creates. Null when the file
// exists and cannot be read: it is never replaced by an empty one.
tINIFile* OpenOrCreateINIFile(const char* name, tBasicFileFactory factory = nullptr);
