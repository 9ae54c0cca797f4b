// Loaded into the program with LD_PRELOAD by bench_startup, never linked into it. It ends
// the process with a line on stdout at the moment being measured: HL_PROBE=login when the
// login window is first painted, HL_PROBE=app as soon as the application object exists
// (what any start of the program costs before its own work).
#include <QCoreApplication>
#include <QEvent>
#include <cstdio>
#include <unistd.h>

namespace {

[[noreturn]] void report(const char *what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
    _exit(0);
}

class Probe : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->inherits("TfrmLogin"))
            report("login");
        return false;
    }
};

void install()
{
    if (qgetenv("HL_PROBE") == "app")
        report("app");
    QCoreApplication::instance()->installEventFilter(new Probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
