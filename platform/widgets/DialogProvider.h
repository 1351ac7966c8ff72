#pragma once

#include "platform/core/FolderItem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// A question that stays up while the program goes on; destroying it closes the question unanswered.
class PendingQuestion {
public:
    virtual ~PendingQuestion() = default;
    // Keeps the question true to what goes on meanwhile.
    virtual void setText(const QString& text) = 0;
};

// Shows the modal dialogs. The program reaches it through Dialogs; tests install one that answers
// without a pop-up, since a modal loop never returns on a headless display.
class DialogProvider {
public:
    virtual ~DialogProvider() = default;

    // The text is shown as it is, never read as markup; the details, if any, in an area of their own
    // that the user can open, select and copy. True once the user has closed the box; false when the
    // program's end took it down first, unread.
    virtual bool messageBox(const QString& text, const QString& details) = 0;

    // A question with one button per choice (one at least), in this order: the first is the default,
    // the last the one that Escape or closing the box gives. It does not wait for the answer: the
    // question stays up, the program goes on, and `answered` gets the index of the choice taken,
    // unless the question is closed before.
    [[nodiscard]] virtual std::unique_ptr<PendingQuestion>
    ask(const QString& text, const QStringList& choices, std::function<void(int choice)> answered) = 0;

    // typeNames: registered file type names joined by ";"; only documents of those types can be
    // chosen (all files when none of the names is registered). Nothing when the user cancels.
    virtual std::optional<FolderItem> openFile(const FolderItem& initialFolder, const QString& title,
                                               const QString& typeNames) = 0;

    // The prompt is shown inside the dialog, the action button carries actionButtonText.
    virtual std::optional<FolderItem> selectFolder(const FolderItem& initialFolder,
                                                   const QString& actionButtonText, const QString& title,
                                                   const QString& prompt) = 0;
};
