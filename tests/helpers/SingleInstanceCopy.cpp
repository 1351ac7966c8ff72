// A copy of a program guarded by SingleInstance, for tests that start several copies at once.
// Arguments: the program's name, its folder and the longest wait for another copy, in milliseconds.
// It prints "ready" and waits until its standard input ends, so that copies started one after
// another are released by one event; then it starts and prints how ("First", "OtherAnswered",
// "OtherSilent" or "Unguarded"). A first copy serves until it is asked to come to the front, prints
// "front" and ends.
#include "platform/core/FolderItem.h"
#include "platform/core/SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>

#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

QString nameOf(SingleInstance::Start start)
{
    switch (start) {
    case SingleInstance::Start::First:
        return QStringLiteral("First");
    case SingleInstance::Start::OtherAnswered:
        return QStringLiteral("OtherAnswered");
    case SingleInstance::Start::OtherSilent:
        return QStringLiteral("OtherSilent");
    case SingleInstance::Start::Unguarded:
        return QStringLiteral("Unguarded");
    }
    return QString();
}

// Reads standard input to its end; false when it fails otherwise.
bool waitForEndOfInput()
{
    for (;;) {
        char buffer[64];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    if (!waitForEndOfInput())
        return 2;

    SingleInstance copy(arguments[1], FolderItem(arguments[2]));
    const SingleInstance::Start start = copy.start(std::chrono::milliseconds(arguments[3].toInt()));
    out << nameOf(start) << Qt::endl;
    if (start != SingleInstance::Start::First)
        return 0;
    QObject::connect(&copy, &SingleInstance::comeToFrontRequested, &application, [&] {
        out << "front" << Qt::endl;
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
