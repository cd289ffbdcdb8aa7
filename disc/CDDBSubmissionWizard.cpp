/*
 * Leads the user through four steps that choose an album, confirm the mail settings and the CDDB
 * category, and then write a submission for the album. SubmissionSteps holds the values and the
 * work of each step, while the window only shows them. The album itself is the shared record
 * ALB(), which preselect() must fill before anything is displayed. Entries travel in a circle:
 * take() copies the widgets into the steps before a button acts, and redisplay() copies the values
 * back after a step change. Finish stores the settings and then calls WriteCDDBSubmission.
 */
#include "disc/CDDBSubmissionWizard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "disc/ReadCompactDisc.h"
#include "disc/WriteCDDBSubmission.h"
#include "foundation/ProgramPicture.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

const QString kNotice = QStringLiteral(
    "Thank you for submitting CD information to the internet CD database (CDDB).\n\n"
    "1.  Submit only a disc that the CDDB server did not find, or whose entry there must be revised.\n"
    "2.  Fill in the disc artist, the disc title and the title of every track before you submit.\n"
    "3.  Check every entry: spelling, capitals and the order of the tracks. What you send is what every "
    "other user of the database will see.\n"
    "4.  Give a valid e-mail address: a submission that is rejected is returned to it with the reason.\n"
    "5.  Give the mail server that sends your mail.\n\n"
    "Press FINISH to proceed.");

void putMain(const char* key, const QString& value) {
  rt::Ini::put(SettingsSection, QLatin1String(key), value, MainIniName);
}
void putLookup(const char* key, const QString& value) {
  rt::Ini::put(SettingsSection, QLatin1String(key), value, kLookupIniFile);
}

// Shows the store's last error under the given text, so it has to be called directly after the
// read that failed, before another store call can change that error.
void noAlbum(const QString& text) {
  rt::messageBox(QStringLiteral("Error ") + QString::number(rt::errorCode()),
                 text + QLatin1Char('\n') + rt::errorMessage() + QLatin1Char('.'));
}

}  // namespace

// Leaving step 1 can be refused by its check, while leaving step 2 sets the category that step 3
// then shows. The other two steps have no work of their own. The settings read here are the ones
// finish() wrote to the main ini file, with defaults for the first run; the revision is not read
// back.
SubmissionSteps::SubmissionSteps()
    : tables_({&Album, &Categories, &Tunavist}),
      steps_({{.check = [this] { return leaveAlbumStep(); }}, {.leave = [this] { categoryFromAlbum(); }}, {}, {}}) {
  email = rt::Ini::get(SettingsSection, QStringLiteral("EmailAddress"), DefaultEmailAddress, MainIniName);
  server = rt::Ini::get(SettingsSection, QStringLiteral("SMTPServer"), DefaultSMTPServer, MainIniName);
  category = rt::Ini::get(SettingsSection, QStringLiteral("CDDBCategory"), DefaultCDDBCategory, MainIniName);
}

// Puts an album into ALB(): the one whose CD identity matches the disc in the drive, otherwise the
// one with the highest id. False means that no album could be read and the user has been told.
bool SubmissionSteps::preselect() {
  AlbumRecord& album = ALB();
  if (Album.records() == 0) {
    // This read from an empty table is meant to fail, as its error is what noAlbum() reports. It
    // goes into a separate record so that ALB() is not touched.
    rt::Cursor c(Album, AlbumRecord::KeyAlbumID);
    c.setStart();
    AlbumRecord none(Album);
    c.next(none);
    noAlbum(QStringLiteral("No albums in database."));
    return false;
  }
  if (ReadCompactDisc(IdentifySilently, false)) {
    const QString identity = album.CDIdentifier.text();
    AlbumRecord found(Album);
    found.CDIdentifier = identity;
    rt::Cursor c(Album, AlbumRecord::KeyCDIdentifier);
    c.set(found);
    // The cursor can land on a neighbouring identity when the disc's own is not in the table, so
    // the record is compared before it replaces ALB().
    if (c.next(found) && rt::compareFolded(found.CDIdentifier.text(), identity) == 0) {
      album = found;
      return true;
    }
  }
  // The album added last: the table's ids only grow.
  rt::Cursor c(Album, AlbumRecord::KeyAlbumID);
  c.setEnd();
  if (!c.previous(album)) {
    noAlbum(QStringLiteral("Error retrieving default album."));
    return false;
  }
  return true;
}

void SubmissionSteps::selectDifferentAlbum() {
  rt::RequestCode() = rt::RequestSelect;
  rt::Procedures::call(QStringLiteral("SelectAlbum"));
  // After a selection that was not completed, ALB() is filled anew with the default choice, which
  // need not be the album shown before.
  if (rt::ResponseCode() != rt::ResponseCompleted) preselect();
}

