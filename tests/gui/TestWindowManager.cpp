#include "platform/widgets/TextField.h"
#include "tests/support/Patience.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/WindowStateLog.h"
#include "tests/support/XSession.h"
#include "windows/main/Window1.h"
#include "windows/preferences/WindowP.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The program's windows under a real X server and window manager: what the window manager reads
// from them and what it lets the user do.

namespace {

// The Motif hints' function bits.
constexpr uint MinimizeFunction = 1u << 3;
constexpr uint MaximizeFunction = 1u << 4;
constexpr uint CloseFunction = 1u << 5;

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(Patience);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What xprop shows of these properties of a window.
QString properties(WId window, const QStringList& names)
{
    return output(QStringLiteral("xprop"),
                  QStringList{QStringLiteral("-id"), QString::number(window)} + names);
}

QSize sizeHint(const QString& hints, const char* which)
{
    const QRegularExpression pattern(
        QStringLiteral("program specified %1 size: (\\d+) by (\\d+)").arg(QLatin1String(which)));
    const QRegularExpressionMatch match = pattern.match(hints);
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

// The values of a property, as xprop lists them after "=".
QStringList values(const QString& text, const char* property)
{
    const QRegularExpression pattern(QStringLiteral("^%1\\(\\w+\\) = (.*)$").arg(QLatin1String(property)),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).split(QStringLiteral(", ")) : QStringList();
}

bool isViewable(WId window)
{
    return output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)})
        .contains(QStringLiteral("Map State: IsViewable"));
}

QPoint positionOnScreen(WId window)
{
    const QString info = output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)"));
    const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)"));
    return QPoint(x.match(info).captured(1).toInt(), y.match(info).captured(1).toInt());
}

// Moves a window from outside the program, as the window manager does when the user drags it.
void moveFromOutside(WId window, const QPoint& position)
{
    output(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QString::number(window),
                                       QString::number(position.x()), QString::number(position.y())});
}

} // namespace

Q_DECLARE_METATYPE(const ProgramWindow*)

class TestWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { run.reset(); }
    void hintsReadBackFromTheWindowManager_data();
    void hintsReadBackFromTheWindowManager();
    void minimisedDialogComesBackWithItsWindow();
    void onlyMovesFromOutsideAreMovesAndTheLastIsSaved();

private:
    std::unique_ptr<ProgramRun> run;
};

void TestWindowManager::initTestCase()
{
    // Once started, the window manager hands the focus on from its check window to the first window
    // mapped, so having seen it started is kept rather than asked again.
    bool started = false;
    const auto hasStarted = [&started] { return started = started || XSession::hasWindowManager(); };
    QTRY_VERIFY_WITH_TIMEOUT(hasStarted(), Patience);
}

void TestWindowManager::init()
{
    run = std::make_unique<ProgramRun>();
    QVERIFY(startForProgramWindows(*run));
}

void TestWindowManager::hintsReadBackFromTheWindowManager_data()
{
    QTest::addColumn<const ProgramWindow*>("frame");
    for (const ProgramWindow* window : AllProgramWindows)
        QTest::newRow(window->name) << window;
}

