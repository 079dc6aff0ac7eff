#pragma once
// A list view's rows as a Qt item model over the page-model control: the
// view asks only for the rows it shows, rows appended in a batch arrive as
// one insertion, so a list of 100,000 rows stays responsive. Column captions
// come from the view's "columns" property (a string list in the .ui form);
// every row shows the picture its "rowImage" property names, when it names one.
#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>

#include "ui/control.h"

class QTreeView;

namespace veltrix::gui {

// The view property that names the picture every row shows (a resource path).
inline constexpr const char* RowImageProperty = "rowImage";

// Column widths the form gives a list view as its "columnWidths" property
// ("130,280"): the header's own default follows the style and would not keep
// them, and a model reset brings that default back. A "stretchColumn" takes
// the room a larger window adds (-1: no column does).
void SetColumnWidths(QTreeView* view);

class ListModel : public QAbstractTableModel {
 public:
  ListModel(ui::Control& control, QTreeView* view);
  ~ListModel() override;

  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void Follow(ui::Property property);

  ui::Control& control_;
  QTreeView* view_;
  QStringList columns_;
  QIcon row_image_;
  bool checks_;  // rows carry check marks unless the form's "rowChecks" is false
  int rows_ = 0;
  int token_ = 0;
};

}  // namespace veltrix::gui
