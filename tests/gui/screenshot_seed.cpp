/*
 * Fills a scratch machine with sample data so that list pages and the System page have something
 * to show. SeedUtilityLists first copies a few of Wine's programs in, because the registry rows
 * and the treated-programs list are built from the paths that come back; it then writes the rows,
 * drops junk files on the drive and flushes the registry last. SeedOemBranding is independent of
 * it and draws a logo and writes an ini file straight to the host folder. File system errors are
 * not reported: a program that cannot be copied is just left out.
 */
#include "screenshot_seed.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <fstream>

#include "platform/registry/registry_text.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using registry::RegValue;
using registry::Root;

constexpr const char* kWinePrograms = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows";
constexpr std::array<const char*, 8> kPrograms = {"notepad.exe", "regedit.exe", "winecfg.exe", "wordpad.exe",
                                                  "winemine.exe", "explorer.exe", "taskmgr.exe", "cmd.exe"};
constexpr std::array<const char*, 5> kRunKeys = {"Run", "RunOnce", "RunOnceEx", "RunServices", "RunServicesOnce"};
constexpr const char* kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";

RegValue Text(const std::string& text) { return RegValue{registry::ValueType::Sz, registry::EncodeRegString(text)}; }
// A Dword is stored as four bytes, lowest first, whatever the host's byte order: 8943 (0x22EF)
// becomes EF 22 00 00.
RegValue Number(std::uint32_t n) {
  return RegValue{registry::ValueType::Dword,
                  {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
                   static_cast<std::uint8_t>(n >> 24)}};
}

// The programs copied into the machine, as Windows paths.
std::vector<std::string> CopyPrograms(machine::MachinePlatform& machine) {
  std::vector<std::string> out;
  const std::string folder = "C:\\Program Files\\Seed";
  const fs::path host = machine.Paths().ToHost(folder);
  std::error_code ec;
  fs::create_directories(host, ec);
  for (const char* name : kPrograms) {
    // The error_code overload returns false instead of throwing, so a host without some of these
    // programs still gets the rest. Overwriting lets the same machine be seeded again.
    if (fs::copy_file(fs::path(kWinePrograms) / name, host / name, fs::copy_options::overwrite_existing, ec))
      out.push_back(folder + "\\" + name);
  }
  // The list must never be empty, since the caller takes the row number modulo its size. This path
  // is only a name; no such file is made.
  if (out.empty()) out.push_back(folder + "\\app.exe");
  return out;
}

}  // namespace

void SeedUtilityLists(machine::MachinePlatform& machine, int rows) {
  auto& reg = machine.Registry();
  const std::vector<std::string> programs = CopyPrograms(machine);
  const std::string cv = kCurrentVersion;
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string& program = programs[static_cast<std::size_t>(i) % programs.size()];
    const Root root = i % 3 == 0 ? Root::CurrentUser : Root::LocalMachine;

    // Rows go in pairs through the five keys, the even one under the current user and the odd one
    // under the local machine: rows 0 and 1 both land in Run, 2 and 3 in RunOnce, and row 10 is
    // back at Run. The number in the value name keeps them apart.
    reg.Create(i % 2 ? Root::LocalMachine : Root::CurrentUser, cv + "\\" + kRunKeys[static_cast<std::size_t>(i / 2) % 5])
        ->SetValue("Helper " + n, Text("\"" + program + "\" /background"));

    // Pads the number to four digits, so 7 gives {SEED-0007}. The min keeps the unsigned
    // subtraction from wrapping once the number has more than four digits; those are written
    // unpadded.
    auto entry = reg.Create(root, cv + "\\Uninstall\\{SEED-" + std::string(4 - std::min<std::size_t>(4, n.size()), '0') + n + "}");
    entry->SetValue("DisplayName", Text("Sample Application " + n));
    entry->SetValue("Publisher", Text("Sample Publisher " + std::to_string(i % 7 + 1)));
    entry->SetValue("DisplayVersion", Text("1." + std::to_string(i % 10) + "." + n));
    entry->SetValue("DisplayIcon", Text(program + ",0"));
    entry->SetValue("HelpLink", Text("http://example.org/help/" + n));
    entry->SetValue("InstallLocation", Text("C:\\Program Files\\Sample " + n));
    entry->SetValue("UninstallString", Text("\"C:\\Program Files\\Sample " + n + "\\uninstall.exe\" /remove"));
    entry->SetValue("EstimatedSize", Number(static_cast<std::uint32_t>(1024 + i * 7919)));

    reg.Create(Root::LocalMachine, cv + "\\App Paths\\tool" + n + ".exe")->SetValue("", Text(program));
  }
  // Files a Disk Cleanup scan finds.
  const fs::path junk = machine.Paths().ToHost("C:\\Seed Junk");
  std::error_code ec;
  fs::create_directories(junk, ec);
  constexpr std::array<const char*, 5> kJunk = {".tmp", ".bak", ".old", ".chk", ".dmp"};
  for (int i = 0; i < rows; ++i) {
    // Sizes grow by 700 bytes a file, from an empty leftover1.tmp to 700 bytes in leftover2.bak
    // and so on. The temporary stream closes each file at the end of the statement.
    std::ofstream(junk / ("leftover" + std::to_string(i + 1) + kJunk[static_cast<std::size_t>(i) % kJunk.size()]))
        << std::string(static_cast<std::size_t>(i) * 700, 'x');
  }
  for (const char* key : {"Software\\ACD Systems\\ACDSee", "Software\\WinRAR"}) reg.Create(Root::CurrentUser, key);
  // Designer XP's list of treated programs.
  std::string treated;
  for (int i = 0; i < rows; ++i) treated += programs[static_cast<std::size_t>(i) % programs.size()] + "\r\n";
  // The view may have no file access, in which case the list is skipped.
  if (platform::Files* files = machine.View().files) files->WriteFile(machine.View().exe_dir + "\\dxp.lst", treated);
  reg.Flush();
}

void SeedOemBranding(machine::MachinePlatform& machine) {
  const std::filesystem::path folder = machine.Paths().ToHost("C:\\windows\\system32");
  QImage logo(180, 114, QImage::Format_RGB32);
  QPainter paint(&logo);
  QLinearGradient sky(0, 0, 0, 114);
  sky.setColorAt(0, QColor(0x2d, 0x6c, 0xdf));
  sky.setColorAt(1, QColor(0x1f, 0x3b, 0x57));
  paint.fillRect(logo.rect(), sky);
  paint.setPen(Qt::white);
  QFont font = paint.font();
  font.setPixelSize(26);
  font.setBold(true);
  paint.setFont(font);
  paint.drawText(logo.rect(), Qt::AlignCenter, "Sample PC");
  // Painting has to be finished before the image is saved.
  paint.end();
  logo.save(QString::fromStdString((folder / "oemlogo.bmp").string()), "BMP");
  // Binary mode keeps the CRLF line ends exactly as spelled. The folder is not created here, so it
  // must already exist.
  std::ofstream ini(folder / "oeminfo.ini", std::ios::binary);
  ini << "[General]\r\nManufacturer=Sample Computers\r\nModel=Desk 3000\r\n"
         "[Support Information]\r\nLine1=Call us on 555-0100\r\nLine2=or write to help@example.org\r\n";
}

}  // namespace veltrix::testing
