/*
 * Writes the rows of a list model to a new .xlsx file and hands the file to the desktop. run looks
 * up the window's ExportParams, checks myE and fetches every row. It then reads the cells through
 * Qt::UserRole and passes the title, the cost hiding and the goods card to SheetExport::write.
 * newFile picks a free name, and deliver opens the file or reports why it could not. Tests can
 * redirect the folder and the opener through process-wide statics.
 */
#include "ui/grid_export.h"
#include "spreadsheet/export_params.h"
#include "spreadsheet/sheet_export.h"
#include "storage/globals.h"
#include "ui/message_layer.h"
#include "ui/result_model.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace {
// Lists longer than this show a progress bar while they are written.
constexpr int progressFrom = 5000;

QString &folderOverride()
{
    static QString f;
    return f;
}

std::function<bool(const QString &)> &opener()
{
    static std::function<bool(const QString &)> o;
    return o;
}

// An empty override falls back to the documents folder, and an empty documents location falls back
// to the home directory.
QString folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    QString f = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return f.isEmpty() ? QDir::homePath() : f;
}

// Characters that no file system accepts in a name become "_".
QString fileSafe(QString name)
{
    // Control characters below 0x20 and the nine reserved characters are each replaced one for
    // one, so only the final trim changes the length.
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return name.trimmed();
}
} // namespace

namespace GridExport {

bool allowed() { return myE != QStringLiteral("否"); }

QString title(const QString &window)
{
    const ExportParams *p = ExportParams::find(window);
    return myShopName + (p ? p->suffix : QString());
}

QString newFile(const QString &title)
{
    QDir dir(folder());
    // mkpath(".") creates the folder itself when it does not exist yet.
    dir.mkpath(QStringLiteral("."));
    const QString base = fileSafe(title) + QLatin1Char(' ')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    QString file = dir.filePath(base + QStringLiteral(".xlsx"));
    // When two exports fall in the same second, the second one becomes "<base> (2).xlsx", then
    // (3), and so on until the name is free.
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = dir.filePath(QStringLiteral("%1 (%2).xlsx").arg(base).arg(n));
    return file;
}

void deliver(QWidget *parent, const QString &file, bool written)
{
    if (!written) {
        Msg::error(parent, QStringLiteral("无法创建Xls文件，请确认是否安装EXCEL"));
        return;
    }
    // A test opener replaces QDesktopServices. A false from either one leads to the message
    // showing the native path.
    const bool opened = opener() ? opener()(file)
                                 : QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    if (!opened)
        Msg::show(parent, QStringLiteral("Excel文件已保存：%1\n没有找到打开它的程序，请用电子表格软件打开。")
                              .arg(QDir::toNativeSeparators(file)));
}

QString run(QWidget *parent, const QString &window, ResultModel *model, const QVariantList &goodsCard)
{
    const ExportParams *params = ExportParams::find(window);
    if (!params)
        return {};
    return run(parent, *params, model, goodsCard);
}

QString run(QWidget *parent, const ExportParams &params, ResultModel *model, const QVariantList &goodsCard)
{
    if (!allowed() || !model)
        return {};
    if (!model->fetchAll())   // the whole list, not just the rows scrolled to
        return {};            // the model tells why the rest could not be read

    SheetRows rows;
    rows.fields = model->fields();
    rows.count = model->rowCount();
    // Cells are read on demand as the writer asks for them, each through Qt::UserRole.
    rows.value = [model](qsizetype r, int c) { return model->data(model->index(int(r), c), Qt::UserRole); };

    SheetExportOptions options;
    options.title = myShopName + params.suffix;
    options.hideCost = Globals::costHidden();
    options.goodsCard = goodsCard;
    std::unique_ptr<QProgressDialog> progress;
    if (rows.count > progressFrom) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导出Excel……"), QString(), 0,
                                                     int(rows.count), parent);
        progress->setWindowTitle(Msg::appTitle());
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
        // The callback holds the local unique_ptr by reference, so it is usable only during write.
        // The dialog is destroyed before deliver opens the file.
        options.progress = [&progress](qsizetype n) {
            progress->setValue(int(n));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }

    const QString file = newFile(options.title);
    const bool written = SheetExport::write(file, params, rows, options);
    progress.reset();
    deliver(parent, file, written);
    return written ? file : QString();
}

void setFolder(const QString &f) { folderOverride() = f; }
void setOpener(std::function<bool(const QString &)> o) { opener() = std::move(o); }

} // namespace GridExport
