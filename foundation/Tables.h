#pragma once
// The catalogue's tables: one declaration each (fields, memos, keys), the record structs built from them,
// the tables themselves, the record buffers of the current logical thread, and the per-table use counts.
//
//   tvp::UseTable(tvp::Tunavist);          // open on the first use (OpenDataFile), count the use
//   tvp::TunavistRecord& tun = tvp::TUN();  // this logical thread's buffer
//   tun.ID = 7;
//   tvp::Tunavist.get(tun, tvp::TunavistRecord::KeyID);
//   tvp::ReleaseTable(tvp::Tunavist);       // close with the last use
//
// A called procedure runs on its caller's logical thread and so shares its buffers; a started one has
// its own set, cleared. `ImportAlbums` and `ImportSongs` have the layouts of `Album` and `Tunavist`
// under their own prefixes; their file names are set at run time (ImportAlbumsName, ImportSongsName).
#include "runtime/store/Record.h"
#include "runtime/store/Table.h"

namespace tvp {

#define TVP_TUNAVIST(F, M, K)                                          \
  F(Artist, STRING, 50)                                                \
  F(Title, STRING, 50)                                                 \
  F(Mix, STRING, 30)                                                   \
  F(Album, STRING, 50)                                                 \
  F(Media, STRING, 20)                                                 \
  F(FileNumber, STRING, 20)                                            \
  F(ReleaseDate, LONG, 4)                                              \
  F(CategoryID, LONG, 4)                                               \
  F(ChartNumber, BYTE, 1)                                              \
  F(TrackNumber, BYTE, 1)                                              \
  F(Side, BYTE, 1)                                                     \
  F(Time, LONG, 4)                                                     \
  F(UserDefinedKeyField, STRING, 30)                                   \
  F(AdditionalInformation1, STRING, 80)                                \
  F(AdditionalInformation2, STRING, 80)                                \
  F(AdditionalInformation3, STRING, 80)                                \
  F(BeatsPerMinute, LONG, 4)                                           \
  F(Style, STRING, 30)                                                 \
  F(Composer, STRING, 80)                                              \
  F(LastPlayed, LONG, 4)                                               \
  F(Skips, BYTE, 1)                                                    \
  F(EndType, STRING, 6)                                                \
  F(InOut, STRING, 20)                                                 \
  F(Rating, BYTE, 1)                                                   \
  F(Live, BYTE, 1)                                                     \
  F(DoNotPlay, BYTE, 1)                                                \
  F(ID, LONG, 4)                                                       \
  F(AlbumID, LONG, 4)                                                  \
  F(CDDBString, STRING, 8)                                             \
  F(AssociatedWAVFile, STRING, 128)                                    \
  M(Recording, 256)                                                    \
  M(PerformanceNotes, 256)                                             \
  M(Notes, 2000)                                                       \
  K(SongsByArtist, Dup, Artist, Title, Mix)                            \
  K(SongsByTitle, Dup, Title, Artist)                                  \
  K(SongsByAlbum, Dup, Album, Artist, Side, TrackNumber, Title)        \
  K(SongsByMedia, Dup, Media, FileNumber, Title)                       \
  K(SongsByCategory, Dup | NoEmpty, CategoryID, Artist, Title, Album)  \
  K(SongsByChartNumber, Dup | NoEmpty, ChartNumber, Artist, Title)     \
  K(SongsByUserDefinedKey, Dup | NoEmpty, UserDefinedKeyField, Artist, Title) \
  K(KeyID, Primary | NoEmpty, ID)                                      \
  K(KeyAlbumID, Dup | NoEmpty, AlbumID, Side, TrackNumber)             \
  K(KeyBeatsPerMinute, Dup | NoEmpty, BeatsPerMinute, Title, Artist)   \
  K(KeyFileNumber, Dup | NoEmpty, FileNumber)                          \
  K(KeyMix, Dup | NoEmpty, Mix, Title, Artist)

#define TVP_ALBUM(F, M, K)                                             \
  F(AlbumID, LONG, 4)                                                  \
  F(Artist, STRING, 50)                                                \
  F(Album, STRING, 50)                                                 \
  F(Media, STRING, 20)                                                 \
  F(FileNumber, STRING, 20)                                            \
  F(ReleaseDate, LONG, 4)                                              \
  F(CategoryID, DECIMAL, 6)                                            \
  F(AssociatedWAVFile, STRING, 128)                                    \
  F(AssociatedImage, STRING, 128)                                      \
  F(CDIdentifier, STRING, 24)                                          \
  F(XCCD, STRING, 32)                                                  \
  F(CDDBString, STRING, 255)                                           \
  F(Playlist, STRING, 70)                                              \
  F(Rating, BYTE, 1)                                                   \
  F(TotalTime, LONG, 4)                                                \
  M(Recording, 256)                                                    \
  M(Performance, 256)                                                  \
  M(Notes, 2000)                                                       \
  K(KeyAlbumID, Primary | NoEmpty, AlbumID)                            \
  K(KeyAlbum, Unique | NoEmpty, Album, Artist)                         \
  K(KeyArtist, Unique | NoEmpty, Artist, Album)                        \
  K(KeyCDIdentifier, Unique | NoEmpty, CDIdentifier)                   \
  K(KeyFileNumber, Dup | NoEmpty, FileNumber)                          \
  K(KeyCategory, Dup | NoEmpty, CategoryID, Album, Artist)             \
  K(KeyCategoryArtist, Dup | NoEmpty, CategoryID, Artist, Album)

#define TVP_CATEGORIES(F, M, K)                                        \
  F(CategoryID, DECIMAL, 6)                                            \
  F(Category, STRING, 30)                                              \
  K(KeyCategoryID, Primary | NoEmpty, CategoryID)                      \
  K(KeyCategory, Unique | NoEmpty, Category)

#define TVP_MEDIA(F, M, K) F(Media, STRING, 20) K(KeyMedia, Unique | NoEmpty, Media)

#define TVP_ARTISTS(F, M, K)                                           \
  F(Artist, STRING, 50)                                                \
  F(CategoryID, LONG, 4)                                               \
  K(K_Artist, Primary | NoEmpty, Artist)

#define TVP_CONFIGURATION(F, M, K)                                     \
  F(DataType, STRING, 40)                                              \
  F(DataValue, STRING, 80)                                             \
  K(KeyDataType, Unique | NoEmpty, DataType)

#define TVP_PLAYLISTMASTER(F, M, K)                                    \
  F(PlaylistID, LONG, 4)                                               \
  F(PlaylistDescription, STRING, 30)                                   \
  F(LastEditDate, LONG, 4)                                             \
  M(Notes, 1000)                                                       \
  K(KeyPlaylistID, Primary | NoEmpty, PlaylistID)                      \
  K(KeyPlaylistDescription, Unique | NoEmpty, PlaylistDescription)

#define TVP_PLAYLISTDETAILS(F, M, K)                                   \
  F(PlaylistID, LONG, 4)                                               \
  F(PlaylistSeq, DECIMAL, 6)                                           \
  F(ID, DECIMAL, 6)                                                    \
  F(PlaylistNotes, STRING, 40)                                         \
  F(LastWeek, STRING, 3)                                               \
  F(ThisWeek, STRING, 3)                                               \
  F(HighestChartPosition, STRING, 3)                                   \
  K(KeyPlaylistID, Primary | NoEmpty, PlaylistID, PlaylistSeq)         \
  K(KeyID, Dup, ID)

#define TVP_LABELS(F, M, K)                                            \
  F(LabelID, DECIMAL, 6)                                               \
  F(LabelDescription, STRING, 30)                                      \
  F(LabelType, STRING, 9)                                              \
  F(AlbumID, LONG, 4)                                                  \
  F(CDSpine, STRING, 100)                                              \
  F(CDSpineFontID, LONG, 4)                                            \
  F(CDTitle, STRING, 100)                                              \
  F(CDTitleFontID, LONG, 4)                                            \
  F(CDCoverTextFontID, LONG, 4)                                        \
  F(CDInsideTextFontID, LONG, 4)                                       \
  F(CDSpineJustification, STRING, 6)                                   \
  F(CDTextJustification, STRING, 6)                                    \
  F(CDBackCoverJustification, STRING, 6)                               \
  F(CassetteFlapFontID, LONG, 4)                                       \
  F(CassetteTitleFontID, LONG, 4)                                      \
  F(CassetteContentsFontID, LONG, 4)                                   \
  F(CassetteFormat, STRING, 20)                                        \
  F(ImageName, STRING, 255)                                            \
  F(ImagePositionX, LONG, 4)                                           \
  F(ImagePositionY, LONG, 4)                                           \
  F(ImageSize, STRING, 20)                                             \
  F(ImageSizeX, LONG, 4)                                               \
  F(ImageSizeY, STRING, 20)                                            \
  M(CDCoverText, 3000)                                                 \
  M(CDInsideText, 3000)                                                \
  M(CassetteFlap, 1024)                                                \
  M(CassetteTitle, 1024)                                               \
  M(CassetteContentsA, 3000)                                           \
  M(CassetteContentsB, 3000)                                           \
  K(KeyLabelID, Primary | NoEmpty, LabelID)                            \
  K(KeyLabelDescription, Unique | NoEmpty, LabelDescription)           \
  K(KeyLabelType, Dup | NoEmpty, LabelType, LabelDescription)

#define TVP_FONTS(F, M, K)                                             \
  F(FontID, DECIMAL, 6)                                                \
  F(TypeFace, STRING, 32)                                              \
  F(Size, STRING, 32)                                                  \
  F(Colour, STRING, 32)                                                \
  F(Style, STRING, 32)                                                 \
  K(KeyFontID, Primary | NoEmpty, FontID)                              \
  K(KeyTypeFace, Unique | NoEmpty, TypeFace, Size, Colour, Style)

#define TVP_ADDWIZARD(F, M, K)                                         \
  F(Instance, DECIMAL, 6)                                              \
  F(Side, BYTE, 1)                                                     \
  F(Track, DECIMAL, 2)                                                 \
  F(Artist, STRING, 50)                                                \
  F(Title, STRING, 50)                                                 \
  F(Time, LONG, 4)                                                     \
  K(KeyInstance, Primary | NoEmpty, Instance, Side, Track)

#define TVP_TVPTIPS(F, M, K)                                           \
  F(Tip, STRING, 1024)                                                 \
  F(ID, LONG, 4)                                                       \
  K(KeyTip, Unique | NoEmpty, Tip)                                     \
  K(KeyID, Primary | NoEmpty, ID)

RT_RECORD(TunavistRecord, TVP_TUNAVIST)
RT_RECORD(AlbumRecord, TVP_ALBUM)
RT_RECORD(CategoriesRecord, TVP_CATEGORIES)
RT_RECORD(MediaRecord, TVP_MEDIA)
RT_RECORD(ArtistsRecord, TVP_ARTISTS)
RT_RECORD(ConfigurationRecord, TVP_CONFIGURATION)
RT_RECORD(PlaylistMasterRecord, TVP_PLAYLISTMASTER)
RT_RECORD(PlaylistDetailsRecord, TVP_PLAYLISTDETAILS)
RT_RECORD(LabelsRecord, TVP_LABELS)
RT_RECORD(FontsRecord, TVP_FONTS)
RT_RECORD(AddWizardRecord, TVP_ADDWIZARD)
RT_RECORD(TVPTipsRecord, TVP_TVPTIPS)

extern rt::Table Tunavist;         // TUN  "tvpdata"   version 8
extern rt::Table Album;            // ALB  "tvpalbum"  version 4
extern rt::Table Categories;       // CAT  "TVPCAT"    version 1
extern rt::Table Media;            // MED  "tvpmedia"  version 1
extern rt::Table Artists;          // ART  "TVPARTST"  version 0
extern rt::Table Configuration;    // CF   "TVPConf"   version 1, encrypted under its owner password
extern rt::Table PlaylistMaster;   // PLD  "tvpplist"  version 1
extern rt::Table PlaylistDetails;  // PLA  "tvppldet"  version 2
extern rt::Table Labels;           // LAB  "tvplabel"  version 2
extern rt::Table Fonts;            // FON  "tvpfont"   version 1
extern rt::Table AddWizard;        // AW   "TVPAdWiz"  version 2
extern rt::Table TVPTips;          // TIP  "TVPTIPS"   version 0
extern rt::Table ImportAlbums;     // IA   file name from ImportAlbumsName, version 4
extern rt::Table ImportSongs;      // IS   file name from ImportSongsName, version 8

// The highest number a new category may take: songs hold a category's number in a LONG.
inline constexpr qint64 kLastCategoryID = std::numeric_limits<qint32>::max();

// Every catalogue table, in the order ProgramStart registers them.
const std::vector<rt::Table*>& AllTables();
// The table whose prefix ("TUN") or label ("Tunavist") this is, without regard to case; null if none.
rt::Table* TableNamed(const QString& prefixOrLabel);

// A field or memo of a catalogue table by its full name, as the program's own code names it
// ("TUN:Artist", "CAT:Category"): an unknown prefix or field throws rt::UnknownName.
struct NamedField {
  rt::Table* table;
  int field;
  // This logical thread's buffer of the table.
  rt::Record& buffer() const;
  rt::Value value() const;
};
NamedField FieldNamed(const QString& name);

// The record buffers of one logical thread.
struct RecordBuffers {
  TunavistRecord TUN;
  AlbumRecord ALB;
  CategoriesRecord CAT;
  MediaRecord MED;
  ArtistsRecord ART;
  ConfigurationRecord CF;
  PlaylistMasterRecord PLD;
  PlaylistDetailsRecord PLA;
  LabelsRecord LAB;
  FontsRecord FON;
  AddWizardRecord AW;
  TVPTipsRecord TIP;
  AlbumRecord IA{ImportAlbums};
  TunavistRecord IS{ImportSongs};
  // The buffer of a table by its object (for code that works on any table); a table with no buffer here
  // throws rt::UnknownName.
  rt::Record& of(const rt::Table& t);
};

// The current logical thread's buffers.
RecordBuffers& Buffers();
// The buffer of a table declared outside the catalogue (the report designer's, which keeps one buffer per
// table for the whole process), for the list and form machinery; RecordBuffers::of and TableNamed find it
// from then on.
void RegisterRecordBuffer(const rt::Table& t, rt::Record& (*buffer)());
inline TunavistRecord& TUN() { return Buffers().TUN; }
inline AlbumRecord& ALB() { return Buffers().ALB; }
inline CategoriesRecord& CAT() { return Buffers().CAT; }
inline MediaRecord& MED() { return Buffers().MED; }
inline ArtistsRecord& ART() { return Buffers().ART; }
inline ConfigurationRecord& CF() { return Buffers().CF; }
inline PlaylistMasterRecord& PLD() { return Buffers().PLD; }
inline PlaylistDetailsRecord& PLA() { return Buffers().PLA; }
inline LabelsRecord& LAB() { return Buffers().LAB; }
inline FontsRecord& FON() { return Buffers().FON; }
inline AddWizardRecord& AW() { return Buffers().AW; }
inline TVPTipsRecord& TIP() { return Buffers().TIP; }
inline AlbumRecord& IA() { return Buffers().IA; }
inline TunavistRecord& IS() { return Buffers().IS; }

// The run-time file names of the import tables (255 characters each); set before opening them.
void SetImportAlbumsName(const QString& name);
void SetImportSongsName(const QString& name);

// Where the owner password of `Configuration` lives: key "ConfigurationOwner" of section
// "Global Settings" in "RAVir98.INI". When the user's settings lack it, the installation default in
// "tvp-defaults.ini" beside the program is taken and copied into the settings; no password is compiled in.
QString ConfigurationOwner();
// What the user is told when neither holds it: which setting is missing and where it goes.
QString OwnerSettingMissing();

// ProgramStart step 2: once per process, registers the driver and the 14 tables with the upgrade
// library, hands Configuration its owner password, and has damaged keys met while reading rebuilt
// when the user agrees.
void RegisterTables();

}  // namespace tvp
