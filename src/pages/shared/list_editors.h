#pragma once
// The editors of an in-memory list view that a page writes back on Apply:
// fields beside the list show the selected row and change it as they are
// typed in, "add" appends a numbered row and selects it, "delete" removes the
// selected row (after a question where the page asks one), and a caption
// edited in place in the list goes through the caption field.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

// One column of a row: 0 is the row's caption, n its n-th sub-item ("" when
// the row has fewer).
std::string RowColumn(const ui::ListItem& row, int column);
void SetRowColumn(ui::Control& list, int index, int column, std::string text);

// A row made by "add": "<prefix><n><suffix>" in each column, n counted from 1
// as the row's position after the addition.
struct NumberedColumn {
  std::string prefix;
  std::string suffix;
};
ui::ListItem NumberedRow(const std::vector<NumberedColumn>& columns, int n);

// Removes the selected row, after asking `question` (a warning with Yes and
// No; only Yes removes) when one is given. Nothing is selected afterwards.
// Returns the removed row; nothing when no row was selected or the answer was No.
std::optional<ui::ListItem> DeleteSelectedRow(PageHost& host, ui::Control& list, const std::string& question = {});

// An edit (text) or a drop-down list (the item whose text it is) bound to
// one column of the selected row. Where a row shows more in that column
// than the field edits (a mark after a name), `suffix` gives that text for
// the row: the field never shows it, and what is typed keeps it.
struct RowField {
  ui::Control* editor;
  int column;
  std::function<std::string(const ui::ListItem&)> suffix = nullptr;
};

// Ties a list view to its row fields and its delete button. It takes the
// list's OnClick, OnChange and OnEdited and the fields' OnChange; `on_show`
// runs after every ShowSelection for what else the page shows.
class RowEditors {
 public:
  RowEditors(PageHost& host, ui::Control& list, std::vector<RowField> fields, ui::Control* delete_button);

  // The list's click handler: a selected row is shown in the fields, which
  // are enabled with the delete button; with none, the fields are emptied
  // and disabled with the delete button. Also runs when a row becomes
  // selected (not when one is deselected).
  void ShowSelection();
  // Appends the row and selects it, so that the fields show it.
  void AddRow(ui::ListItem row);
  // DeleteSelectedRow, then ShowSelection whatever the answer.
  std::optional<ui::ListItem> DeleteSelected(const std::string& question = {});

 private:
  void FieldChanged(const RowField& field);
  // The column's text as the field shows it: without the row's suffix.
  static std::string FieldPart(const RowField& field, const ui::ListItem& row, std::string text);

  PageHost& host_;
  ui::Control& list_;
  std::vector<RowField> fields_;
  ui::Control* delete_button_;
};

}  // namespace veltrix::pages