// An album without a query line takes it from the disc, provided the disc in the drive is that album's.
bool SubmissionSteps::leaveAlbumStep() {
  AlbumRecord& album = ALB();
  if (!rt::isBlank(album.CDDBString.text())) return true;
  // Identifying the disc overwrites the identity in ALB(), so the album's own is kept for the
  // comparison.
  const QString kept = album.CDIdentifier.text();
  ReadCompactDisc(IdentifyOnly, false);
  if (album.CDIdentifier == kept) return true;
  // Another disc is in the drive. Its identity and query line must not stay on this album; with
  // the line blank again, the next press of Next repeats the reading.
  album.CDIdentifier = kept;
  album.CDDBString = QString();
  rt::messageBox(QStringLiteral("Information Required"),
                 QStringLiteral("To submit this CD, more information is required.  Insert the selected CD, and press "
                                "the Next button again."));
  return false;
}

void SubmissionSteps::tellWhatToChange(Finish refused) {
  const QString field = refused == Finish::FixServer ? QStringLiteral("SMTP (Email) Server")
                                                     : QStringLiteral("Email Address");
  rt::messageBox(QStringLiteral("Update Album"),
                 QStringLiteral("Change the %1: it still holds the example value.").arg(field),
                 rt::Icon::Exclamation);
}

// Rock is set first and stays when the album's category is not found or is not one of the known
// names. The comparison ignores case but the name is taken as stored: "JAZZ" passes as "jazz" and
// category becomes "JAZZ", which redisplay() then matches to the list's own spelling.
void SubmissionSteps::categoryFromAlbum() {
  CategoriesRecord c(Categories);
  c.CategoryID = ALB().CategoryID;
  category = QStringLiteral("Rock");
  if (!Categories.get(c, CategoriesRecord::KeyCategoryID)) return;
  const QString name = rt::cut(c.Category.text(), 20);
  static const QStringList known = {"rock", "soundtrack", "misc", "new age", "reggae", "jazz",
                                    "country", "blues", "classical", "data", "folk"};
  if (known.contains(rt::clip(name).toLower())) category = name;
}

// Refuses while the server or the e-mail address still contains the placeholder word, and goes
// back to the step with those fields. The server is tested first, so with both unchanged the user
// is sent to the server and then, on the next Finish, to the address. A refusal stores nothing.
SubmissionSteps::Finish SubmissionSteps::finish() {
  const Finish refused = server.contains(kPlaceholderWord) ? Finish::FixServer
                         : email.contains(kPlaceholderWord) ? Finish::FixEmail
                                                            : Finish::Done;
  if (refused != Finish::Done) {
    steps_.goTo(kAddressStep);
    return refused;
  }
  // WriteCDDBSubmission takes no arguments, so everything is stored before it is called. The main
  // file keeps the category as the user picked it, for the next run, while the lookup file gets
  // the name that CDDBCategoryName makes of it.
  putMain("CDDBCategory", category);
  putMain("EmailAddress", email);
  putLookup("EmailAddress", email);
  putMain("SMTPServer", server);
  putLookup("SMTPServer", server);
  putLookup("CDDBCategory", CDDBCategoryName(category));
  putLookup("Revision", QString::number(revision));
  WriteCDDBSubmission();
  return Finish::Done;
}

// ------------------------------------------------------------------------------------------ the window

