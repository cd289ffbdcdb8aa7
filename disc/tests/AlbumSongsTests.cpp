// Writing an album's songs as one batch.
#include <gtest/gtest.h>

#include "disc/AlbumSongs.h"
#include "disc/tests/DiscFixture.h"
#include "runtime/store/Transaction.h"

namespace {

struct WriteBatchTest : disctest::DiscFixture {};

TEST_F(WriteBatchTest, AWriteThatFailsLeavesNothingStoredAndNoTransactionOpen) {
  addSong(1, 7, 1, 1, "Kept");
  prompts.answer(rt::ButtonOk);
  const bool stored = tvp::WriteBatch(tvp::Tunavist, [] {
    tvp::TunavistRecord s;
    s.ID = 2;
    s.AlbumID = 7;
    s.Side = 1;
    s.TrackNumber = 2;
    s.Title = "Written first";
    // The add runs first and succeeds; `&& false` then makes the batch report failure, so there is
    // a stored song for it to take back and the count stays at 1.
    return tvp::Tunavist.add(s) && false;
  });
  EXPECT_FALSE(stored);
  EXPECT_FALSE(rt::inTransaction());
  EXPECT_EQ(tvp::Tunavist.records(), 1);
  ASSERT_EQ(prompts.shown().size(), 1u) << "the user is told once";

  // Song 3 takes the place on side 1, track 2 that the failed batch tried to fill.
  EXPECT_TRUE(tvp::WriteBatch(tvp::Tunavist, [] {
    tvp::TunavistRecord s;
    s.ID = 3;
    s.AlbumID = 7;
    s.Side = 1;
    s.TrackNumber = 2;
    return tvp::Tunavist.add(s);
  })) << "the next batch can begin";
  EXPECT_EQ(tvp::Tunavist.records(), 2);
}

}  // namespace
