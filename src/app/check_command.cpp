#include "app/check_command.h"
#include "check/consistency_check.h"
#include "storage/database.h"
#include "storage/db_error.h"

namespace CheckCommand {

int run(const QString &path, std::FILE *out, std::FILE *err)
{
    const Database::Result opened = Database::open(path, false);
    if (!opened.ok) {
        std::fprintf(err, "%s\n", qPrintable(opened.message));
        return 2;
    }
    int rc = 0;
    try {
        const QList<CheckRule> rules = ConsistencyCheck::run();
        std::fputs(ConsistencyCheck::report(rules).toUtf8().constData(), out);
        rc = ConsistencyCheck::allHold(rules) ? 0 : 1;
    } catch (const DbError &e) {
        std::fprintf(err, "%s\n", qPrintable(e.text()));
        rc = 2;
    }
    std::fflush(out);
    Database::close();
    return rc;
}

} // namespace CheckCommand
