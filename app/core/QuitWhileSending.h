#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Mailing;
struct SendReport;

// The choices of the question a quit asks while a send is going out, in the order of its buttons: the
// first is the default, the last cancels the quit.
enum class QuitWhileSendingChoice { QuitAfterSending, StopAndQuit, KeepRunning };

// The question: `left` of the send's `total` messages have not gone out yet, the one going out now
// included; none left once the send has ended while the question was up.
QString QuitWhileSendingQuestion(const QString& appTitle, qsizetype left, qsizetype total);
QStringList QuitWhileSendingChoices();

// What a window shows of a send and of a quit while it goes on. The window shows; QuitWhileSending
// decides.
class SendView {
public:
    virtual ~SendView() = default;
    // The messages stopped going out: every one was tried, or the send was stopped.
    virtual void sendEnded() = 0;
    // Puts up the question of a quit; the answer goes to QuitWhileSending::answer.
    virtual void askToQuit(const QString& question) = 0;
    // Keeps the question that is up true to what went on since.
    virtual void updateQuestion(const QString& question) = 0;
    // Takes the question down unanswered.
    virtual void withdrawQuestion() = 0;
    // Shows a report of the send; true once the user has closed it, false when the end of the session
    // took it down unread.
    virtual bool tell(const SendReport& report) = 0;
    // Every message went out.
    virtual void chime() = 0;
    // The send has been told, or the session ended before it could be: the window lets it go. A quit
    // that waited for the send goes on right after.
    virtual void sendOver() = 0;
};

// A quit from Send until the user has read how the send went, which ending the program now would cut
// short. The first quit asks the user once, while the messages go on going out: to quit once the send
// is over, to stop it and quit, or to stay. Whatever the answer, the send's report comes before the
// quit goes on. A question that is up when the send ends stays up, its text saying so, so that no box
// changes beneath the pointer; the report follows the answer. At the end of a session nobody is there
// to answer: the send stops, the question goes, and the quit goes on at once, leaving the report to
// the next start.
class QuitWhileSending : public QObject {
    Q_OBJECT
public:
    QuitWhileSending(Mailing& mailing, const QString& appTitle, SendView& view, QObject* parent = nullptr);

    // A quit asks whether it may go ahead now. True at the end of a session; otherwise false, and the
    // quit is kept to go on once the send has been told, unless the user cancels it. One question per
    // send: a quit while one is up, or once one is kept, goes with the answer given.
    bool mayQuit(std::function<void()> resume, bool sessionEnding);
    // The user's answer to the question.
    void answer(QuitWhileSendingChoice choice);

    bool isQuestionUp() const { return m_questionUp; }

private:
    void progressed();
    void ended();
    // Tells how the send went, unless the session is ending; then lets the send go, and the quit kept.
    void tellAndLetGo();
    QString question() const;

    Mailing& m_mailing;
    QString m_appTitle;
    SendView& m_view;
    bool m_questionUp = false;
    bool m_ended = false;
    bool m_sessionEnding = false;
    // The quit that waits for the send to be told.
    std::function<void()> m_quit;
};
