/*
 * Runs a helper with the given environment and waits for it up to the time limit, killing it past
 * that. The last line of its standard output is read as JSON, and the figures are returned only
 * after a normal exit with code 0 and a non-empty object; any other case throws BenchmarkFailure
 * naming the helper with its standard error or the timeout.
 */
#include "ChildRun.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

QJsonObject runForFigures(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment, int timeLimitSeconds)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeLimitSeconds * 1000);
    if (!finished) {
        process.kill();
        // Waits for the killed helper so it is reaped before its output is read.
        process.waitForFinished();
    }
    // Trimming drops the final newline, so the last element is the helper's last line; text that
    // is not a JSON object gives an empty object and a failure.
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    const QJsonObject figures = QJsonDocument::fromJson(lines.last()).object();
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
        !figures.isEmpty())
        return figures;
    const QString why = finished ? QString::fromLocal8Bit(process.readAllStandardError()).trimmed()
                                 : QStringLiteral("no end within %1 s").arg(timeLimitSeconds);
    throw BenchmarkFailure{QFileInfo(program).fileName() + QStringLiteral(": ") + why};
}
