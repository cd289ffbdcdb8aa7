#pragma once
// What the label form and the label wizard show alike: the label's general controls (description, the CD
// spine, title and picture, the cassette title and flap) of which only those of the label's type show,
// the contents texts with their font buttons and font descriptions, options as radio buttons, and the
// texts typed in the favourite fonts chosen for them, refreshed once a second.
#include <QString>
#include <QStringList>
#include <vector>

#include "foundation/RecordFormWindow.h"
#include "foundation/Tables.h"
#include "labels/LabelForm.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tvp {

class LabelWindow : public RecordFormWindow {
 public:
  LabelWindow(const QString& procedure, const FormFactory& makeForm);

 protected:
  // One option of the window: radio buttons on a text field, each standing for one value.
  struct Option {
    QString field;
    QGroupBox* box = nullptr;
    QButtonGroup* group = nullptr;
  };

  LabelForm& labelForm() { return static_cast<LabelForm&>(form()); }

  QLineEdit* line(const char* field, const QString& prompt, int x, int y, int width, QWidget* on, const char* tip);
  QPlainTextEdit* text(const char* field, int x, int y, int width, int height, QWidget* on, const char* tip);
  QPushButton* fontButton(const QString& caption, qint32 LabelsRecord::*font, int x, int y, QWidget* on);
  // A contents text across a page, with its "&Select Font" button and the description of its font below.
  void contents(QWidget* page, int top, int height, const QString& name, const char* field,
                qint32 LabelsRecord::*font, const char* tip);
  // The description, the CD spine, title and picture, and the cassette title and flap, from `top` down.
  void generalControls(QWidget* on, int top);
  QPushButton* previewButton(int x, int y);
  void option(const char* field, const QString& title, const QStringList& values, int x, int y, int width, int height,
              QWidget* on, const char* tip);

  // An option was chosen: its field takes the value.
  virtual void optionChosen(const Option& o, const QString& value);
  // Shows the general controls of the label's type.
  virtual void switchType();
  void showOptions();
  void refreshFonts();

  bool eventFilter(QObject* watched, QEvent* event) override;

  std::vector<Option> options_;

 private:
  QLabel* fontLine(const QString& name, int x, int y, QWidget* on);

  struct FontedText {
    QWidget* control;
    qint32 LabelsRecord::*font;
  };
  std::vector<FontedText> fonted_;
  std::vector<std::pair<QLabel*, qint32 LabelsRecord::*>> fontLines_;
  std::vector<QWidget*> cdGeneral_, cassetteGeneral_;
  std::vector<QWidget*> noRecall_;
};

}  // namespace tvp
