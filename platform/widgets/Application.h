#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class TerminationSignal;

// The application object: one per run, registered when constructed. It raises Open once when
// started, Close when the program is about to end, and ends the program once, whoever asks.
class Application : public QObject {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    static Application* instance();

    // Raises Open; the caller then runs the event loop with exec().
    void start();
    int exec();

    bool autoQuit() const { return m_autoQuit; }
    void setAutoQuit(bool on) { m_autoQuit = on; }

    // Ends the event loop with the code, once work under way allows it; later requests are ignored.
    void quit(int code);
    // A quit is under way: it has passed the quit check, or ends the event loop now.
    bool isQuitting() const { return m_quitting || m_quitPending; }
    // Asked to end from outside (SIGTERM: a logout, a shutdown), with nobody there to answer a
    // question: the quit check is told so, and should stop the work under way without asking.
    bool isEnding() const { return m_ending; }
    // Once ending: the moment by which the program is to have ended.
    std::chrono::steady_clock::time_point endingDeadline() const { return m_endingDeadline; }
    // What SIGTERM does: raises Terminate, which quits as the program quits itself, and ends the program
    // a few seconds later should that quit be held up. A second request changes nothing.
    void terminate();

    // Work under way that ending the program would cut short (messages going out, say) registers a
    // check while it runs, and an empty one when it is over. A quit asks it once: true lets the quit go
    // ahead now; false keeps the quit back, the check having either dropped it or kept `resume` to run
    // once the work is over. `ending` says the session is ending (isEnding()).
    using QuitCheck = std::function<bool(std::function<void()> resume, bool ending)>;
    void setQuitCheck(QuitCheck check) { m_quitCheck = std::move(check); }
    // Asked by a quit that has more to do than quit() (save the settings first, say), before it does
    // any of it: whether it may go ahead now. When it may, the quit is under way (isQuitting()), and
    // neither a later quit() nor a second way of quitting asks again; when not, the work under way
    // runs `resume` later, or the quit is dropped.
    bool mayQuitNow(std::function<void()> resume);

    // Raises the NewDocument event.
    void newDocument();

    // Has Qt set up the fonts text is drawn with now, rather than when the first window lays itself
    // out: a start that waits for something else gets it done meanwhile.
    static void loadFonts();

    virtual QString longVersion() const;

protected:
    virtual void onOpen() {}
    virtual void onClose() {}
    virtual void onNewDocument() {}
    virtual void onTerminate() { quit(0); }

private:
    void lastWindowClosed();

    bool m_autoQuit = false;
    bool m_quitting = false;
    bool m_quitPending = false;
    bool m_closeRaised = false;
    bool m_ending = false;
    std::chrono::steady_clock::time_point m_endingDeadline;
    QuitCheck m_quitCheck;
};