CDDBSubmissionWizardWindow::CDDBSubmissionWizardWindow() : rt::Window(QStringLiteral("CDDBSubmissionWizard")) {
  setWindowTitle(QStringLiteral("Update Album"));
  setHelpTopic(QStringLiteral("UpdateAlbums"));
  setFixedDesignSize(320, 196);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Picture"));
  picture->setPixmap(ProgramPicture(QStringLiteral("cddbwiz1.gif")));
  picture->setScaledContents(true);
  place(picture, 4, 4, 80, 166);

  frame_ = new rt::WizardFrame(steps_.steps(), this, rt::WizardFrame::FinishElsewhere::Disabled);
  place(frame_->sheet(), 90, 4, 226, 166);
  const auto page = [this](int n) { return frame_->addPage(QStringLiteral("Step%1").arg(n)); };
  const auto line = [this](QWidget* parent, const QString& text, int y, int height = 10) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    place(l, 0, y, 226, height);
    return l;
  };
  const auto field = [this](QWidget* parent, const QString& caption, const QString& name, int y) {
    place(new QLabel(caption, parent), 0, y, 70, 10);
    auto* value = new QLabel(parent);
    value->setObjectName(name);
    place(value, 72, y, 150, 10);
    return value;
  };

  QWidget* p1 = page(1);
  line(p1, QStringLiteral("Step 1:  Select the CD and press Next."), 0);
  line(p1, QStringLiteral("This wizard will submit your CD information to the CDDB Database."), 16);
  line(p1, QStringLiteral("An internet connection and valid email address is required."), 28);
  artist_ = field(p1, QStringLiteral("Artist:"), QStringLiteral("ALB:Artist"), 50);
  album_ = field(p1, QStringLiteral("Album:"), QStringLiteral("ALB:Album"), 64);
  fileNumber_ = field(p1, QStringLiteral("File Number:"), QStringLiteral("ALB:FileNumber"), 78);
  auto* select = new QPushButton(QStringLiteral("Select a Different Album"), p1);
  select->setObjectName(QStringLiteral("SelectAlbum"));
  place(select, 72, 96, 110, 14);
  connect(select, &QPushButton::clicked, this, [this] {
    steps_.selectDifferentAlbum();
    redisplay();
  });

  QWidget* p2 = page(2);
  line(p2, QStringLiteral("Step 2:  Confirm your valid email address."), 0);
  line(p2, QStringLiteral("Your email address and email server is required."), 16);
  place(new QLabel(QStringLiteral("Email Address:"), p2), 0, 40, 80, 10);
  email_ = new QLineEdit(p2);
  email_->setObjectName(QStringLiteral("EmailAddress"));
  email_->setMaxLength(128);
  place(email_, 82, 38, 140, 12);
  place(new QLabel(QStringLiteral("SMTP (Email) Server:"), p2), 0, 58, 80, 10);
  server_ = new QLineEdit(p2);
  server_->setObjectName(QStringLiteral("SMTPServer"));
  server_->setMaxLength(80);
  place(server_, 82, 56, 140, 12);

  QWidget* p3 = page(3);
  line(p3, QStringLiteral("Step 3:  Confirm the CDDB category."), 0);
  line(p3, QStringLiteral("If your category database does not contain the same categories as"), 16);
  line(p3, QStringLiteral("the CDDB server, a valid alternative must be selected."), 26);
  place(new QLabel(QStringLiteral("CDDB Category:"), p3), 0, 48, 70, 10);
  category_ = new QComboBox(p3);
  category_->setObjectName(QStringLiteral("CDDBCategory"));
  category_->addItems(kSubmissionCategories);
  place(category_, 72, 46, 100, 12);

  QWidget* p4 = page(4);
  line(p4, QStringLiteral("Step 4:  Read the CDDB submission agreement."), 0);
  QLabel* notice = line(p4, kNotice, 14, 120);
  notice->setObjectName(QStringLiteral("Notice"));
  place(new QLabel(QStringLiteral("If submitting a change, enter the revision number:"), p4), 0, 140, 180, 10);
  revision_ = new QSpinBox(p4);
  revision_->setObjectName(QStringLiteral("Revision"));
  revision_->setRange(0, 9);
  place(revision_, 184, 138, 30, 12);

  frame_->placeButtons(*this, 90, 176, 50, 14, 56);
  QPushButton* cancel = frame_->button(rt::WizardFrame::Cancel, this);
  place(cancel, 266, 176, 50, 14);
  // The entries must be taken before the step changes, because the change triggers redisplay(),
  // which would otherwise put the old values back over what was typed.
  frame_->setBeforeMove([this] { take(); });
  connect(&steps_.steps(), &rt::WizardSteps::stepChanged, this, &CDDBSubmissionWizardWindow::redisplay);
  connect(frame_->button(rt::WizardFrame::Finish), &QPushButton::clicked, this, [this] {
    take();
    const SubmissionSteps::Finish result = steps_.finish();
    if (result != SubmissionSteps::Finish::Done) {
      // finish() has already turned to the page with these fields, so the field can take the
      // focus. It is focused and selected before the message appears, ready for typing once that
      // is closed.
      QLineEdit* field = result == SubmissionSteps::Finish::FixServer ? server_ : email_;
      field->setFocus();
      field->selectAll();
      SubmissionSteps::tellWhatToChange(result);
      return;
    }
    // Only this path reports completion to the caller; Cancel and a failed preselection close the
    // window without setting it.
    setResponse(rt::ResponseCompleted);
    done(QDialog::Accepted);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  frame_->show();
  keepPosition();
}

void CDDBSubmissionWizardWindow::showEvent(QShowEvent* event) {
  rt::Window::showEvent(event);
  // A window can be shown more than once, for example after being hidden. Running preselect()
  // again would replace the album the user has chosen.
  if (opened_) return;
  opened_ = true;
  if (!steps_.preselect()) {
    // The window is still in the middle of being shown, so closing it is left to the event loop.
    QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
    return;
  }
  redisplay();
}

// The entries into the wizard's values, before a button acts on them.
void CDDBSubmissionWizardWindow::take() {
  steps_.email = email_->text();
  steps_.server = server_->text();
  steps_.category = category_->currentText();
  steps_.revision = revision_->value();
}

void CDDBSubmissionWizardWindow::redisplay() {
  const AlbumRecord& album = ALB();
  artist_->setText(album.Artist.text());
  album_->setText(album.Album.text());
  fileNumber_->setText(album.FileNumber.text());
  email_->setText(steps_.email);
  server_->setText(steps_.server);
  // MatchFixedString ignores case here. A category missing from the list gives -1, which becomes
  // the first entry, and reading the text back keeps the stored value equal to what is shown.
  const int index = category_->findText(rt::clip(steps_.category), Qt::MatchFixedString);
  category_->setCurrentIndex(std::max(index, 0));
  steps_.category = category_->currentText();
  revision_->setValue(steps_.revision);
}

void CDDBSubmissionWizard(rt::Invocation how) { rt::openWindow<CDDBSubmissionWizardWindow>(how); }

}  // namespace tvp
