#include "reportprint/LayoutBinding.h"

#include "designer/Bandlay.h"
#include "foundation/DateTexts.h"
#include "runtime/ui/PictureFile.h"
#include "runtime/values/RegularFile.h"
#include "runtime/values/Text.h"

namespace rp {
namespace {

// The picture file a record names, when it is one to read: a regular file of a picture's size. A name
// that leads to a device or a pipe would stall the report, and one that leads to a huge file would
// exhaust its memory; such a record shows no picture.
QString pictureFile(const QString& name) {
  return rt::RegularFile::path(rt::clip(name), rt::LargestPicture).isEmpty() ? QString() : name;
}

}  // namespace

void ReadDesignIntoReport(LayoutRun& run) {
  // Only the bands stay: whatever the structure held besides is the design's to give.
  for (rt::report::Band& b : run.report.bands()) b.controls().clear();
  run.images.clear();
  run.fieldName.clear();
  bandlay::RDREADTOREPORT(run.report, bandlay::ReadSettings, 0, nullptr, run.controlNumber, run.fieldName);
  for (const BandPart& part : run.bands) {
    run.band = part.band;
    run.fieldName.clear();
    while (bandlay::RDREADTOREPORT(run.report, part.what, part.detail, part.band, run.controlNumber, run.fieldName) != 0) {
      // A control handed back without a name would start the band's scan over again.
      if (rt::isBlank(run.fieldName)) break;
      BindLayoutControl(run);
    }
  }
  run.controlNumber = 0;
  run.fieldName.clear();
  run.band = nullptr;
  bandlay::RDREADTOREPORT(run.report, bandlay::ReadClosing, 0, nullptr, run.controlNumber, run.fieldName);
}

void BindLayoutControl(LayoutRun& run) {
  // The control just made is the last of the band being filled; a design of many thousand controls
  // would make looking each one up through the whole report take minutes.
  rt::report::Control* c = nullptr;
  if (run.band && !run.band->controls().empty() && run.band->controls().back().number == run.controlNumber)
    c = &run.band->controls().back();
  else
    c = run.report.control(run.controlNumber);
  if (!c) return;
  const QString name = rt::fold(rt::clip(run.fieldName));
  if (c->kind == rt::report::Control::Kind::Image) {
    run.images.push_back({run.controlNumber, name, c});
    return;
  }
  const LayoutName* n = run.vocabulary.find(name);
  if (!n) return;
  c->source = [n] { return LayoutVocabulary::value(*n); };
  // A release or last-played date holds a year or a day number; the design's picture shows either.
  if (tvp::HoldsStoredDate(name)) tvp::ShowStoredDates(*c, c->picture);
}

void FillLayoutImages(LayoutRun& run) {
  for (const LayoutImage& image : run.images) {
    const LayoutName* n = run.vocabulary.find(image.field);
    if (n && image.image) image.image->text = pictureFile(LayoutVocabulary::value(*n).toText());
  }
}

}  // namespace rp
