#pragma once

#include "platform/core/FolderItem.h"

#include <QStringList>
#include <QUrl>

// Hands files, folders and web addresses to the desktop. Tests replace it with a recorder.
class DesktopHandler {
public:
    virtual ~DesktopHandler() = default;

    virtual void openUrl(const QUrl& url) = 0;
    // Opens a file or folder with the application the desktop assigns to it.
    virtual void launch(const FolderItem& item) = 0;
    // Shows the item selected in a file manager window.
    virtual void reveal(const FolderItem& item) = 0;
    // Starts a program on its own, outliving this one.
    virtual void startProgram(const FolderItem& program, const QStringList& arguments) = 0;
};
