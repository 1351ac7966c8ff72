#pragma once

// Places the main window where the settings App has just read say, and tells the preferences
// window how to take them into its controls, which hold them while the program runs. That window is
// built only when first needed, which most runs reach late or never: start-up does not wait for it.
void PutSettingsInWindows();

// Forgets the settings of an earlier start: with no settings file nothing is put in the windows.
void ForgetSettingsForWindows();
