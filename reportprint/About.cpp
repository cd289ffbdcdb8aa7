/*
 * Builds a fixed-size window from a picture, three texts and a Close button, placed in design
 * units, and opens it through the runtime. The stored position is attached last, once the size and
 * contents are set.
 */
#include "reportprint/About.h"

#include <QLabel>
#include <QPushButton>

#include "foundation/ProgramPicture.h"
#include "reportprint/WindowPlaces.h"

namespace rp {
namespace {
const QString kSection = QStringLiteral("About");
}

AboutWindow::AboutWindow() : Window(QStringLiteral("About")) {
  setWindowTitle(QStringLiteral("About"));
  setWindowIcon(tvp::ProgramPicture(QStringLiteral("GROUP.ICO")));
  setFixedDesignSize(211, 87);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Picture"));
  // Pixmaps are sized in pixels, so the 80 by 60 design units are converted first; the picture
  // keeps its proportions and may fill only one of the two directions.
  picture->setPixmap(tvp::ProgramPicture(QStringLiteral("tvp2000a.gif"))
                         .scaled(units().toPixels(QSize(80, 60)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  place(picture, 4, 4, 80, 60);
  auto* title = new QLabel(QStringLiteral("Report Designer"), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  place(title, 92, 8, 115, 10);
  place(new QLabel(QStringLiteral("Prints the catalogue through the layouts you design."), this), 92, 24, 115, 20);
  place(new QLabel(QStringLiteral("Designs are kept in r_layout.tps in the catalogue directory."), this), 92, 46, 115, 20);
  // Runs after the last label is made, because findChildren sees only those that already exist.
  for (QLabel* l : findChildren<QLabel*>()) l->setWordWrap(true);
  auto* close = new QPushButton(QStringLiteral("Cl&ose"), this);
  close->setObjectName(QStringLiteral("Close"));
  close->setDefault(true);
  place(close, 157, 69, 50, 14);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  keepPosition(kSection, PositionFile, PlaceKeys());
}

void About(rt::Invocation how) { rt::openWindow<AboutWindow>(how); }

}  // namespace rp
