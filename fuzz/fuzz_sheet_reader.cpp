// libFuzzer targets for the spreadsheet readers. fuzz_xlsx_reader gives the input to the
// .xlsx reader from memory; fuzz_xls_reader writes it to a file for the .xls reader
// (FreeXL reads files only). Build: see fuzz/CMakeLists.txt.
#include "spreadsheet/sheet_reader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
#ifdef HL_FUZZ_XLS
    static const QString file = QStringLiteral("/tmp/fuzz-sheet-%1.xls").arg(getpid());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(bytes);
    f.close();
    SheetReader::readXls(file);
#else
    SheetReader::readXlsx(bytes);
    SheetReader::readXlsx(bytes, QStringLiteral("数据"));
#endif
    return 0;
}
