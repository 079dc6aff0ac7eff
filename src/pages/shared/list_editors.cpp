/*
 * Keeps the selected row of a list and a set of editor fields in step, in both directions.
 * Selecting a row fills the fields through ShowSelection; a change in a field goes back into the
 * row through FieldChanged. Column 0 is the row's caption and column n its sub-item n - 1. A field
 * may have a suffix, computed from the row, which is hidden in the editor and added again on
 * writing. The handlers capture the RowEditors object, so it must stay in place while the controls
 * can call them.
 */
#include "pages/shared/list_editors.h"

#include "ui/dialogs.h"

namespace veltrix::pages {

namespace {
bool IsCombo(const ui::Control& c) { return c.Kind() == ui::ControlKind::ComboBox; }

std::string FieldText(const ui::Control& field) {
  if (!IsCombo(field)) return field.Text();
  const int i = field.ItemIndex();
  return i >= 0 ? field.Items()[static_cast<std::size_t>(i)].caption : std::string();
}

void ShowInField(ui::Control& field, const std::string& text) {
  if (!IsCombo(field)) {
    field.SetText(text);
    return;
  }
  const auto captions = field.ItemCaptions();
  // A combo box can only show one of its items: the first exact match is chosen, and without a
  // match the choice is cleared.
  int found = -1;
  for (std::size_t i = 0; i < captions.size() && found < 0; ++i) {
    if (captions[i] == text) found = static_cast<int>(i);
  }
  field.SetItemIndex(found);
}
}  // namespace

std::string RowColumn(const ui::ListItem& row, int column) {
  if (column == 0) return row.caption;
  const auto sub = static_cast<std::size_t>(column - 1);
  // Rows may have fewer sub-items than the list has columns; a missing one reads as empty.
  return sub < row.sub_items.size() ? row.sub_items[sub] : std::string();
}

void SetRowColumn(ui::Control& list, int index, int column, std::string text) {
  // FieldChanged passes -1 when no row is selected, and the write is then dropped here.
  if (index < 0 || index >= static_cast<int>(list.Items().size())) return;
  if (column == 0) {
    list.SetItemCaption(index, std::move(text));
    return;
  }
  auto items = list.Items();
  auto& subs = items[static_cast<std::size_t>(index)].sub_items;
  const auto sub = static_cast<std::size_t>(column - 1);
  // Writing column 3 of a row without sub-items makes three of them, the first two empty.
  if (subs.size() <= sub) subs.resize(sub + 1);
  subs[sub] = std::move(text);
  list.SetItems(std::move(items));
}

ui::ListItem NumberedRow(const std::vector<NumberedColumn>& columns, int n) {
  ui::ListItem row;
  // With the prefix "Item ", an empty suffix and n = 2, the first column gives the caption "Item
  // 2"; later columns become sub-items.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    std::string text = columns[i].prefix + std::to_string(n) + columns[i].suffix;
    if (i == 0) row.caption = std::move(text);
    else row.sub_items.push_back(std::move(text));
  }
  return row;
}

std::optional<ui::ListItem> DeleteSelectedRow(PageHost& host, ui::Control& list, const std::string& question) {
  const int index = list.ItemIndex();
  if (index < 0) return std::nullopt;
  // An empty question deletes without asking; with a question, every answer but Yes keeps the row.
  if (!question.empty() && ui::ShowMessageBox(host.Dialogs(), question, ui::MessageKind::Warning,
                                              ui::MessageButtons::YesNo) != ui::MessageResult::Yes) {
    return std::nullopt;
  }
  auto items = list.Items();
  ui::ListItem removed = items[static_cast<std::size_t>(index)];
  items.erase(items.begin() + index);
  // Cleared before the shorter list is set: after deleting the last of three rows, index 2 would
  // point past the end.
  list.SetItemIndex(-1);  // the selection goes with the row
  list.SetItems(std::move(items));
  return removed;
}

RowEditors::RowEditors(PageHost& host, ui::Control& list, std::vector<RowField> fields, ui::Control* delete_button)
    : host_(host), list_(list), fields_(std::move(fields)), delete_button_(delete_button) {
  list_.OnClick = [this] { ShowSelection(); };
  // A change that leaves no row selected is passed over here; DeleteSelected calls ShowSelection
  // itself to empty the fields.
  list_.OnChange = [this] {
    if (list_.ItemIndex() >= 0) ShowSelection();
  };
  for (const RowField& field : fields_) {
    field.editor->OnChange = [this, field] { FieldChanged(field); };
    // A caption edited in place goes into the caption field, which renames the row.
    // The row being edited is selected first, as the list's in-place editor starts on it.
    if (field.column == 0) {
      list_.OnEdited = [this, field](int index, std::string& text) {
        list_.SetItemIndex(index);
        const ui::ListItem row = list_.Items()[static_cast<std::size_t>(index)];
        field.editor->SetText(FieldPart(field, row, text));
        // Setting the field's text has run FieldChanged, which gave the row its caption with the
        // suffix. Handing that caption back keeps the list from storing the bare text over it.
        if (field.suffix) text = list_.Items()[static_cast<std::size_t>(index)].caption;
      };
    }
  }
}

void RowEditors::ShowSelection() {
  const int index = list_.ItemIndex();
  const bool selected = index >= 0;
  // The row is copied: showing one column may change the row's others.
  const ui::ListItem row = selected ? list_.Items()[static_cast<std::size_t>(index)] : ui::ListItem{};
  for (const RowField& field : fields_) {
    field.editor->SetEnabled(selected);
    // Emptying the fields also runs their change handlers, which write nothing because no row is
    // selected.
    ShowInField(*field.editor, selected ? FieldPart(field, row, RowColumn(row, field.column)) : std::string());
  }
  if (delete_button_) delete_button_->SetEnabled(selected);
}

void RowEditors::AddRow(ui::ListItem row) {
  list_.AddItem(std::move(row));
  list_.SetItemIndex(static_cast<int>(list_.Items().size()) - 1);
}

std::optional<ui::ListItem> RowEditors::DeleteSelected(const std::string& question) {
  auto removed = DeleteSelectedRow(host_, list_, question);
  // Runs after a refused question as well, where it just shows the same row again.
  ShowSelection();
  return removed;
}

void RowEditors::FieldChanged(const RowField& field) {
  const int index = list_.ItemIndex();
  std::string text = FieldText(*field.editor);
  // The suffix is computed from the row as it stands before the new text is written.
  if (field.suffix && index >= 0) text += field.suffix(list_.Items()[static_cast<std::size_t>(index)]);
  SetRowColumn(list_, index, field.column, std::move(text));
}

std::string RowEditors::FieldPart(const RowField& field, const ui::ListItem& row, std::string text) {
  if (!field.suffix) return text;
  const std::string suffix = field.suffix(row);
  // With the suffix " (32)", "Open (32)" is shown as "Open"; text that does not end in the suffix
  // is kept whole.
  if (!suffix.empty() && text.ends_with(suffix)) text.resize(text.size() - suffix.size());
  return text;
}

}  // namespace veltrix::pages
