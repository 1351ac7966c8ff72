#include "platform/widgets/StandardDialogProvider.h"

#include "platform/widgets/DocumentFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

void StandardDialogProvider::messageBox(const QString& text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

int StandardDialogProvider::choose(const QString& text, const QStringList& choices)
{
    QMessageBox box(QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    QList<QPushButton*> buttons;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const bool cancels = i > 0 && i == choices.size() - 1;
        buttons << box.addButton(choices.at(i), cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    }
    box.setDefaultButton(buttons.first());
    box.setEscapeButton(buttons.last());
    box.exec();
    // A box that a quit ended before anyone chose gives what Escape gives.
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return int(chosen < 0 ? buttons.size() - 1 : chosen);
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
