#pragma once
// tHtmlParserBase: a text scan over a 0-terminated 16-bit text; the scan position never
// passes the terminating 0.
class tHtmlParserBase {
public:
    virtual void mPutChar(char16_t c) = 0;
    virtual ~tHtmlParserBase() = default;
    virtual void mSetText(const char16_t* text)
    {
        fTextStart = text;
        fPos = text;
    }

protected:
    const char16_t* fTextStart = nullptr;
    const char16_t* fPos = nullptr;
};
