#include "tests/support/FakeDialogs.h"

void FakeDialogs::setNextAnswer(const FolderItem& item)
{
    m_answers.append(item);
}

void FakeDialogs::setNextAnswerCancel()
{
    m_answers.append(std::nullopt);
}

void FakeDialogs::messageBox(const QString& text)
{
    m_messages << text;
    if (m_whileMessageShows)
        m_whileMessageShows();
}

int FakeDialogs::choose(const QString& text, const QStringList& choices)
{
    m_questions << Question{text, choices};
    const qsizetype chosen = m_choices.isEmpty() ? -1 : choices.indexOf(m_choices.takeFirst());
    return int(chosen < 0 ? choices.size() - 1 : chosen);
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
    return m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst();
}
