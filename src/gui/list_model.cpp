/*
 * Shows a control's items in a tree view without copying them: data() reads the control each time
 * the view asks, and the model itself keeps just the row count it has announced. Changes in the
 * control arrive through the observer and Follow(), which turns them into Qt's insert, reset and
 * header notices. Clicks, highlights and check marks travel the other way, through the signals
 * connected in the constructor and through setData(). The control must outlive the model, which
 * holds a reference to it and unregisters on destruction.
 */
#include "gui/list_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTreeView>

#include "ui/control_registry.h"

namespace veltrix::gui {

void SetColumnWidths(QTreeView* view) {
  // Empty parts are dropped before widths are matched to columns, so "130,,280" gives 280 to
  // column 1, not column 2. Columns beyond the list keep the header's width.
  const QStringList widths = view->property("columnWidths").toString().split(',', Qt::SkipEmptyParts);
  const int columns = view->model() ? view->model()->columnCount() : 0;
  for (int i = 0; i < widths.size() && i < columns; ++i) view->header()->resizeSection(i, widths[i].toInt());
  // The column that takes what a larger window adds, where it is not the
  // last; -1 for none (a last column of right-aligned figures stays by them).
  if (const QVariant stretch = view->property("stretchColumn"); stretch.isValid() && stretch.toInt() < columns) {
    view->header()->setStretchLastSection(false);
    if (stretch.toInt() >= 0) view->header()->setSectionResizeMode(stretch.toInt(), QHeaderView::Stretch);
  }
}

ListModel::ListModel(ui::Control& control, QTreeView* view)
    : QAbstractTableModel(view),
      control_(control),
      view_(view),
      columns_(view->property("columns").toStringList()),
      row_image_(view->property(RowImageProperty).toString()),
      checks_(view->property("rowChecks").toBool() || !view->property("rowChecks").isValid()) {
  // Set before setModel(), since the view asks for rowCount() as soon as it has the model.
  rows_ = static_cast<int>(control.Items().size());
  token_ = control.Observe([this](ui::Control&, ui::Property p) { Follow(p); });
  // Must come before the lines below: SetColumnWidths() finds no columns without a model, and
  // setModel() gives the view the new selection model whose signals are connected further down.
  view->setModel(this);
  SetColumnWidths(view);
  view->setUniformRowHeights(true);
  view->setRootIsDecorated(false);
  view->header()->setSectionsClickable(true);
  ui::Control* c = &control_;
  connect(view->header(), &QHeaderView::sectionClicked, this, [c](int column) { c->HeaderClick(column); });
  connect(view, &QTreeView::doubleClicked, this, [c] { c->DblClick(); });
  // When no row is current, the index is invalid and its row() of -1 is what the control receives.
  connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [c](const QModelIndex& current) { c->Registry().RunEvent([&] { c->SetItemIndex(current.row()); }); });
  // Only the rows whose highlight changed are told: a list of 100,000 rows
  // is not walked at every click.
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            // Each changed row is looked up in the selection as it now stands, so one handler
            // serves both lists: moving the highlight from row 2 to row 5 reports 2 as false and 5
            // as true.
            const auto* selection = view_->selectionModel();
            for (const QItemSelection* changed : {&deselected, &selected}) {
              for (const QItemSelectionRange& range : *changed) {
                for (int i = range.top(); i <= range.bottom() && i < rows_; ++i)
                  control_.SetItemSelected(i, selection->isRowSelected(i, QModelIndex()));
              }
            }
          });
}

// The observer captures this, so it must not stay registered once the model is gone.
ListModel::~ListModel() { control_.Unobserve(token_); }

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int ListModel::columnCount(const QModelIndex& parent) const {
  // At least one column, so a form without "columns" still shows the captions, under an empty
  // header.
  return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(columns_.size()));
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  // Checked against the live items, not rows_, because the control may already have shrunk before
  // Follow() hears of it.
  if (!index.isValid() || index.row() >= static_cast<int>(control_.Items().size())) return {};
  const ui::ListItem& item = control_.Items()[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  if (role == Qt::DisplayRole) {
    if (column == 0) return QString::fromStdString(item.caption);
    // Column 0 is the caption, so column 2 reads sub_items[1]; a row with fewer sub-items shows
    // blanks.
    const auto sub = static_cast<std::size_t>(column - 1);
    return sub < item.sub_items.size() ? QString::fromStdString(item.sub_items[sub]) : QString();
  }
  if (role == Qt::CheckStateRole && column == 0 && checks_) return item.checked ? Qt::Checked : Qt::Unchecked;
  if (role == Qt::DecorationRole && column == 0 && !row_image_.isNull()) return row_image_;
  if (role == Qt::TextAlignmentRole && column > 0 &&
      view_->property("rightColumns").toStringList().contains(QString::number(column)))
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

// Check marks in column 0 are the one thing a user can edit here.
bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || index.column() != 0) return false;
  control_.SetItemChecked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 0 && checks_) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return section < columns_.size() ? columns_[section] : QString();
  if (role == Qt::DecorationRole) {
    // Images 1 and 2 of the page's image list: arrows down and up.
    const int image = control_.HeaderImage(section);
    if (image == 1) return QApplication::style()->standardIcon(QStyle::SP_ArrowDown);
    if (image == 2) return QApplication::style()->standardIcon(QStyle::SP_ArrowUp);
  }
  return {};
}

void ListModel::Follow(ui::Property property) {
  const int count = static_cast<int>(control_.Items().size());
  switch (property) {
    case ui::Property::ItemsAppended:
      if (count > rows_) {
        // Qt wants the first and last new row while rowCount() still gives the old count: going
        // from 3 rows to 5 announces rows 3 to 4, then rows_ becomes 5.
        beginInsertRows(QModelIndex(), rows_, count - 1);
        rows_ = count;
        endInsertRows();
      }
      break;
    case ui::Property::Items: {
      // The widths a user dragged outlive a new set of rows.
      QList<int> widths;
      for (int i = 0; i < columnCount(QModelIndex()); ++i) widths << view_->header()->sectionSize(i);
      // A reset also clears the view's selection and current row, without signals, so the handlers
      // above write nothing back to the control.
      beginResetModel();
      rows_ = count;
      endResetModel();
      for (int i = 0; i < widths.size(); ++i) view_->header()->resizeSection(i, widths[i]);
      break;
    }
    case ui::Property::Header: emit headerDataChanged(Qt::Horizontal, 0, columnCount(QModelIndex()) - 1); break;
    case ui::Property::ItemIndex: {
      // Blocked so that currentRowChanged does not send the index straight back to the control.
      // NoUpdate moves the current row and leaves the highlight alone; an ItemIndex() of -1 gives
      // an invalid index, so no row is current.
      const QSignalBlocker block(view_->selectionModel());
      view_->selectionModel()->setCurrentIndex(index(control_.ItemIndex(), 0), QItemSelectionModel::NoUpdate);
      break;
    }
    default: break;
  }
}

}  // namespace veltrix::gui
