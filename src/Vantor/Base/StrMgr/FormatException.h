#pragma once
// Errors of the text templates, thrown by value.

enum eFormatException : int {
    kFormatNoSpec = 0,         // a tag registered without a spec, or a spec without a field
    kFormatNoName = 2,         // a spec without a name, or a tag that refuses its category
    kFormatUnknownTag = 5,     // a reference to a name no registered tag has
    kFormatKeyMismatch = 6,    // keyed and unkeyed references and tags do not fit
    kFormatNotText = 7,        // a text reference meets a tag that is not a text tag
    kFormatNoAlternative = 8,  // every alternative text of an entry failed to expand
};
