/*
 * Keeps one factory per item in a table made on first use; add replaces an earlier factory, and
 * find returns an empty one when absent.
 */
#include "ui/window_registry.h"

#include <QHash>

namespace WindowRegistry {

namespace {
QHash<QString, Factory> &table()
{
    static QHash<QString, Factory> t;
    return t;
}
} // namespace

void add(const QString &item, Factory factory) { table().insert(item, std::move(factory)); }
Factory find(const QString &item) { return table().value(item); }
bool has(const QString &item) { return table().contains(item); }
void clear() { table().clear(); }

} // namespace WindowRegistry
