#pragma once

#include <QString>

// What one script run gave back.
struct ScriptResult {
    // The script ran to its end within its time limit and exited with status 0.
    bool ok = false;
    // The exit status; -1 when the script was missing, could not start, crashed or was stopped.
    int exitCode = -1;
    bool timedOut = false;
    // Standard output less one trailing line end, so a script can end its answer with "echo".
    QString output;
    // Standard error, or why the script could not be run at all.
    QString errorOutput;
};
