#pragma once
// The engine's plain signal that an internal invariant is broken; thrown by value.

class GenericException {};
