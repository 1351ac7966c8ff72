/*
 * Records messages and dialog requests, and answers file and folder dialogs from a queue, giving
 * no item once the queue is empty. Each question gets an id and waits in the open list until it is
 * answered by id, either from a queued choice on a zero-delay timer or by answerOpenQuestion. The
 * handle returned to the program can change the question's text. Destroying the handle while the
 * question is open removes it and counts it as closed unanswered.
 */
#include "tests/support/FakeDialogs.h"

#include <QTimer>

#include <algorithm>

class FakeDialogs::Handle : public PendingQuestion {
public:
    Handle(FakeDialogs* dialogs, quint64 id) : m_dialogs(dialogs), m_id(id) {}
    ~Handle() override
    {
        if (const auto open = m_dialogs->findOpen(m_id); open != m_dialogs->m_open.end()) {
            m_dialogs->m_open.erase(open);
            ++m_dialogs->m_closedUnanswered;
        }
    }
    void setText(const QString& text) override
    {
        if (const auto open = m_dialogs->findOpen(m_id); open != m_dialogs->m_open.end())
            open->question.text = text;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

private:
    FakeDialogs* m_dialogs;
    quint64 m_id;
};

void FakeDialogs::setNextAnswer(const FolderItem& item)
{
    m_answers.append(item);
}

void FakeDialogs::setNextAnswerCancel()
{
    m_answers.append(std::nullopt);
}

bool FakeDialogs::messageBox(const QString& text, const QString& details)
{
    m_messages << text;
    m_details << details;
    if (m_whileMessageShows)
        m_whileMessageShows();
    return true;
}

std::unique_ptr<PendingQuestion> FakeDialogs::ask(const QString& text, const QStringList& choices,
                                                  std::function<void(int choice)> answered)
{
    m_questions << Question{text, choices};
    const quint64 id = ++m_lastQuestionId;
    m_open.append({id, {text, choices}, std::move(answered)});
    if (!m_choices.isEmpty())
        QTimer::singleShot(0, &m_answerContext,
                           [this, id, choice = m_choices.takeFirst()] { answer(id, choice); });
    return std::make_unique<Handle>(this, id);
}

QList<FakeDialogs::Question> FakeDialogs::openQuestions() const
{
    QList<Question> questions;
    for (const OpenQuestion& open : m_open)
        questions << open.question;
    return questions;
}

bool FakeDialogs::answerOpenQuestion(const QString& choice)
{
    if (m_open.isEmpty())
        return false;
    answer(m_open.first().id, choice);
    return true;
}

void FakeDialogs::answer(quint64 id, const QString& choice)
{
    const auto open = findOpen(id);
    if (open == m_open.end())
        return;
    // An unknown choice falls to the last one: with choices Save, Discard, Cancel, the choice
    // Other gives index 2.
    const qsizetype chosen = open->question.choices.indexOf(choice);
    const int index = int(chosen < 0 ? open->question.choices.size() - 1 : chosen);
    const std::function<void(int)> answered = open->answered;
    // The question is erased before the callback runs, from a copy. A handle destroyed inside the
    // callback then no longer finds it and does not count it unanswered.
    m_open.erase(open);
    answered(index);
}

QList<FakeDialogs::OpenQuestion>::iterator FakeDialogs::findOpen(quint64 id)
{
    return std::find_if(m_open.begin(), m_open.end(), [id](const OpenQuestion& q) { return q.id == id; });
}

std::optional<FolderItem> FakeDialogs::openFile(const FolderItem& initialFolder, const QString& title,
                                                const QString& typeNames)
{
    m_requests << Request{Request::Kind::OpenFile, initialFolder.absolutePath(), title, typeNames, {}, {}};
    return nextAnswer();
}

std::optional<FolderItem> FakeDialogs::selectFolder(const FolderItem& initialFolder,
                                                    const QString& actionButtonText, const QString& title,
                                                    const QString& prompt)
{
    m_requests << Request{
        Request::Kind::SelectFolder, initialFolder.absolutePath(), title, {}, actionButtonText, prompt};
    return nextAnswer();
}

std::optional<FolderItem> FakeDialogs::nextAnswer()
{
    // Queued answers are used oldest first; an empty queue gives no item, as a cancel does.
    return m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
}
