/*
 * Gathers the Windows machines found in the usual places of Wine and its launchers into one list.
 * Each search yields candidate folders with a name and kind and passes them to Finder::Add, which
 * filters them, drops folders already seen and notes whether a Wine server is running. The first
 * find wins, so the order of searches in DiscoverMachines decides which name and kind a folder
 * reached by several routes gets. Missing folders and files add nothing to the list.
 */
#include "machine/machine_discovery.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "machine/host/steam_files.h"
#include "machine/machine_dir.h"
#include "machine/wine/wine_server.h"

namespace veltrix::machine {

// An unknown kind is returned as its own title; that view points into the caller's text and lives
// no longer than it.
std::string_view KindTitle(std::string_view kind) {
  namespace kinds = MachineKinds;
  constexpr std::pair<std::string_view, std::string_view> kTitles[] = {
      {kinds::Wine, "Wine"},           {kinds::Winetricks, "winetricks"},   {kinds::Bottles, "Bottles"},
      {kinds::Lutris, "Lutris"},       {kinds::Proton, "Steam Proton"},     {kinds::Veltrix, "Veltrix's own"},
      {kinds::WinePrefixVariable, "WINEPREFIX"},
  };
  for (const auto& [k, title] : kTitles) {
    if (k == kind) return title;
  }
  return kind;
}

namespace fs = std::filesystem;

namespace {

// The last component of a folder path, with or without a trailing slash.
std::string FolderName(const fs::path& dir) {
  // Normalizing keeps a trailing slash, which leaves an empty file name: for "/a/b/" the name
  // comes from the parent path "/a/b" and is "b".
  const fs::path p = dir.lexically_normal();
  return p.has_filename() ? p.filename().string() : p.parent_path().filename().string();
}

// A file that cannot be opened reads as "", in which the parsers find nothing, so callers need no
// check of their own.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sub-folders of `dir`, in name order so the list is stable.
std::vector<fs::path> SubFolders(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    // Links to folders count too. The separate error code keeps one unreadable entry from ending
    // the walk.
    if (it->is_directory(type_ec)) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The value of a top-level "key: value" line of a small YAML file, without
// quotes; "" when missing. Nested keys are found with `indented`.
std::string YamlValue(const std::string& text, std::string_view key, bool indented) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    const std::size_t lead = line.find_first_not_of(' ');
    // Indentation is all that is known of nesting: with `indented`, a line with leading spaces
    // qualifies whatever block it belongs to, and the first match is returned.
    if (lead == std::string_view::npos || (lead > 0) != indented) continue;
    line.remove_prefix(lead);
    // The colon must follow the key at once, so "prefix" does not match a line such as
    // "prefix_old: x".
    if (!line.starts_with(key) || line.substr(key.size(), 1) != ":") continue;
    std::string_view value = line.substr(key.size() + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
    // Quotes go only as a matching pair, so 'My Bottle' loses both; the length test keeps a lone
    // quote from being taken for a pair.
    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return "";
}

// Serves one discovery run: the searches fill the list, and Take moves it out at the end.
class Finder {
 public:
  explicit Finder(const DiscoveryPlaces& places) : home_(places.home) {}

  // With `must_be_prefix` false, a folder is listed even if it holds no hive files or does not
  // exist yet.
  void Add(const fs::path& dir, std::string name, std::string_view kind, bool must_be_prefix = true) {
    if (must_be_prefix && !IsWinePrefix(dir)) return;
    std::error_code ec;
    // Duplicates are judged by the resolved path, so a folder reached through a link and directly
    // is listed once. The entry itself keeps the path by which it was first reached.
    fs::path real = fs::weakly_canonical(dir, ec);
    if (ec) real = dir.lexically_normal();
    if (!seen_.insert(real).second) return;
    found_.push_back({dir.lexically_normal(), std::move(name), std::string(kind), WineServerRunning(dir)});
  }

  void WineHome() { Add(home_ / ".wine", ".wine", MachineKinds::Wine); }

  void Winetricks() {
    for (const auto& dir : SubFolders(home_ / ".local/share/wineprefixes"))
      Add(dir, FolderName(dir), MachineKinds::Winetricks);
  }

  void Bottles() {
    // Bottles keeps its data in the home folder, or under .var/app when installed as a Flatpak.
    for (const fs::path& root : {home_ / ".local/share/bottles/bottles",
                                 home_ / ".var/app/com.usebottles.bottles/data/bottles/bottles"}) {
      for (const auto& dir : SubFolders(root)) {
        std::string name = YamlValue(ReadText(dir / "bottle.yml"), "Name", false);
        Add(dir, name.empty() ? FolderName(dir) : name, MachineKinds::Bottles);
      }
    }
  }

  // Each game's configuration names its prefix under "game:" as "prefix:".
  void Lutris() {
    for (const fs::path& games : {home_ / ".config/lutris/games", home_ / ".local/share/lutris/games"}) {
      std::error_code ec;
      std::vector<fs::path> configs;
      for (fs::directory_iterator it(games, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".yml") configs.push_back(it->path());
      }
      std::sort(configs.begin(), configs.end());
      for (const auto& config : configs) {
        std::string prefix = YamlValue(ReadText(config), "prefix", true);
        // The filesystem library does not expand "~". Both characters are cut, since appending a
        // path that starts with "/" would replace the home folder instead of extending it.
        if (prefix.starts_with("~/")) prefix = (home_ / prefix.substr(2)).string();
        // A relative prefix is passed over, as nothing here says which folder it starts from.
        if (prefix.empty() || prefix.front() != '/') continue;
        const fs::path dir(prefix);
        Add(dir, FolderName(dir), MachineKinds::Lutris);
      }
    }
  }

  // Every Steam library: the ones Steam itself lives in, and those its
  // libraryfolders.vdf lists.
  void Proton() {
    std::vector<fs::path> libraries;
    std::set<fs::path> known;
    auto add_library = [&](const fs::path& dir) {
      std::error_code ec;
      // A listed library may be on a drive that is not mounted; without a steamapps folder it is
      // left out.
      if (!fs::is_directory(dir / "steamapps", ec)) return;
      fs::path real = fs::weakly_canonical(dir, ec);
      if (ec) real = dir;
      // The Steam folders below are often links to one another, and a library list can name
      // Steam's own folder, so libraries are told apart by resolved path.
      if (known.insert(real).second) libraries.push_back(dir);
    };
    for (const fs::path& steam : {home_ / ".local/share/Steam", home_ / ".steam/steam", home_ / ".steam/root",
                                  home_ / ".var/app/com.valvesoftware.Steam/.local/share/Steam"}) {
      add_library(steam);
      for (const fs::path& list : {steam / "steamapps/libraryfolders.vdf", steam / "config/libraryfolders.vdf"}) {
        for (const auto& library : ParseLibraryFolders(ReadText(list))) add_library(library);
      }
    }
    // This waits until the libraries are all collected, because GameName searches the whole set
    // for a manifest.
    for (const auto& library : libraries) {
      for (const auto& game : SubFolders(library / "steamapps/compatdata")) {
        const std::string appid = game.filename().string();
        // The folder under compatdata is named by the app id and the prefix is its "pfx" folder; a
        // game without a complete one is dropped by Add.
        Add(game / "pfx", GameName(libraries, appid), MachineKinds::Proton);
      }
    }
  }

  std::vector<FoundMachine> Take() { return std::move(found_); }

 private:
  // A game's manifest lies in the library it is installed in, which need
  // not be the one holding its prefix.
  static std::string GameName(const std::vector<fs::path>& libraries, const std::string& appid) {
    for (const auto& library : libraries) {
      const fs::path manifest = library / "steamapps" / ("appmanifest_" + appid + ".acf");
      std::error_code ec;
      if (!fs::is_regular_file(manifest, ec)) continue;
      // A manifest without a name does not end the search; the next library is tried, and then an
      // app id of 220 would be shown as "Steam app 220".
      if (std::string name = ParseAppManifestName(ReadText(manifest)); !name.empty()) return name;
    }
    return "Steam app " + appid;
  }

  fs::path home_;
  // Resolved paths of the folders already listed, shared by the searches.
  std::set<fs::path> seen_;
  std::vector<FoundMachine> found_;
};

}  // namespace

DiscoveryPlaces PlacesFromEnvironment() {
  DiscoveryPlaces places{HomeDir(), std::nullopt, DefaultMachineDir()};
  // An empty variable counts as unset; a relative one is resolved against the current directory.
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) places.wine_prefix = fs::absolute(prefix);
  return places;
}

std::vector<FoundMachine> DiscoverMachines(const DiscoveryPlaces& places) {
  Finder finder(places);
  finder.WineHome();
  finder.Winetricks();
  finder.Bottles();
  finder.Lutris();
  finder.Proton();
  // Veltrix's own machine is offered even before it has been built, hence no prefix test.
  finder.Add(places.default_machine, "Veltrix", MachineKinds::Veltrix, false);
  if (places.wine_prefix) {
    const fs::path& dir = *places.wine_prefix;
    // Coming last, this adds an entry just for a prefix the searches missed: a WINEPREFIX of
    // ~/.wine is already listed as Wine.
    finder.Add(dir, FolderName(dir), MachineKinds::WinePrefixVariable);
  }
  return finder.Take();
}

}  // namespace veltrix::machine
