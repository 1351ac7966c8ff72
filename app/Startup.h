#pragma once

// The start-up sequence: file types, the application object with its menu bar, the application's
// menu handlers, the Open event, then the main window as the first window.
void _Startup();
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _MakeDefaultView();
// Releases what the program kept for the whole run.
void _Shutdown();
