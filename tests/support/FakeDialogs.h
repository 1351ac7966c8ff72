#pragma once

#include "platform/core/ScopedOverride.h"
#include "platform/widgets/DialogProvider.h"

#include <QList>
#include <QStringList>

#include <functional>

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

    // Questions are answered in turn with these choices, by their text (the last choice, the one that
    // cancels, once the queue is empty).
    void setNextChoice(const QString& choice) { m_choices.append(choice); }
    QList<Question> questions() const { return m_questions; }

    QStringList messages() const { return m_messages; }
    // Runs while each message is up, as the user would see the program then.
    void whileMessageShows(std::function<void()> look) { m_whileMessageShows = std::move(look); }
    QList<Request> requests() const { return m_requests; }

    void messageBox(const QString& text) override;
    int choose(const QString& text, const QStringList& choices) override;
    std::optional<FolderItem> openFile(const FolderItem& initialFolder, const QString& title,
                                       const QString& typeNames) override;
    std::optional<FolderItem> selectFolder(const FolderItem& initialFolder, const QString& actionButtonText,
                                           const QString& title, const QString& prompt) override;

private:
    std::optional<FolderItem> nextAnswer();

    QList<std::optional<FolderItem>> m_answers;
    QStringList m_choices;
    QList<Question> m_questions;
    QStringList m_messages;
    std::function<void()> m_whileMessageShows;
    QList<Request> m_requests;
    // Last, so that it ends first.
    ScopedOverride<DialogProvider> m_override{this};
};
