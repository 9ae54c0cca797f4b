#include "ui/app_exit.h"

#include <QCoreApplication>

namespace AppExit {

namespace {
Handler g_handler;
int g_requests = 0;
} // namespace

void request()
{
    ++g_requests;
    if (g_handler)
        g_handler();
    else
        QCoreApplication::exit(0);   // leaves every running event loop; quit() would ask the windows first
}

void setHandler(Handler handler) { g_handler = std::move(handler); }
int requests() { return g_requests; }

} // namespace AppExit
