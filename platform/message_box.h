// A message box with a caption, a text and an OK button.
// Where there is no display, or in virtual mode, the message goes to standard error instead.
#pragma once

enum MessageBoxIcon { MessageBoxInfo, MessageBoxWarning, MessageBoxError };

// Shows the box and waits for OK. Caption and text are Windows-1251 bytes. Main thread.
void MessageBoxShow(const char* caption, const char* text, MessageBoxIcon icon);
