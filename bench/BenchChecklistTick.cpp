// What the main window pays four times a second: the MailRunning script run by the checklist
// timer, and the arrow picture the button timer asks for. Each is measured beside a baseline taken
// in the same run, and the ratio is what to watch.

#include "app/NamedPictures.h"
#include "platform/Application.h"
#include "platform/ScriptService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

double averageMicroseconds(int runs, const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i)
        work();
    return double(clock.nsecsElapsed()) / 1000.0 / runs;
}

void report(const char* what, double measured, const char* baseline, double base)
{
    std::printf("%-30s %12.3f us   %-28s %12.3f us   ratio %6.2f\n", what, measured, baseline, base,
                measured / base);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Application::setExecutableFileForTesting(QStringLiteral(PACKAGE_DIR "/bin/vellodrin"));

    // No msmtp configuration: the script answers "false" after reading what it finds.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());

    ScriptService& scripts = ScriptService::instance();
    const int runs = 40;
    const double mailRunning =
        averageMicroseconds(runs, [&] { scripts.run(172, {}, std::chrono::milliseconds(1000)); });
    // The cheapest script the service can run: LaunchSelf does nothing.
    const double emptyScript =
        averageMicroseconds(runs, [&] { scripts.run(178, {}, std::chrono::milliseconds(1000)); });
    report("MailRunning script (172)", mailRunning, "empty script (178)", emptyScript);

    Arrow1a();
    const double cachedPicture = averageMicroseconds(100000, [] { Arrow1a(); });
    const double sharedCopy = averageMicroseconds(100000, [picture = Arrow1a()] {
        const std::shared_ptr<Picture> copy = picture;
        (void)copy;
    });
    report("loaded picture asked again", cachedPicture, "copy of a picture handle", sharedCopy);
    return 0;
}
