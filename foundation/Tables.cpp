/*
 * Defines the catalogue's tables, finds them and their record buffers by name or by object, and
 * prepares them for opening. A name goes through TableNamed to a table, and from there through
 * RecordBuffers::of to the buffer belonging to the current logical thread. Tables declared
 * elsewhere join both lookups through one process-wide map, which is consulted after the
 * catalogue's own. RegisterTables gives Configuration its owner password and announces the tables
 * to the upgrade library.
 */
#include "foundation/Tables.h"

#include <map>

#include <QCoreApplication>

#include "foundation/DamagedRecords.h"
#include "foundation/OpenDataFile.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Upgrade.h"
#include "runtime/ui/Thread.h"
#include "runtime/values/UnknownName.h"

namespace tvp {

RT_LAYOUT(TunavistRecord, TVP_TUNAVIST)
RT_LAYOUT(AlbumRecord, TVP_ALBUM)
RT_LAYOUT(CategoriesRecord, TVP_CATEGORIES)
RT_LAYOUT(MediaRecord, TVP_MEDIA)
RT_LAYOUT(ArtistsRecord, TVP_ARTISTS)
RT_LAYOUT(ConfigurationRecord, TVP_CONFIGURATION)
RT_LAYOUT(PlaylistMasterRecord, TVP_PLAYLISTMASTER)
RT_LAYOUT(PlaylistDetailsRecord, TVP_PLAYLISTDETAILS)
RT_LAYOUT(LabelsRecord, TVP_LABELS)
RT_LAYOUT(FontsRecord, TVP_FONTS)
RT_LAYOUT(AddWizardRecord, TVP_ADDWIZARD)
RT_LAYOUT(TVPTipsRecord, TVP_TVPTIPS)

rt::Table Tunavist("Tunavist", "TUN", "tvpdata", 8, TunavistRecord::layout());
rt::Table Album("Album", "ALB", "tvpalbum", 4, AlbumRecord::layout());
rt::Table Categories("Categories", "CAT", "TVPCAT", 1, CategoriesRecord::layout());
rt::Table Media("Media", "MED", "tvpmedia", 1, MediaRecord::layout());
rt::Table Artists("Artists", "ART", "TVPARTST", 0, ArtistsRecord::layout());
rt::Table Configuration("Configuration", "CF", "TVPConf", 1, ConfigurationRecord::layout(), rt::Table::Encrypted);
rt::Table PlaylistMaster("PlaylistMaster", "PLD", "tvpplist", 1, PlaylistMasterRecord::layout());
rt::Table PlaylistDetails("PlaylistDetails", "PLA", "tvppldet", 2, PlaylistDetailsRecord::layout());
rt::Table Labels("Labels", "LAB", "tvplabel", 2, LabelsRecord::layout());
rt::Table Fonts("Fonts", "FON", "tvpfont", 1, FontsRecord::layout());
rt::Table AddWizard("AddWizard", "AW", "TVPAdWiz", 2, AddWizardRecord::layout());
rt::Table TVPTips("TVPTips", "TIP", "TVPTIPS", 0, TVPTipsRecord::layout());
// The import tables reuse the Album and Tunavist layouts, so a field or key changed there changes
// here too, and the version numbers (4 and 8) must stay equal to theirs. The file name starts
// empty and comes from SetImportAlbumsName or SetImportSongsName.
rt::Table ImportAlbums("ImportAlbums", "IA", "", 4, AlbumRecord::layout());
rt::Table ImportSongs("ImportSongs", "IS", "", 8, TunavistRecord::layout());

RT_RECORD_TABLE(TunavistRecord, ::tvp::Tunavist)
RT_RECORD_TABLE(AlbumRecord, ::tvp::Album)
RT_RECORD_TABLE(CategoriesRecord, ::tvp::Categories)
RT_RECORD_TABLE(MediaRecord, ::tvp::Media)
RT_RECORD_TABLE(ArtistsRecord, ::tvp::Artists)
RT_RECORD_TABLE(ConfigurationRecord, ::tvp::Configuration)
RT_RECORD_TABLE(PlaylistMasterRecord, ::tvp::PlaylistMaster)
RT_RECORD_TABLE(PlaylistDetailsRecord, ::tvp::PlaylistDetails)
RT_RECORD_TABLE(LabelsRecord, ::tvp::Labels)
RT_RECORD_TABLE(FontsRecord, ::tvp::Fonts)
RT_RECORD_TABLE(AddWizardRecord, ::tvp::AddWizard)
RT_RECORD_TABLE(TVPTipsRecord, ::tvp::TVPTips)

const std::vector<rt::Table*>& AllTables() {
  static const std::vector<rt::Table*> all{&AddWizard, &Album,   &Artists,        &Categories,      &Configuration,
                                           &Fonts,     &ImportAlbums, &ImportSongs, &Labels,          &TVPTips,
                                           &Media,     &Tunavist, &PlaylistDetails, &PlaylistMaster};
  return all;
}

namespace {
// The map is a local static, built on first use, so a table can be registered from another file's
// static initialiser whatever the order of initialisation.
std::map<const rt::Table*, rt::Record& (*)()>& otherBuffers() {
  static std::map<const rt::Table*, rt::Record& (*)()> buffers;
  return buffers;
}
}  // namespace

// Catalogue tables are tried first, so an outside table that shares a prefix or label with one of
// them is not found by name.
rt::Table* TableNamed(const QString& name) {
  const auto named = [&](const rt::Table* t) {
    return t->prefix().compare(name, Qt::CaseInsensitive) == 0 || t->label().compare(name, Qt::CaseInsensitive) == 0;
  };
  for (rt::Table* t : AllTables())
    if (named(t)) return t;
  for (const auto& [t, buffer] : otherBuffers())
    if (named(t)) return const_cast<rt::Table*>(t);
  return nullptr;
}

NamedField FieldNamed(const QString& name) {
  rt::Table* t = TableNamed(name.section(QLatin1Char(':'), 0, 0));
  // The colon is checked separately because section() returns the whole text when there is none: a
  // bare "TUN" would find the table without naming a field.
  if (!t || !name.contains(QLatin1Char(':'))) throw rt::UnknownName(name, QStringLiteral("the catalogue tables"));
  return {t, t->field(name)};
}

// The buffer is looked up on every call, so a NamedField holds no thread's data and may be kept;
// it reads whichever logical thread is current.
rt::Record& NamedField::buffer() const { return Buffers().of(*table); }
rt::Value NamedField::value() const { return buffer().get(field); }

// Registering the same table again replaces its earlier function.
void RegisterRecordBuffer(const rt::Table& t, rt::Record& (*buffer)()) { otherBuffers()[&t] = buffer; }

rt::Record& RecordBuffers::of(const rt::Table& t) {
  // The match is on the table object's address, not the record type: ALB and IA are both
  // AlbumRecord and differ only in the table they were built with. A table added to the catalogue
  // needs its buffer in this list as well.
  rt::Record* all[] = {&TUN, &ALB, &CAT, &MED, &ART, &CF, &PLD, &PLA, &LAB, &FON, &AW, &TIP, &IA, &IS};
  for (rt::Record* r : all)
    if (&r->table() == &t) return *r;
  if (const auto it = otherBuffers().find(&t); it != otherBuffers().end()) return it->second();
  throw rt::UnknownName(t.label(), QStringLiteral("the record buffers"));
}

RecordBuffers& Buffers() { return rt::Thread::current().local<RecordBuffers>(); }

void SetImportAlbumsName(const QString& name) { ImportAlbums.setFileName(rt::cut(name, 255)); }
void SetImportSongsName(const QString& name) { ImportSongs.setFileName(rt::cut(name, 255)); }

namespace {
const QString kOwnerSection = QStringLiteral("Global Settings");
const QString kOwnerKey = QStringLiteral("ConfigurationOwner");
const QString kOwnerSettings = QStringLiteral("RAVir98.INI");
}  // namespace

QString OwnerSettingMissing() {
  return QStringLiteral("No owner password: set \"%1\" in section \"%2\" of %3").arg(kOwnerKey, kOwnerSection, kOwnerSettings);
}

QString ConfigurationOwner() {
  const QString &section = kOwnerSection, &key = kOwnerKey, &settings = kOwnerSettings;
  QString owner = rt::Ini::get(section, key, QString(), settings);
  // An empty setting counts as missing. Once the default has been copied, the settings win, so a
  // later change to the defaults file has no effect. If both are empty nothing is written, and the
  // next call looks again.
  if (owner.isEmpty()) {
    owner = rt::Ini::get(section, key, QString(), QCoreApplication::applicationDirPath() + QStringLiteral("/tvp-defaults.ini"));
    if (!owner.isEmpty()) rt::Ini::put(section, key, owner, settings);
  }
  return owner;
}

void RegisterTables() {
  static bool registered = false;
  // This stands before the registered check, so every call reads the owner password afresh, while
  // the steps below run once.
  Configuration.setOwner(ConfigurationOwner());
  if (registered) return;
  registered = true;
  rt::Table::setKeyRepair(RebuildKeys);
  TellDamagedRecords();
  rt::ds_AddDriver(QStringLiteral("Tps"));
  rt::ds_IgnoreDriver(QStringLiteral("AllFiles"), 1);
  for (rt::Table* t : AllTables()) rt::ds_UsingFile(*t, t->prefix(), t->label(), t->version());
}

}  // namespace tvp
