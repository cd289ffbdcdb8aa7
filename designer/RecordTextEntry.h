#pragma once
// Entries whose text goes into a layout record: the record holds its texts in the Windows code page
// 1252, so a character that code page has no byte for is refused as it is typed (with a beep) rather
// than changed when the design is saved.
class QLineEdit;
class QPlainTextEdit;

namespace bandlay {

void HoldRecordText(QLineEdit* entry);
void HoldRecordText(QPlainTextEdit* entry);

}  // namespace bandlay
