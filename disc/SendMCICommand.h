#pragma once
// The one channel through which the program talks to the CD audio device "cdaudio", with the answers
// as text.
#include <QString>

namespace tvp {

// Sends the command (at most 99 characters; "status cdaudio mode" instead when statusMode is set) and
// gives the answer: "true" as "1", "false" as the empty text, any other answer unchanged. A refusal
// gives "Error:" and its code, except that "the device is already open" (code 265) gives "Error:1";
// every other refusal also puts the command, the answer and the code into the event log.
QString SendMCICommand(const QString& command, bool statusMode = false);

// The truth of an answer or a setting: a number other than 0, or "true", "yes" or "on" in any case.
// Blank texts and error answers are false.
bool IsTrueText(const QString& text);

}  // namespace tvp
