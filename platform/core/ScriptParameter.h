#pragma once

#include <QString>

#include <variant>

// One argument of a script run: a 32-bit integer (passed as its decimal text) or a string (passed
// as it is).
using ScriptParameter = std::variant<qint32, QString>;
