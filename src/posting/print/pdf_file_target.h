#pragma once
// A print target that writes every report it gets to a PDF file in a folder, named after
// the layout file and a running number ("cg-1.pdf", "receipt-2.pdf"). Used for batch
// output to files and by tests, which must never open a dialog or need a printer.
#include <QList>

#include "posting/print/print_target.h"

class PdfFileTarget : public PrintTarget
{
public:
    enum class Kind { Preview, Print, Text };
    struct Output
    {
        Kind kind;
        QString file;          // the PDF written
        ReportLayout layout;   // empty for text
        QStringList lines;     // text output only
    };

    explicit PdfFileTarget(const QString &folder);

    bool preview(const ReportLayout &layout, QWidget *parent) override;
    bool print(const ReportLayout &layout, QWidget *parent) override;
    bool printText(const QStringList &lines, const QFont &font, QWidget *parent) override;

    const QList<Output> &outputs() const { return m_outputs; }
    void clear() { m_outputs.clear(); }

private:
    QString nextFile(const QString &base);
    bool write(Kind kind, const ReportLayout &layout);

    QString m_folder;
    int m_counter = 0;
    QList<Output> m_outputs;
};
