#pragma once
/// The system's string type.

#include <string>

/// The system's 8-bit byte string (ISO 8859-1 text unless stated otherwise).
using String = std::string;
