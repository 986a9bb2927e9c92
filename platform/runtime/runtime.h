// The runtime statements the module's routines call: message boxes, the error stop, the mouse
// pointer, the current window and the shell's file opening. Each one goes through the driver in
// use (driver.h), so that under the headless driver a test sees it.
#pragma once

#include "platform/runtime/driver.h"

namespace zort::runtime {

// Shows a message box and returns the pressed button's value (standard buttons) or position
// (label buttons). A "|" in the text starts a new line. `Message(text)` alone is a plain message:
// no caption, no icon, an OK button.
int Message(const QString& text, const QString& caption = {}, int icon = Icon::None,
            const Buttons& buttons = Button::OK, int defaultButton = 0, int style = MessageStyle::Normal);

// The same for a box made beforehand.
int Message(const MessageBox& box);

// How many message boxes and error stops this thread has shown so far: a window that refused a
// completion can tell whether the person was told why.
unsigned long long ToldCount();

// The error stop: shows the text and lets the user end the whole program (this call then does not
// return) or go on, in which case it returns and the routine continues after what failed.
void Stop(const QString& text);

void SetMousePointer(MousePointer pointer);

// Shows a popup menu of the items split by "|" ("Insertar|Cambiar|Borrar") and returns the chosen
// item's position (1 = first); 0 when the user chose none.
int Popup(const QString& items);

// The window that has the focus now; 0 when none.
WindowHandle CurrentWindow();

// Opens a file with the program associated with its type. Returns the shell's result: above 32
// on success, otherwise its error code (2 file not found, 3 path not found, 31 no associated
// program, ...).
int ShellOpen(WindowHandle owner, const QString& file);
// The same, naming what the file shows (the title of the window that shows it).
int ShellOpen(WindowHandle owner, const QString& file, const QString& shows);

// Puts a text on the clipboard (windows put the SQL text of their filter there) and reads it.
void SetClipboard(const QString& text);
QString Clipboard();

} // namespace zort::runtime
