/*
 * Builds two table objects over the same file, each made on first call and then shared.
 */
#include "runtime/store/tests/StoreFixture.h"

RT_LAYOUT(SongRec, T_SONG)
RT_LAYOUT(SongRecV1, T_SONG_V1)

rt::Table& songs() {
  static rt::Table t(QStringLiteral("Songs"), QStringLiteral("SNG"), QStringLiteral("songs"), 2, SongRec::layout());
  return t;
}
rt::Table& songsV1() {
  // Same file name as songs(), so opening a version 2 file through this table fails with
  // LayoutDiffers.
  static rt::Table t(QStringLiteral("Songs"), QStringLiteral("SNG"), QStringLiteral("songs"), 1, SongRecV1::layout());
  return t;
}

RT_RECORD_TABLE(SongRec, songs())
RT_RECORD_TABLE(SongRecV1, songsV1())
