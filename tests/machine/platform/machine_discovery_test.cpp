// Finding the Wine prefixes of a home folder laid out as each program that
// keeps prefixes lays them out.
#include <gtest/gtest.h>
#include <unistd.h>

#include "machine/host/steam_files.h"
#include "machine/machine_discovery.h"
#include "machine/wine/wine_server.h"
#include "support/fake_wine_server.h"
#include "support/temp_folder.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using machine::FoundMachine;

// Writes the three hives that make a folder count as a prefix; a header line in each is enough for
// discovery. The folder may be given relative to home or as a full path below it, and both forms
// are used here.
void MakePrefix(const TempFolder& home, const fs::path& dir) {
  for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) home.Write(dir / hive, "WINE REGISTRY Version 2\n");
}

// The parts of a found machine that the tests compare. The defaulted equality lets whole lists be
// compared in one step, order included.
struct Listed {
  std::string path, name, kind;
  bool operator==(const Listed&) const = default;
};
// GoogleTest finds this by the type's namespace and uses it to print a mismatch as readable text
// instead of raw bytes.
void PrintTo(const Listed& l, std::ostream* os) { *os << l.kind << " " << l.name << " " << l.path; }

// Paths are made relative to home so the expected list can be written as constants.
// lexically_relative works on the text alone and resolves no links, so a prefix reported by way of
// a linked folder would show up under that other path.
std::vector<Listed> Listing(const std::vector<FoundMachine>& found, const fs::path& home) {
  std::vector<Listed> out;
  for (const auto& m : found) out.push_back({m.path.lexically_relative(home).string(), m.name, m.kind});
  return out;
}

TEST(MachineDiscovery, FindsEachKindOfPrefixOnceAndSkipsFoldersThatAreNone) {
  TempFolder home;
  MakePrefix(home, ".wine");
  MakePrefix(home, ".local/share/wineprefixes/office");
  home.Write(".local/share/wineprefixes/half-made/user.reg", "");  // not a prefix: two hives missing
  MakePrefix(home, ".local/share/bottles/bottles/gaming");
  // The name in this file goes before the folder's: the prefix is listed as "My Games", not
  // "gaming".
  home.Write(".local/share/bottles/bottles/gaming/bottle.yml", "Arch: win64\nName: My Games\nRunner: wine\n");
  MakePrefix(home, "Games/diablo");
  // The prefix is given as a full path inside the file, so its text has to be put together from
  // the temporary home folder.
  home.Write(".config/lutris/games/diablo-1700000000.yml",
             "game:\n  exe: drive_c/Diablo/Diablo.exe\n  prefix: " + (home / "Games/diablo").string() +
                 "\nsystem: {}\n");
  home.Write(".config/lutris/games/native.yml", "game:\n  exe: /usr/games/foo\n");  // no prefix

  // Steam: its own library, and a second one its library list names.
  const fs::path steam = home / ".local/share/Steam";
  // No default place leads to this library; it is reached only through the "1" entry of the
  // library list below.
  const fs::path second = home / "SteamLibrary";
  MakePrefix(home, steam / "steamapps/compatdata/220/pfx");
  // The second "name" sits in a nested block. Only the one directly under AppState names the game,
  // although the nested one comes later in the text.
  home.Write(steam / "steamapps/appmanifest_220.acf",
             "\"AppState\"\n{\n\t\"appid\"\t\t\"220\"\n\t\"name\"\t\t\"Half-Life 2\"\n"
             "\t\"UserConfig\"\n\t{\n\t\t\"name\"\t\t\"not this\"\n\t}\n}\n");
  // Libraries are the numbered blocks with a "path". The "570" under "apps" is a number with a
  // text value too, but names no library and must not be taken for one.
  home.Write(steam / "steamapps/libraryfolders.vdf",
             "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() +
                 "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + second.string() +
                 "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"570\"\t\t\"123\"\n\t\t}\n\t}\n}\n");
  MakePrefix(home, second / "steamapps/compatdata/570/pfx");
  // The same format on a single line: spacing and line breaks carry no meaning.
  home.Write(second / "steamapps/appmanifest_570.acf", "\"AppState\" { \"name\" \"Dota 2\" }");
  // Without a manifest the name is made from the folder's number, here "Steam app 999".
  MakePrefix(home, second / "steamapps/compatdata/999/pfx");               // no manifest
  // The pfx folder is there but holds no hives, so app 1000 is missing from the expected list.
  fs::create_directories(second / "steamapps/compatdata/1000/pfx");       // a game never started
  fs::create_directories(home / ".steam");
  fs::create_symlink(steam, home / ".steam/steam");  // the same library again

  // $WINEPREFIX naming a prefix found already adds nothing.
  machine::DiscoveryPlaces places{home.path(), home / ".wine", home / ".local/share/veltrix/machine"};
  // The order counts as well. The last entry is the default machine's folder, which is listed
  // although nothing has created it yet.
  const std::vector<Listed> expected = {
      {".wine", ".wine", "wine"},
      {".local/share/wineprefixes/office", "office", "winetricks"},
      {".local/share/bottles/bottles/gaming", "My Games", "bottles"},
      {"Games/diablo", "diablo", "lutris"},
      {".local/share/Steam/steamapps/compatdata/220/pfx", "Half-Life 2", "proton"},
      {"SteamLibrary/steamapps/compatdata/570/pfx", "Dota 2", "proton"},
      {"SteamLibrary/steamapps/compatdata/999/pfx", "Steam app 999", "proton"},
      {".local/share/veltrix/machine", "Veltrix", "veltrix"},
  };
  EXPECT_EQ(Listing(machine::DiscoverMachines(places), home.path()), expected);

  // A $WINEPREFIX elsewhere is listed last, under its own kind.
  MakePrefix(home, "elsewhere/work");
  places.wine_prefix = home / "elsewhere/work";
  const auto found = machine::DiscoverMachines(places);
  // Checked first because back() needs a non-empty list; one more than the eight before shows that
  // nothing else changed.
  ASSERT_EQ(found.size(), expected.size() + 1);
  EXPECT_EQ(Listing({found.back()}, home.path()), (std::vector<Listed>{{"elsewhere/work", "work", "wineprefix"}}));
}

