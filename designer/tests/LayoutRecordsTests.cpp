/*
 * Pins the stored form of a report layout: the byte each field of a report, band or control record
 * starts at, the order of a design's records, and how one design's rows are replaced in the
 * contents table. The codec tests encode filled records, look at raw bytes by offset and decode
 * them again; one starts from stored bytes instead. The rewrite tests send runs of records through
 * WriteDesignRecords() and read the table back. Offsets are written out as numbers, so a shifted
 * field fails here even if encoding and decoding still agree with each other.
 */
#include <QtEndian>

#include "designer/tests/DesignerFixture.h"
#include "runtime/store/Cursor.h"

namespace bandlay::test {
namespace {

// Long fields start at offsets such as 1, 5 and 13, which are not multiples of four.
// qFromLittleEndian accepts unaligned addresses; a plain cast to a qint32 pointer would not be
// portable. There is no bounds check, so the record must reach at least four bytes past the
// offset.
qint32 longAt(const QByteArray& d, int at) { return qFromLittleEndian<qint32>(d.constData() + at); }
qint16 shortAt(const QByteArray& d, int at) { return qFromLittleEndian<qint16>(d.constData() + at); }
QByteArray textAt(const QByteArray& d, int at, int width) { return d.mid(at, width); }
QByteArray padded(const char* s, int width) { return QByteArray(s).leftJustified(width, ' '); }

// Every byte not written by a field stays a blank.
void expectBlanksOutside(const QByteArray& d, std::initializer_list<std::pair<int, int>> fields) {
  // One mark per record byte, 0 where no field lies. Each replacement is as long as the stretch it
  // covers, so the mask keeps its length and later offsets do not shift.
  QByteArray mask(TheDataSize, 0);
  for (auto [at, width] : fields) mask.replace(at, width, QByteArray(width, 1));
  for (int i = 0; i < TheDataSize; ++i)
    if (!mask[i]) EXPECT_EQ(d[i], ' ') << "byte " << i;
}

TEST(LayoutRecordCodec, ReportRecordSitsAtItsOffsets) {
  LayoutReportRecord a;
  a.scale = "M";
  a.orientation = "L";
  a.paperWidth = 210;
  a.paperHeight = -297;
  a.detailX = 10;
  a.detailY = 20;
  a.detailWidth = 190;
  // Four different bytes, so that any swap of byte order shows up in the raw comparison at offset
  // 22.
  a.detailHeight = 0x01020304;
  a.fontName = "Times New Roman";
  // The sum, 4796, still fits the signed 16-bit field at offset 90, which ends at 32767.
  a.fontStyle = 700 + 4096;
  a.fontSize = 12;
  a.fontColour = 255;
  const QByteArray d = encode(a);
  ASSERT_EQ(d.size(), TheDataSize);
  EXPECT_EQ(d[0], 'M');
  EXPECT_EQ(d[1], 'L');
  EXPECT_EQ(longAt(d, 2), 210);
  EXPECT_EQ(longAt(d, 6), -297);
  EXPECT_EQ(longAt(d, 10), 10);
  EXPECT_EQ(longAt(d, 14), 20);
  EXPECT_EQ(longAt(d, 18), 190);
  EXPECT_EQ(d.mid(22, 4), QByteArray("\x04\x03\x02\x01", 4));  // little-endian
  EXPECT_EQ(textAt(d, 26, 64), padded("Times New Roman", 64));
  EXPECT_EQ(shortAt(d, 90), 4796);
  EXPECT_EQ(shortAt(d, 92), 12);
  EXPECT_EQ(longAt(d, 94), 255);
  // The last field is the four-byte colour at 94, so the fields end at 94 + 4 = 98 and blanks run
  // from there to the end of the record.
  expectBlanksOutside(d, {{0, 98}});
  EXPECT_EQ(decodeReport(d), a);
}

TEST(LayoutRecordCodec, BandRecordSitsAtItsOffsets) {
  LayoutBandRecord b;
  b.slot = 5;
  b.x = 1;
  b.y = 2;
  b.width = -1;
  b.height = 344;
  b.name = "Group header";
  b.absolute = 1;
  b.pageBefore = 0;
  b.pageAfter = 1;
  b.withPrior = 2;
  b.withNext = 3;
  const QByteArray d = encode(b);
  EXPECT_EQ(quint8(d[0]), 5);
  EXPECT_EQ(longAt(d, 1), 1);
  EXPECT_EQ(longAt(d, 5), 2);
  // In two's complement -1 is four 0xff bytes, which cannot be confused with the blanks used as
  // filler.
  EXPECT_EQ(d.mid(9, 4), QByteArray(4, '\xff'));
  EXPECT_EQ(longAt(d, 13), 344);
  EXPECT_EQ(textAt(d, 17, 32), padded("Group header", 32));
  // The explicit length 5 is needed because the second byte is zero and would otherwise end the
  // literal after one byte.
  EXPECT_EQ(QByteArray(d.mid(49, 5)), QByteArray("\x01\x00\x01\x02\x03", 5));
  expectBlanksOutside(d, {{0, 54}});
  EXPECT_EQ(decodeBand(d), b);
}

// The fields follow each other without gaps: 17 + 32 = 49 and 49 + 32 = 81 for the two names, two
// single bytes, then 83 + 256 = 339 after the text. From there one byte, two longs, one byte, the
// 64-byte font name, two shorts and a long end at 417 + 4 = 421.
TEST(LayoutRecordCodec, ControlRecordSitsAtItsOffsets) {
  LayoutControlRecord c;
  c.slot = 4;
  c.x = 100;
  c.y = 21;
  c.width = 2000;
  c.height = -1;
  c.userFieldName = "Song artist";
  c.fieldName = "TUN:Artist";
  c.justification = "R";
  c.resizable = 1;
  c.text = "@n-12`2";
  c.transparent = 1;
  c.lineColour = 16711680;
  c.fillColour = -1;
  c.rounded = 1;
  c.fontName = "Arial";
  c.fontStyle = 400;
  c.fontSize = 9;
  c.fontColour = 12632256;
  const QByteArray d = encode(c);
  EXPECT_EQ(quint8(d[0]), 4);
  EXPECT_EQ(longAt(d, 1), 100);
  EXPECT_EQ(longAt(d, 5), 21);
  EXPECT_EQ(longAt(d, 9), 2000);
  EXPECT_EQ(longAt(d, 13), -1);
  EXPECT_EQ(textAt(d, 17, 32), padded("Song artist", 32));
  EXPECT_EQ(textAt(d, 49, 32), padded("TUN:Artist", 32));
  EXPECT_EQ(d[81], 'R');
  EXPECT_EQ(quint8(d[82]), 1);
  EXPECT_EQ(textAt(d, 83, 256), padded("@n-12`2", 256));
  EXPECT_EQ(quint8(d[339]), 1);
  EXPECT_EQ(longAt(d, 340), 16711680);
  EXPECT_EQ(longAt(d, 344), -1);
  EXPECT_EQ(quint8(d[348]), 1);
  EXPECT_EQ(textAt(d, 349, 64), padded("Arial", 64));
  EXPECT_EQ(shortAt(d, 413), 400);
  EXPECT_EQ(shortAt(d, 415), 9);
  EXPECT_EQ(longAt(d, 417), 12632256);
  expectBlanksOutside(d, {{0, 421}});
  EXPECT_EQ(decodeControl(d), c);
}

// A record as stored: the bytes at each offset given in hex, blanks everywhere else.
QByteArray stored(std::initializer_list<std::pair<int, const char*>> spans) {
  QByteArray d(TheDataSize, ' ');
  for (auto [at, hex] : spans) {
    const QByteArray b = QByteArray::fromHex(hex);
    // Replaces exactly as many bytes as the hex gives, so the record keeps its full length. A span
    // longer than its field would run into the next one.
    d.replace(at, b.size(), b);
  }
  return d;
}

// Records as designs already hold them read with their values and are written back byte for byte.
TEST(LayoutRecordCodec, StoredRecordsReadAndWriteBackByteForByte) {
  // The first bytes read as '1', 'L', then f8 2a 00 00, which is 0x2af8 or 11000, the paper width.
  // The detail height at offset 22 is ffffffff, which is -1.
  const QByteArray report = stored({{0, "314cf82a000034210000fa000000b004000004290000ffffffff436166e92053616e73"},
                                    {90, "bc020a004080ff00"}});
  const LayoutReportRecord a = decodeReport(report);
  EXPECT_EQ(a.orientation, QStringLiteral("L"));
  EXPECT_EQ(a.paperWidth, 11000);
  EXPECT_EQ(a.detailHeight, -1);
  // The accented letter is stored as the single byte e9, where UTF-8 would take two. Width limits
  // therefore count one byte for this letter, and encoding must turn it back into e9 for the
  // comparison below to hold.
  EXPECT_EQ(a.fontName, QStringLiteral("Caf\u00e9 Sans"));
  EXPECT_EQ(a.fontStyle, 700);
  EXPECT_EQ(a.fontColour, 0x00ff8040);
  EXPECT_EQ(encode(a), report);

  const QByteArray band = stored({{0, "0600000000fa000000ffffffff2c010000416c62756d20666f6f746572"}, {49, "0001000102"}});
  const LayoutBandRecord b = decodeBand(band);
  EXPECT_EQ(b.slot, 6);
  EXPECT_EQ(b.width, -1);
  EXPECT_EQ(b.name, QStringLiteral("Album footer"));
  EXPECT_EQ(b.pageBefore, 1);
  EXPECT_EQ(b.withNext, 2);
  EXPECT_EQ(encode(b), band);

  const QByteArray control = stored({{0, "057d000000fdffffffb80b0000fa000000416c62756d207469746c65"},
                                     {49, "414c423a416c62756d5469746c65"},
                                     {81, "430140733630"},
                                     {339, "01ff000000000000ff004c696265726174696f6e205365726966"},
                                     {413, "9003100080808000"}});
  const LayoutControlRecord c = decodeControl(control);
  EXPECT_EQ(c.y, -3);
  EXPECT_EQ(c.fieldName, QStringLiteral("ALB:AlbumTitle"));
  EXPECT_EQ(c.justification, QStringLiteral("C"));
  EXPECT_EQ(c.text, QStringLiteral("@s60"));
  // The colour is signed: the stored bytes 00 00 00 ff give 0xff000000, and with the top bit set
  // that reads as -16777216.
  EXPECT_EQ(c.fillColour, -16777216);
  EXPECT_EQ(c.fontName, QStringLiteral("Liberation Serif"));
  EXPECT_EQ(c.fontStyle, 912);
  EXPECT_EQ(c.fontColour, 8421504);
  EXPECT_EQ(encode(c), control);
}

TEST(LayoutRecordCodec, TextsAreCutToTheirWidthAndAZeroByteSurvivesTheTable) {
  LayoutControlRecord c;
  // Eight characters more than the 32-byte field at offset 49 can hold.
  c.fieldName = QString(40, QLatin1Char('F'));
  c.x = 0;  // four zero bytes inside the stored text
  const QByteArray d = encode(c);
  EXPECT_EQ(textAt(d, 49, 32), QByteArray(32, 'F'));
  // Offset 81 is the justification, left empty here. A blank shows that the surplus letters did
  // not spill into the next field.
  EXPECT_EQ(d[81], ' ');
  EXPECT_EQ(fromTheData(toTheData(d)), d);
  EXPECT_EQ(decodeControl(d).fieldName, QString(32, QLatin1Char('F')));
}

TEST(LayoutRecordCodec, RunIsReportThenBandsBySlotThenControlsBandByBand) {
  DesignLayout design;
  // The detail band is added first but has the higher slot, 4 against 2, so a run that merely kept
  // the order of the bands would fail.
  DesignBand detail{BandDetail, {}, {}};
  detail.band.slot = 4;
  detail.controls = {{KindField, {}}, {KindString, {}}};
  DesignBand header{BandPageHeader, {}, {}};
  header.band.slot = 2;
  header.controls = {{KindLine, {}}};
  design.bands = {detail, header};
  const auto run = MakeRun(design);
  ASSERT_EQ(run.size(), 6u);
  const std::vector<std::pair<char, int>> expected{{'A', 0}, {'B', BandPageHeader}, {'B', BandDetail},
                                                   {'C', KindLine}, {'C', KindField}, {'C', KindString}};
  for (size_t i = 0; i < run.size(); ++i) {
    EXPECT_EQ(run[i].type, expected[i].first) << i;
    EXPECT_EQ(run[i].bcType, expected[i].second) << i;
  }
  EXPECT_EQ(decodeControl(run[3].data).slot, 2);  // a control record takes its band's slot
  EXPECT_EQ(decodeControl(run[5].data).slot, 4);
}

class DesignRewrite : public DesignerFixture {};

// Builds n records in all: one report record, then n - 1 string controls numbered from 1. With n =
// 25 the last text is therefore tag + "24". The report record is there even for n below 1.
std::vector<LayoutRecord> stringsRun(int n, const QString& tag) {
  std::vector<LayoutRecord> run{{'A', 0, encode(LayoutReportRecord{})}};
  for (int i = 1; i < n; ++i) {
    LayoutControlRecord c;
    c.slot = 4;
    c.text = tag + QString::number(i);
    run.push_back({'C', KindString, encode(c)});
  }
  return run;
}

// Walks the whole table in key order and keeps the sequence number and text of one design. Every
// row is decoded as a control, so the text of the leading report row has no meaning and should not
// be compared.
std::vector<std::pair<qint32, QString>> stored(qint32 design) {
  std::vector<std::pair<qint32, QString>> out;
  ContentsRecord r(Contents);
  rt::Cursor c(Contents, ContentsRecord::DesignNumberSeq);
  c.setStart();
  while (c.next(r))
    if (r.DesignNumber == design) out.emplace_back(r.SequenceNumber, decodeControl(fromTheData(r.TheData)).text);
  return out;
}

TEST_F(DesignRewrite, FortyOldRecordsRewrittenByTwentyFiveLeaveOneToTwentyFive) {
  UseDesignerTable(Contents);
  ASSERT_TRUE(WriteDesignRecords(Contents, 7, stringsRun(40, "old")));
  ASSERT_TRUE(WriteDesignRecords(Contents, 8, stringsRun(3, "other")));
  // Fewer records than before: the 15 surplus old rows have to go, and numbering starts at 1 again
  // without gaps.
  ASSERT_TRUE(WriteDesignRecords(Contents, 7, stringsRun(25, "new")));
  const auto rows = stored(7);
  ASSERT_EQ(rows.size(), 25u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(rows[size_t(i)].first, i + 1);
  EXPECT_EQ(rows[24].second, "new24");
  EXPECT_EQ(stored(8).size(), 3u);  // another design is left alone
  ASSERT_TRUE(WriteDesignRecords(Contents, 7, stringsRun(30, "grown")));
  EXPECT_EQ(stored(7).size(), 30u);
  // Row 30 carries "grown29" because the report record takes number 1 and each text lags one
  // behind its row.
  EXPECT_EQ(stored(7).back(), (std::pair<qint32, QString>(30, "grown29")));
}

TEST_F(DesignRewrite, ReadersMeetReportBandsThenControlsByKind) {
  DesignLayout design;
  DesignBand detail{BandDetail, {}, {}};
  detail.band.slot = 4;
  // Given as text field, image, field, but expected back as image, field, text field.
  detail.controls = {{KindTextField, {}}, {KindImage, {}}, {KindField, {}}};
  DesignBand header{BandPageHeader, {}, {}};
  header.band.slot = 2;
  design.bands = {detail, header};
  UseDesignerTable(Contents);
  ASSERT_TRUE(WriteDesignRecords(Contents, 3, MakeRun(design)));
  std::vector<std::pair<char, int>> order;
  for (const LayoutRecord& r : ReadDesignRecords(Contents, 3)) order.emplace_back(r.type, r.bcType);
  EXPECT_EQ(order, (std::vector<std::pair<char, int>>{{'A', 0}, {'B', BandPageHeader}, {'B', BandDetail},
                                                      {'C', KindImage}, {'C', KindField}, {'C', KindTextField}}));
}

TEST_F(DesignRewrite, AFailedWriteLeavesTheStoredDesignAsItWas) {
  UseDesignerTable(Contents);
  ASSERT_TRUE(WriteDesignRecords(Contents, 7, stringsRun(10, "old")));
  // Another station holds the file for writing: the rewrite cannot begin and nothing changes.
  rt::Table other("Contents", "R_C", Contents.physicalName() + QStringLiteral("\\!Contents"), 1, ContentsRecord::layout());
  ASSERT_TRUE(other.open(rt::ExclusiveAccess));
  EXPECT_FALSE(WriteDesignRecords(Contents, 7, stringsRun(4, "new")));
  other.close();
  const auto rows = stored(7);
  ASSERT_EQ(rows.size(), 10u);
  // Ten records are one report and nine strings, so the last text is "old9".
  EXPECT_EQ(rows.back().second, "old9");
}

}  // namespace
}  // namespace bandlay::test
