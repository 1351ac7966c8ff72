#pragma once

#include <QString>

// Copies a fixture folder and everything below it into `to`, creating it; false at the first entry
// that cannot be copied.
bool copyFolder(const QString& from, const QString& to);