void TestWindowManager::hintsReadBackFromTheWindowManager()
{
    QFETCH(const ProgramWindow*, frame);
    Window* window = openShown(*frame);
    QVERIFY(window);
    const WId id = window->frame()->winId();
    // The window manager lists what it allows once it has taken the window.
    QTRY_VERIFY_WITH_TIMEOUT(
        !values(properties(id, {"_NET_WM_ALLOWED_ACTIONS"}), "_NET_WM_ALLOWED_ACTIONS").isEmpty(), Patience);
    const QString text = properties(id, {"WM_NORMAL_HINTS", "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS",
                                         "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR"});

    const int above = window->frame()->height() - window->height();
    QCOMPARE(sizeHint(text, "minimum"), frame->minimum + QSize(0, above));
    QCOMPARE(sizeHint(text, "maximum"), frame->maximum + QSize(0, above));

    const QStringList motif = values(text, "_MOTIF_WM_HINTS");
    QCOMPARE(motif.size(), 5);
    const uint functions = motif.at(1).toUInt(nullptr, 16);
    QCOMPARE(bool(functions & MinimizeFunction), frame->minimizeBox);
    QCOMPARE(bool(functions & MaximizeFunction), frame->maximizeBox);
    QCOMPARE(bool(functions & CloseFunction), frame->closeBox);

    // What the window manager itself lets the user do.
    const QStringList allowed = values(text, "_NET_WM_ALLOWED_ACTIONS");
    const bool fixed = frame->minimum == frame->maximum;
    QCOMPARE(allowed.contains(QStringLiteral("_NET_WM_ACTION_RESIZE")), !fixed);
    if (fixed) {
        QVERIFY(!allowed.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")));
        QVERIFY(!allowed.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT")));
    }

    const QStringList types = values(text, "_NET_WM_WINDOW_TYPE");
    QCOMPARE(types.value(0), frame->owner ? QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")
                                          : QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL"));
    if (frame->owner) {
        const QRegularExpression owner(
            QStringLiteral("WM_TRANSIENT_FOR\\(WINDOW\\): window id # (0x[0-9a-f]+)"));
        QCOMPARE(owner.match(text).captured(1).toULongLong(nullptr, 16), frame->owner()->frame()->winId());
    }
}

void TestWindowManager::minimisedDialogComesBackWithItsWindow()
{
    Window* dialog = openShown(RecipientAddFrame);
    QVERIFY(dialog);
    const WId id = dialog->frame()->winId();
    QTRY_VERIFY_WITH_TIMEOUT(isViewable(id), Patience);
    // The window manager draws a minimise box anyway; minimising it is what the user does here.
    WindowStateLog states(dialog->frame());
    // A slow start can leave the window manager deaf to the first request (seen under the
    // sanitizers); the user would click again, and again, until the dialog goes.
    const auto minimise = [id] {
        output(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(id)});
    };
    QTimer again;
    connect(&again, &QTimer::timeout, minimise);
    minimise();
    again.start(std::chrono::seconds(2));
    QTRY_VERIFY_WITH_TIMEOUT(states.saw(Qt::WindowMinimized), Patience);
    again.stop();
    QTRY_VERIFY_WITH_TIMEOUT(isViewable(id), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(isViewable(WindowP().frame()->winId()), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->frame()->isMinimized(), Patience);
}

void TestWindowManager::onlyMovesFromOutsideAreMovesAndTheLastIsSaved()
{
    class Window1& w = Window1();
    const WId id = w.frame()->winId();
    QTRY_VERIFY_WITH_TIMEOUT(isViewable(id), Patience);
    const QPoint offset(w.left() - w.frame()->geometry().x(), w.top() - w.frame()->geometry().y());
    QSignalSpy left(w.LeftField1, &TextField::textChanged);
    QSignalSpy top(w.TopField1, &TextField::textChanged);

    // The program places its window: once the server shows it there, a move from outside follows,
    // and by the time the program hears of that one it has heard all the server said before.
    w.setLeft(300);
    w.setTop(250);
    QTRY_VERIFY_WITH_TIMEOUT(positionOnScreen(id) + offset == QPoint(300, 250), Patience);
    moveFromOutside(id, QPoint(420, 330) - offset);
    QTRY_COMPARE_WITH_TIMEOUT(w.LeftField1->text(), QStringLiteral("420"), Patience);
    QCOMPARE(w.TopField1->text(), QStringLiteral("330"));
    QCOMPARE(left.count(), 1);
    QCOMPARE(top.count(), 1);

    // Back to where the program placed it.
    moveFromOutside(id, QPoint(300, 250) - offset);
    QTRY_COMPARE_WITH_TIMEOUT(w.LeftField1->text(), QStringLiteral("300"), Patience);
    QCOMPARE(w.TopField1->text(), QStringLiteral("250"));
    w.FileQuit_Action();
    QCOMPARE(run->readSettings().mid(0, 2), QStringList({"300", "250"}));
}

int main(int argc, char** argv)
{
    XSession session;
    if (!session.isReady()) {
        qCritical("No X server and session bus could be started");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestWindowManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestWindowManager.moc"
