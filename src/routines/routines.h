#pragma once
// The program's small string, file and shell helpers, shared by the pages.
// File and shell work goes through the platform seam, so the same rules hold
// on Windows, on a Wine prefix and in the tests. Paths are Windows paths.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "routines/convert.h"

namespace veltrix::routines {

// --- text and names ---

// True when the last path component ends in "." + extension (ASCII letters
// compared without case): "Setup.EXE" has "exe", "Setup.exe.bak" has not.
bool HasExtension(std::string_view path, std::string_view extension);
// "(c)", "(r)" and "(tm)" in any letter case become the UTF-8 signs.
std::string ReplaceTrademarkSigns(std::string_view text);
std::string StripQuotes(std::string_view text);
// "S ", "R ", "H ", "A " for the system, read-only, hidden and archive bits.
std::string AttributeLetters(std::uint32_t attributes);
// 1, 0 or -1 comparing the texts as integers; throws EConvertError.
int CompareAsIntegers(std::string_view a, std::string_view b);
// Appends "\" unless the path is empty or ends in ":" or "\".
std::string IncludeTrailingSlash(std::string_view path);
// A folder path without its trailing backslashes.
std::string StripTrailingBackslashes(std::string path);
// The number in decimal, its digits grouped in threes with `separator`
// ("#,###,##0"): 12345 with "," gives "12,345"; 0 gives "0".
std::string FormatGrouped(std::int64_t n, std::string_view separator);
// The lines of a text as a line list takes them: CR LF, a lone CR and a lone
// LF each end a line; a final line break ends the last line rather than
// starting an empty one; empty lines in between are kept.
std::vector<std::string> TextLines(std::string_view text);
// Each line followed by CR LF; no lines give "".
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// --- files ---

bool IsDirectory(platform::Files& files, const std::string& path);
bool IsExistingDirectory(platform::Files& files, const std::string& path);
// True for an existing path that is not a folder.
bool FileExists(platform::Files& files, const std::string& path);
// Writes the whole file, replacing an older one; raises
// platform::PlatformError ("Cannot create file "PATH".") when it cannot, so
// no caller reports success for a file that was not written.
void WriteWholeFile(platform::Files& files, const std::string& path, const std::string& data);
// Sends an existing file (not a folder) to the Recycle Bin, silently.
bool RecycleFile(platform::Files& files, platform::Shell& shell, const std::string& path);
bool MoveFileTo(platform::Shell& shell, const std::string& source, const std::string& destination);
// Deletes every file below the folder and keeps every folder. Names that
// begin with "." are kept; links are never followed. True when the folder
// exists and every deletion succeeded.
bool EmptyDirectoryTree(platform::Files& files, const std::string& directory);

// --- shell ---

// The path of a special folder (CSIDL), created when asked; "" when unknown.
std::string GetSpecialFolder(platform::Shell& shell, int csidl, bool create);
// The icon with the given resource id of a module; nothing when it has none.
std::optional<platform::IconImage> LoadIconFromModule(platform::Shell& shell, const std::string& module,
                                                      int resource_id);
bool RunControlPanelApplet(platform::Shell& shell, const std::string& module);
bool ShowFileProperties(platform::Shell& shell, const std::string& path, const std::string& page);
// The target of a .lnk file; throws platform::PlatformError when it cannot.
std::string ResolveShortcut(platform::Shell& shell, const std::string& lnk);

}  // namespace veltrix::routines
