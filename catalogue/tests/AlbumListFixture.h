#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "catalogue/tests/AlbumCatalogue.h"
#include "foundation/Settings.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace tvp::test {

// Each album list's test starts in a sandbox with the fakes registered and no settings.
class AlbumListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppSettings = Settings();
    AppSettings.DateFormat = QStringLiteral("d17");
    Buffers() = RecordBuffers();
    registerFakes();
  }

  // A list behind its window: L is BrowseAlbums, SelectAlbum or BrowseAlbumsAndSongs; `first` gives its
  // album list. A tab given is stored as AlbumTab and applied with SaveLastTab.
  template <class L>
  std::unique_ptr<L> open(int request = 0, int rows = 12, int tab = 0) {
    if (tab != 0) {
      AppSettings.SaveLastTab = 1;
      rt::Ini::putNumber(SettingsSection, QStringLiteral("AlbumTab"), tab, MainIniName);
    }
    auto list = std::make_unique<L>(request);
    for (PageLoadedBrowse* l : lists(*list)) l->setVisibleRows(rows);
    lists(*list).front()->windowOpened();
    return list;
  }

  template <class L>
  static std::vector<PageLoadedBrowse*> lists(L& l) {
    if constexpr (requires { l.songs(); })
      return {&l.albums(), &l.songs()};
    else
      return {&l.list()};
  }

  rt::test::Sandbox sandbox_;
  rt::test::ScriptedPrompts prompts_;
};

}  // namespace tvp::test
