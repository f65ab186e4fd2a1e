#pragma once
// Test helper: the text an engine call throws, or a marker when it throws nothing.
#include <string>

template <class F>
std::string ThrownText(F&& call)
{
    try {
        call();
    } catch (const char* text) {
        return text;
    }
    return "<nothing thrown>";
}
