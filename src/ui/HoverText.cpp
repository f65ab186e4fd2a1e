#include "ui/HoverText.h"

namespace {

std::string& HoverText()
{
    static std::string text;
    return text;
}

}  // namespace

void UISetHoverText(const std::string& text) { HoverText() = text; }

std::string UIGetHoverText() { return HoverText(); }
