/*
 * Keeps the fixed list of script statements and looks one up by name. Both functions read the same
 * constant array, so the words a lookup demands and the synopsis handed out as a span come from
 * one entry. Nothing here changes at run time.
 */
#include "script/statement_table.h"

#include <array>

namespace veltrix::app {

namespace {
// The number is the least count of words after the name, so optional parts don't count: "answer
// yes|no|ok|cancel [TEXT]" needs 1 and "dump [CONTROL...]" needs 0. A new entry needs the array
// size raised with it.
constexpr std::array<StatementInfo, 15> kStatements = {{
    {"show", 1, "show PAGE", "show a page, by its caption or id"},
    {"set", 1, "set CONTROL VALUE",
     "set as a user would: on/off, text (\\n = new line), a number, an item's text, or an index (-1 = none)"},
    {"check", 3, "check CONTROL INDEX on|off", "the check mark of a list row or check-list item"},
    {"edit", 2, "edit CONTROL INDEX TEXT", "in-place edit of a list row's caption"},
    {"click", 1, "click CONTROL", "click a button, link, image, menu item or list"},
    {"dblclick", 1, "dblclick CONTROL", "double-click a control"},
    {"key", 2, "key CONTROL KEY", "press Enter, Space, F1...F4 or a letter in a control"},
    {"leave", 1, "leave CONTROL", "the focus leaves the control"},
    {"header", 2, "header CONTROL INDEX", "click a column header"},
    {"command", 1, "command apply|refresh|defaults|help", "a page command, as the keys F2, F3, F4 and F1"},
    {"answer", 1, "answer yes|no|ok|cancel [TEXT]", "queue the answer of the next message or input box"},
    {"choose", 1, "choose PATH|cancel", "queue the answer of the next file or folder dialog (a Windows or host path)"},
    {"drop", 1, "drop PATH...", "drop paths on the window (Windows or host paths)"},
    {"wait", 0, "wait", "wait until a running scan has finished"},
    {"dump", 0, "dump [CONTROL...]", "print the state of the controls (all of the page shown when none)"},
}};
}  // namespace

std::span<const StatementInfo> StatementTable() { return kStatements; }

// The match is exact and case-sensitive. The pointer leads into the static table, so it stays
// valid and the caller doesn't own it.
const StatementInfo* FindStatement(std::string_view name) {
  for (const auto& s : kStatements) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace veltrix::app
