#pragma once

#include <functional>

class Application;

// The whole program: start-up, event loop, end. Returns 0 in every case.
int runCalculator(int argc, char **argv);

// Start-up from the title on, with the application object made: sets the title and the icon,
// creates the windows, shows the main window and runs the event loop. An exception that
// escapes (outside the windows' creation handlers, which report their own) stops the start-up
// and is shown in the error box: an EAbort with its message, anything that is not an
// Exception as a box without text. Returns 0 in every case.
int startUp(Application &application, const std::function<void(Application &)> &createWindows);

// The calculator's windows in their order: the main window first, then, hidden, About, the
// angle explanation and Terms.
void createCalculatorWindows(Application &application);
