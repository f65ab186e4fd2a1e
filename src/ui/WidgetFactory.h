#pragma once
// The game's widget classes by template class name, in registration order. A widget
// whose class is not built yet has the stand-in creator, which makes nothing, so the
// stage makes the framework's object for the asset's kind; each widget replaces its
// stand-in with its own creator. "VQXStatic" and "VQXText" make the same class. A
// widget of a library above this one (the campaign map control) gives its creator late.
#include "Vantor/UI/Scene/ObjectCreators.h"

#include <cstddef>
#include <span>

struct tWidgetClass {
    const char* fName;
    // The class it makes.
    const char* fClass;
    tCreatorFunc fCreator;
};

inline constexpr size_t kWidgetClassCount = 56;

std::span<const tWidgetClass> WidgetClasses();
// Registers every name with the framework, in table order.
void RegisterWidgetClasses();
bool IsStandInCreator(tCreatorFunc creator);
// For a name whose table entry is the stand-in: every later RegisterWidgetClasses
// registers the creator, and a registry that holds the stand-in already takes it in its
// place. False, changing nothing, for any other name or a null creator.
bool RegisterLateWidgetClass(const char* name, tCreatorFunc creator);
