#pragma once
// The value tags of a text template: integers (optionally keyed to a string-table entry
// whose alternatives they select), floating-point numbers, texts, and the reference tag
// made for each "%...%" of a pattern.
#include "Vantor/Base/String/String.h"

#include <cstdint>
#include <string>

class tFormatStr;
class tFormatTag;

class tTagInfo {
public:
    tTagInfo(const tTagInfo&) = delete;
    tTagInfo& operator=(const tTagInfo&) = delete;
    virtual ~tTagInfo() = default;

    // The value's text for the reference ref, filled to this tag's own width.
    virtual tString mFormatValue(const tFormatTag& ref) = 0;
    // Whether the tag accepts its category (it may adjust it first).
    virtual bool mIsValid() = 0;
    // Registers a copy of this tag with target.
    virtual void mCopyTo(tFormatStr& target) const = 0;
    virtual void mTakeKey(const std::string&) {}

    // Splits and classifies spec (ParseTagSpec) into the fields; throws its codes.
    void mParseSpec(const char* spec);

    std::string fSpec;
    std::string fName;
    int32_t fCategory = 0;
    int8_t fWidth = 0;
    int8_t fPrecision = -1;
    char fAlign = 'R';

protected:
    tTagInfo() = default;
    // Spaces up to this tag's width: in front for 'R', behind otherwise.
    void mPad(tString& text) const;
};

class tIntTag : public tTagInfo {
public:
    explicit tIntTag(int32_t value) : fValue(value) {}
    tString mFormatValue(const tFormatTag& ref) override;
    bool mIsValid() override;
    void mCopyTo(tFormatStr& target) const override;
    void mTakeKey(const std::string& key) override { fKey = key; }

    std::string fKey;
    int32_t fValue;
};

class tDoubleTag : public tTagInfo {
public:
    explicit tDoubleTag(double value) : fValue(value) {}
    tString mFormatValue(const tFormatTag& ref) override;
    bool mIsValid() override;
    void mCopyTo(tFormatStr& target) const override;

    double fValue;
};

class tCharTag : public tTagInfo {
public:
    explicit tCharTag(const tString& value) : fValue(value) {}
    tString mFormatValue(const tFormatTag& ref) override;
    bool mIsValid() override;
    void mCopyTo(tFormatStr& target) const override;

    tString fValue;
};

// A reference of a pattern to a registered tag.
class tFormatTag : public tTagInfo {
public:
    tFormatTag() = default;
    // The target's text after the checks between reference and tag, filled to the
    // reference's width; throws kFormatKeyMismatch or kFormatNotText.
    tString mFormatValue(const tFormatTag& ref) override;
    tString mExpand();
    bool mIsValid() override { return true; }
    void mCopyTo(tFormatStr&) const override {}
    void mTakeKey(const std::string& key) override { fKey = key; }

    tTagInfo* fTarget = nullptr;
    std::string fKey;
};

// Decimal text of a value 0 or more with the given number of fraction digits, each
// taken by truncation ("2.75" with 1 digit gives "2.7").
std::string FormatTruncatedFixed(double value, int digits);
