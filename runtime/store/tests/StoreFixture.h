#pragma once
// A small table declaration covering every field type and key attribute, for the store's tests.
#include "runtime/store/Record.h"
#include "runtime/store/Table.h"

#define T_SONG(F, M, K)                          \
  F(Artist, STRING, 20)                          \
  F(Title, STRING, 20)                           \
  F(ID, LONG, 4)                                 \
  F(Side, BYTE, 1)                               \
  F(Cat, DECIMAL, 6)                             \
  M(Notes, 100)                                  \
  K(ByArtist, Dup, Artist, Title)                \
  K(KeyID, Primary | NoEmpty, ID)                \
  K(ByCat, Dup | NoEmpty, Cat, Artist)           \
  K(ByTitle, Unique | NoEmpty, Title)

RT_RECORD(SongRec, T_SONG)

// The same table one structure version earlier: no Cat, Side as text, and a field since dropped.
#define T_SONG_V1(F, M, K)                       \
  F(Artist, STRING, 30)                          \
  F(Title, STRING, 20)                           \
  F(ID, LONG, 4)                                 \
  F(Side, STRING, 3)                             \
  F(Dropped, STRING, 10)                         \
  K(ByArtist, Dup, Artist, Title)                \
  K(KeyID, Primary | NoEmpty, ID)

RT_RECORD(SongRecV1, T_SONG_V1)

// The table "songs" of version 2 and its older self; each test makes its own to start closed.
rt::Table& songs();
rt::Table& songsV1();
