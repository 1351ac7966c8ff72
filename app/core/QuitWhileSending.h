#pragma once

#include <QString>
#include <QStringList>

// What a quit asks while a send is going out, and the choices of its box in their order: the first is
// the default, the last cancels the quit.
enum class QuitWhileSendingChoice { QuitAfterSending, StopAndQuit, KeepRunning };

// `left` of the send's `total` messages have not gone out yet, the one going out now included.
QString QuitWhileSendingQuestion(const QString& appTitle, qsizetype left, qsizetype total);
QStringList QuitWhileSendingChoices();