TEST(MachineDiscovery, MarksAPrefixThatWineRunsOn) {
  TempFolder home;
  MakePrefix(home, ".wine");
  // The process id keeps test programs that run at the same time from sharing a socket folder.
  const std::string server_folder = "veltrix-test-discovery-" + std::to_string(::getpid());
  home.Write(".wine/wineserver", server_folder + "\n");  // Debian's Wine names its socket folder here
  const machine::DiscoveryPlaces places{home.path(), std::nullopt, home / "default"};
  // Taken before the fake server exists, so the later true can only come from the server.
  EXPECT_FALSE(machine::DiscoverMachines(places).front().wine_running);
  // The server has to stay alive through the second discovery, hence a named object that lasts to
  // the end of the test.
  FakeWineServer server(machine::WineServerSockets(home / ".wine").back());
  const auto found = machine::DiscoverMachines(places);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_TRUE(found[0].wine_running);
  // The second entry is the default machine; a server on one prefix must not mark another.
  EXPECT_FALSE(found[1].wine_running);
}

TEST(SteamFiles, ReadsLibraryListsOfBothFormsAndEscapedText) {
  // In this form the number leads straight to the path. "TimeNextStatsReport" has a text value as
  // well, but its key is no number, so it is passed over.
  EXPECT_EQ(machine::ParseLibraryFolders("\"LibraryFolders\" { \"TimeNextStatsReport\" \"1\" \"1\" \"/mnt/games\" }"),
            std::vector<fs::path>{"/mnt/games"});
  // Without the C++ escapes the value reads /a \"b\\c, and undoing the file's own escapes leaves
  // /a "b\c. The comment line before it is skipped.
  EXPECT_EQ(machine::ParseLibraryFolders("// comment\n\"libraryfolders\" { \"0\" { \"path\" \"/a \\\"b\\\\c\" } }"),
            std::vector<fs::path>{"/a \"b\\c"});
  // Text that breaks off before the path's value gives an empty list, not an error or half an
  // entry.
  EXPECT_TRUE(machine::ParseLibraryFolders("\"libraryfolders\" { \"0\" { \"path\" ").empty());
  EXPECT_EQ(machine::ParseAppManifestName("\"AppState\" { \"appid\" \"1\" }"), "");
}

}  // namespace
}  // namespace veltrix::testing
