#include "platform/widgets/StandardDialogProvider.h"

#include "platform/widgets/DocumentFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

bool StandardDialogProvider::messageBox(const QString& text, const QString& details)
{
    QMessageBox box(QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    // OK, Escape and the close box all click OK; a quit ends the box's loop with nothing clicked.
    return box.clickedButton() != nullptr;
}

namespace {
// The question's buttons, in the order of the choices.
QList<QPushButton*> addChoices(QMessageBox& box, const QString& text, const QStringList& choices)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QList<QPushButton*> buttons;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const bool cancels = i > 0 && i == choices.size() - 1;
        buttons << box.addButton(choices.at(i), cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    }
    box.setDefaultButton(buttons.first());
    box.setEscapeButton(buttons.last());
    return buttons;
}

// A box that ended without a button, closed as a window, gives what Escape gives.
int choiceTaken(const QMessageBox& box, const QList<QPushButton*>& buttons)
{
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return int(chosen < 0 ? buttons.size() - 1 : chosen);
}

class OpenQuestion : public PendingQuestion {
public:
    explicit OpenQuestion(QMessageBox* box) : m_box(box) {}
    ~OpenQuestion() override
    {
        if (!m_box)
            return;
        // Closed unanswered: nobody chose.
        m_box->disconnect();
        m_box->hide();
        m_box->deleteLater();
    }
    OpenQuestion(const OpenQuestion&) = delete;
    OpenQuestion& operator=(const OpenQuestion&) = delete;

    void setText(const QString& text) override
    {
        if (m_box)
            m_box->setText(text);
    }

private:
    QPointer<QMessageBox> m_box;
};
} // namespace

std::unique_ptr<PendingQuestion> StandardDialogProvider::ask(const QString& text, const QStringList& choices,
                                                             std::function<void(int choice)> answered)
{
    auto* box = new QMessageBox(QApplication::activeWindow());
    const QList<QPushButton*> buttons = addChoices(*box, text, choices);
    // Modal, but without an event loop of its own, under which the caller's work would stop until the
    // user answers.
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QDialog::finished, box, [box, buttons, answered = std::move(answered)] {
        const int choice = choiceTaken(*box, buttons);
        box->disconnect();
        box->deleteLater();
        answered(choice);
    });
    box->show();
    return std::make_unique<OpenQuestion>(box);
}

std::optional<FolderItem> StandardDialogProvider::openFile(const FolderItem& initialFolder,
                                                           const QString& title, const QString& typeNames)
{
    DocumentFileDialog dialog(initialFolder, title, typeNames, QApplication::activeWindow());
    dialog.exec();
    return dialog.chosenDocument();
}

std::optional<FolderItem> StandardDialogProvider::selectFolder(const FolderItem& initialFolder,
                                                               const QString& actionButtonText,
                                                               const QString& title, const QString& prompt)
{
    // Qt's own dialog, because the platform's has no room for a prompt.
    QFileDialog dialog(QApplication::activeWindow(), title, initialFolder.absolutePath());
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setLabelText(QFileDialog::Accept, actionButtonText);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* label = new QLabel(prompt, &dialog);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return getFolderItem(dialog.selectedFiles().value(0));
}
