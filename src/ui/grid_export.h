#pragma once
// "Excel" of every list window: the rows of the list as they stand (in the order a title
// click gave them) go into a new .xlsx file laid out by the window's ExportParams row.
// Here alone are the export right myE (without it nothing happens, silently) and the hidden
// cost myY (cost figures are left out) decided. The file goes into the user's documents
// folder as "<title> <date-time>.xlsx" and is opened with the desktop's program for it;
// when it cannot be written "无法创建Xls文件，请确认是否安装EXCEL" is shown, and when no
// program opens it a message gives the saved path. Long lists show a progress bar.
#include <QString>
#include <QVariantList>
#include <functional>

class QWidget;
class ResultModel;
struct ExportParams;

namespace GridExport {

// The export of a window's list, fetched to its end first; returns the file written, empty
// when none. goodsCard: the goods' details for the goods ledger's card (SheetExportOptions).
QString run(QWidget *parent, const QString &window, ResultModel *model,
            const QVariantList &goodsCard = {});
// The same with parameters the window lays out itself (a list whose columns vary).
QString run(QWidget *parent, const ExportParams &params, ResultModel *model, const QVariantList &goodsCard = {});

// For a window that builds a sheet of its own: whether the user may export, the file
// name for a sheet titled so, and the hand-over of the written (or failed) file.
bool allowed();
QString newFile(const QString &title);
void deliver(QWidget *parent, const QString &file, bool written);

// The title of a window's sheet: the shop name immediately followed by the suffix.
QString title(const QString &window);

// Tests: where files go instead of the documents folder, and what opens them.
void setFolder(const QString &folder);
void setOpener(std::function<bool(const QString &file)> opener);

} // namespace GridExport
