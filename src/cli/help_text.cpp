/*
 * Builds the command-line tool's version and help texts as strings and leaves the printing to the
 * caller. HelpText joins fixed prose with three lists: the options from the table here, and the
 * statements and pages from the tables the program shares. Column lays out each list entry in two
 * columns, and PageTitle and PlainCaption turn window captions into plain text for it. A new
 * statement or page in its table therefore shows up in the help without a change here, but the
 * fixed prose must be kept in step by hand.
 */
#include "cli/help_text.h"

#include <string_view>

#include "open/open_machine.h"
#include "pages/page_table.h"
#include "pages/product_info.h"
#include "script/statement_table.h"

namespace veltrix::cli {

namespace {

struct OptionHelp {
  std::string_view names;
  std::string_view meaning;
  bool chooses_machine = false;  // not offered where the machine is the running system
};

// Printed in this order. Entries that leave out the last field get false and so are shown on every
// system.
constexpr OptionHelp kOptions[] = {
    {"--machine DIR",
     "work on the Wine prefix DIR (else $WINEPREFIX, else Veltrix's own machine in "
     "~/.local/share/veltrix/machine); a missing or empty folder becomes a fresh machine",
     true},
    {"--dry-launch", "report the programs, files and URLs the pages would open instead of opening them"},
    {"-e SCRIPT", "run the statements of SCRIPT, separated by ';' (may be given more than once)"},
    {"--list-machines",
     "print every Wine prefix found on this computer, one JSON line each: path, name, kind "
     "(wine, winetricks, bottles, lutris, proton, veltrix, wineprefix) and wine_running",
     true},
    {"--history",
     "print the machine's change history, oldest entry first, one JSON line each: id, time, page, action, "
     "complete, undoable and changes"},
    {"--undo N",
     "undo entry N of the change history; values changed since the entry are left as they are and named "
     "(exit status 3), unless --force is given; an unknown entry or one that cannot be undone: exit status 2"},
    {"--force", "with --undo: overwrite the values changed since the entry too"},
    {"--export-reg N FILE",
     "write history entry N to FILE as a registry-editor file (.reg); with --reverse, what undoing it "
     "restores"},
    {"-h, --help", "print this help and exit"},
    {"--version", "print the version and exit"},
};

// The longest line in characters, line end not counted; it governs the lists only, as the fixed
// prose is broken by hand.
constexpr std::size_t kLineWidth = 80;

// "  LEFT  RIGHT", with RIGHT wrapped at word boundaries into its column.
void Column(std::string& out, std::string_view left, std::size_t width, std::string_view right) {
  // Column where the right-hand text starts, counting the two leading blanks: a width of 18 puts
  // it at offset 20.
  const std::size_t indent = 2 + width;
  std::string line = "  " + std::string(left);
  // A left text that fills or passes its column still gets one blank. "--export-reg N FILE" has 19
  // characters, so its meaning starts at offset 22 while the wrapped lines below it start at 20.
  line.append(line.size() < indent ? indent - line.size() : 1, ' ');
  bool first_word = true;
  while (!right.empty()) {
    const std::size_t space = right.find(' ');
    const std::string_view word = right.substr(0, space);
    right = space == std::string_view::npos ? std::string_view() : right.substr(space + 1);
    // Breaks only a line that already holds a word of the right-hand text, so a word too long for
    // the column is printed whole, past the width, and not preceded by an empty line.
    if (!first_word && line.size() + 1 + word.size() > kLineWidth) {
      out += line + '\n';
      line.assign(indent, ' ');
      first_word = true;
    }
    if (!first_word) line += ' ';
    line += word;
    first_word = false;
  }
  // Writes the last line, which is also the only one when the right-hand text is empty; the left
  // text is then still listed.
  out += line + '\n';
}

// The sub-page's tab caption without its accelerator mark ("&General").
std::string PlainCaption(std::string_view caption) {
  std::string out;
  for (const char c : caption) {
    // Drops every '&', doubled ones included.
    if (c != '&') out += c;
  }
  return out;
}

std::string PageTitle(const pages::PageInfo& page) {
  std::string_view title = page.title;
  while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
  // Tested after the trailing blanks are removed, so a title of blanks alone counts as empty too.
  // Such a page gets the product name, and its sub-page caption is not looked at.
  if (title.empty()) return "(about " + std::string(app::ProductName) + ")";
  std::string out(title);
  // Tells apart pages that share a title: a sub-page caption of "&General" adds " - General".
  if (!page.sub_caption.empty()) out += " - " + PlainCaption(page.sub_caption);
  return out;
}

}  // namespace

// Ends with a line break, as HelpText does, so the caller can print it as it stands.
std::string VersionText() { return "veltrix-cli " + std::string(app::ProductVersion) + "\n"; }

std::string HelpText() {
  std::string out =
      "Usage: veltrix-cli [OPTION...] [SCRIPT | -]\n"
      "Drive Veltrix's pages from a script, as a user of the window would, and print\n"
      "what the program shows as JSON Lines (message, input, dialog, launch, dump,\n"
      "notice, error), each line flushed as it is printed.\n"
      "\n"
      "Statements come one per line from SCRIPT, or ';'-separated after -e; these\n"
      "are checked whole before anything runs. With - they come from standard input\n"
      "and each runs as its line arrives, so a program can drive the pages through a\n"
      "pipe: a bad statement gets an error event and its reason on standard error,\n"
      "and is skipped. Events of a running scan may wait for the next statement:\n"
      "send wait. Paths that drop and choose take may be host paths; they become the\n"
      "paths the machine gives them. The start-up and shutdown steps run as in the\n"
      "window, so a change a script applies lasts.\n"
      "\n"
      "Options:\n";
  for (const auto& o : kOptions) {
    // Options that choose a machine are left out where MachinesCanBeChosen says no, so the help
    // does not offer them there.
    if (!o.chooses_machine || open::MachinesCanBeChosen()) Column(out, o.names, 18, o.meaning);
  }

  out += "\nStatements:\n";
  // The synopses need a wider column than the options: meanings start at offset 39, which leaves
  // 41 characters a line.
  for (const auto& s : app::StatementTable()) Column(out, s.synopsis, 37, s.meaning);

  out += "\nPages (caption, id, title):\n";
  for (const auto& page : pages::PageTable()) {
    std::string left(page.caption);
    // Pads the caption to 13 characters so that the ids line up, with at least one blank after a
    // longer caption. Caption and id together form the left column of 18, so after a caption of up
    // to 12 characters an id of up to four digits keeps the title aligned.
    left.append(left.size() < 13 ? 13 - left.size() : 1, ' ');
    left += std::to_string(page.id);
    Column(out, left, 18, PageTitle(page));
  }

  // Nothing ties these numbers to the code that returns them, so a changed exit status has to be
  // changed here too, and in the --undo entry of the options table, which names 2 and 3.
  out +=
      "\n"
      "Exit status:\n"
      "  0  the script ran to its end\n"
      "  1  the machine cannot be used or its registry cannot be saved\n"
      "  2  an unknown option, statement, page or control, or a value of the wrong\n"
      "     form; the reason is on standard error and nothing was changed (from\n"
      "     standard input: that statement was skipped and the others ran)\n"
      "     ; with --undo: no such entry, or one that cannot be undone\n"
      "  3  --undo left values that changed since the entry (named on standard error)\n"
      "\n"
      "Example:\n"
      "  veltrix-cli -e 'show misc; set CheckBox16 on; command apply'\n";
  return out;
}

}  // namespace veltrix::cli
