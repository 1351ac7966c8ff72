#pragma once

// The start-up sequence: file types, the application object with its menu bar and what it needs of
// the windows, the application's menu handlers, the Open event, then the main window as the first
// window.
void Startup();
void InitFileTypes();
void NewAppInstance();
void ApplicationAddMenuHandlers();
void MakeDefaultView();
// Releases what the program kept for the whole run.
void Shutdown();
