#pragma once

class FakeScripts;
class Window1;

// Ticks the main window's checklist as its timer does once what earlier ticks started has answered,
// and waits until what this tick started (the look at the document, the Mail check) has answered too,
// within the tests' patience: the marks then follow the files as they were when it was called. False
// when something did not answer.
bool tickChecklist(class Window1& window, const FakeScripts& scripts);
