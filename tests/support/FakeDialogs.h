#pragma once

#include "platform/core/ScopedOverride.h"
#include "platform/widgets/DialogProvider.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

// Stands in for the real dialogs while it lives: records every message and every dialog request,
// and answers the dialogs in turn from the queued answers (cancel once the queue is empty).
class FakeDialogs : public DialogProvider {
public:
    struct Request {
        enum class Kind { OpenFile, SelectFolder };
        Kind kind;
        QString initialFolder;
        QString title;
        QString typeNames;        // open-file requests
        QString actionButtonText; // folder requests
        QString prompt;           // folder requests
    };

    struct Question {
        QString text;
        QStringList choices;
    };

    void setNextAnswer(const FolderItem& item);
    void setNextAnswerCancel();
    int pendingAnswers() const { return int(m_answers.size()); }

    // Questions are answered in turn with these choices, by their text, from the event loop as a user
    // would answer them; with the queue empty a question stays up until answerOpenQuestion(). A choice
    // that is not among the question's gives the last, the one that cancels.
    void setNextChoice(const QString& choice) { m_choices.append(choice); }
    QList<Question> questions() const { return m_questions; }
    // The questions still up, oldest first, with their text as it is now.
    QList<Question> openQuestions() const;
    // Answers the oldest question still up with this choice; false when none is up.
    bool answerOpenQuestion(const QString& choice);
    // How many questions the program closed unanswered.
    int questionsClosedUnanswered() const { return m_closedUnanswered; }

    QStringList messages() const { return m_messages; }
    // The details of each message, empty for one without.
    QStringList messageDetails() const { return m_details; }
    // Runs while each message is up, as the user would see the program then.
    void whileMessageShows(std::function<void()> look) { m_whileMessageShows = std::move(look); }
    QList<Request> requests() const { return m_requests; }

    bool messageBox(const QString& text, const QString& details) override;
    std::unique_ptr<PendingQuestion> ask(const QString& text, const QStringList& choices,
                                         std::function<void(int choice)> answered) override;
    std::optional<FolderItem> openFile(const FolderItem& initialFolder, const QString& title,
                                       const QString& typeNames) override;
    std::optional<FolderItem> selectFolder(const FolderItem& initialFolder, const QString& actionButtonText,
                                           const QString& title, const QString& prompt) override;

private:
    struct OpenQuestion {
        quint64 id;
        Question question;
        std::function<void(int)> answered;
    };
    class Handle;

    std::optional<FolderItem> nextAnswer();
    void answer(quint64 id, const QString& choice);
    QList<OpenQuestion>::iterator findOpen(quint64 id);

    QList<OpenQuestion> m_open;
    quint64 m_lastQuestionId = 0;
    int m_closedUnanswered = 0;
    // Ends the answers still posted when the fake goes.
    QObject m_answerContext;

    QList<std::optional<FolderItem>> m_answers;
    QStringList m_choices;
    QList<Question> m_questions;
    QStringList m_messages;
    QStringList m_details;
    std::function<void()> m_whileMessageShows;
    QList<Request> m_requests;
    // Last, so that it ends first.
    ScopedOverride<DialogProvider> m_override{this};
};
