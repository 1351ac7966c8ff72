#pragma once

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>

// Runs a measuring helper to its end and reads the one JSON line it prints last. Throws
// BenchmarkFailure, with what the helper said, when it fails or prints no figures.
QJsonObject runForFigures(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment, int timeLimitSeconds);

struct BenchmarkFailure {
    QString message;
};
