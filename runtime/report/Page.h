#pragma once
// The page model: what a report produced, as pages of items placed in thousandths of an inch from the
// top left corner of the paper. Renderers turn it into preview images, PDF and printer output; tests read
// it directly.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "runtime/report/ReportFont.h"
#include "runtime/report/Units.h"

namespace rt::report {

enum class Align { Left, Center, Right };

struct TextItem {
  MilRect rect;                 // a height of 0 means one line of the font
  QString text;
  ReportFont font;
  Align align = Align::Left;
  bool multiLine = false;       // laid in lines inside its box (lines()); otherwise one line cut at its right
  int rotation = 0;             // 0, 90 (runs upward) or 270 (runs downward); a turned line sits at the side
                                // of its box its letters' feet face (the right for 90, the left for 270)
  QColor background;            // invalid: transparent
  std::optional<MilRect> clip;  // set when the band was cut at the bottom of the detail area

  // The lines a text of several lines prints: the whole lines its box holds, across the box as it is turned.
  TextLines lines() const;
  bool operator==(const TextItem&) const = default;
};

struct BoxItem {
  MilRect rect;
  QColor line = Qt::black;      // invalid: no outline
  QColor fill;                  // invalid: not filled
  bool rounded = false;
  Mils lineWidth{10};
  std::optional<MilRect> clip;
  bool operator==(const BoxItem&) const = default;
};

struct LineItem {
  MilRect rect;                 // from (x, y) to (x + w, y + h)
  QColor colour = Qt::black;
  Mils lineWidth{10};
  std::optional<MilRect> clip;
  bool operator==(const LineItem&) const = default;
};

struct ImageItem {
  MilRect rect;
  QString fileName;
  std::optional<MilRect> clip;
  bool operator==(const ImageItem&) const = default;
};

struct CheckItem {
  MilRect rect;
  bool checked = false;
  QString label;
  ReportFont font;
  std::optional<MilRect> clip;
  bool operator==(const CheckItem&) const = default;
};

using Item = std::variant<TextItem, BoxItem, LineItem, ImageItem, CheckItem>;

struct Page {
  int number = 0;
  MilSize size;                 // the paper as placed: width and height swap for landscape
  bool landscape = false;
  std::vector<Item> items;

  // Every text on the page in the order it was placed.
  QStringList texts() const;
  // The text items whose text is exactly the given one.
  std::vector<const TextItem*> find(const QString& text) const;

  bool operator==(const Page&) const = default;
};

// Where finished pages go.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void take(Page&& page) = 0;
};

// The pages of a report kept for a preview or for printing later, with the copies they are to be printed in.
// A long report keeps every page until its preview closes, so a page is held as the compact list of what it
// draws, its fonts and colours kept once for the whole queue, and is made whole again when it is asked for.
// Past HeldBytes of pages in memory the further pages go to a temporary file, so a report of large pages
// takes no more memory however many pages it has. Once the file does not take a page (the temporary
// directory cannot be written or is full) that page and those after it stay in memory, and spillError()
// says why.
class PageQueue : public PageSink {
 public:
  void take(Page&& page) override;

  int count() const { return int(pages_.size()); }
  bool isEmpty() const { return pages_.empty(); }
  Page page(int index) const;
  std::vector<Page> pages() const;
  void clear();

  int copies() const { return copies_; }
  void setCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }
  // Collated copies print the whole set again for each copy; otherwise each page is repeated in place.
  bool collate() const { return collate_; }
  void setCollate(bool collate) { collate_ = collate; }
  // Why pages past HeldBytes are held in memory: the temporary file and the system's error; empty while
  // the file takes them.
  QString spillError() const { return spillError_; }
  qint64 heldBytes() const { return held_; }

 static constexpr qint64 HeldBytes = 64LL << 20;

 private:
  friend class PageWriter;
  friend class PageReader;
  // A page's bytes, or where they lie in the file.
  struct Stored {
    QByteArray bytes;
    qint64 at = -1;
    qint64 size = 0;
  };
  bool spill(Stored& stored, const QByteArray& bytes);
  QByteArray bytesOf(const Stored& stored) const;
  std::vector<Stored> pages_;
  qint64 held_ = 0;
  std::shared_ptr<QTemporaryFile> file_;
  QString spillError_;
  std::vector<ReportFont> fonts_;
  std::vector<QColor> colours_;
  QByteArray scratch_;
  int copies_ = 1;
  bool collate_ = true;
};

}  // namespace rt::report
