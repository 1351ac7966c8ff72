#pragma once

// Puts the settings App has just read into the preferences window's controls, which hold them while
// the program runs, and places the main and the preferences window where they say. The first
// reference to each window builds it here.
void PutSettingsInWindows();
