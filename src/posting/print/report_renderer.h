#pragma once
// Lays out a ReportLayout on pages and draws it with QPainter on any paged device
// (printer, preview, PDF writer). The page header (title and header rows) and the column
// headings of a running table repeat on every page; the footer comes once after the last table.
#include <QFont>
#include <QList>

#include "posting/print/report_layout.h"

class QPainter;
class QPagedPaintDevice;
class QPaintDevice;

class ReportRenderer
{
public:
    explicit ReportRenderer(const ReportLayout &layout);

    // Sets the device's page size (no device margins: the layout's margins are drawn).
    void preparePage(QPagedPaintDevice *device) const;
    // Draws every page on a painter already begun on the device.
    void render(QPainter &painter, QPagedPaintDevice *device) const;
    // Number of pages the layout takes on the device.
    int pageCount(QPaintDevice *device) const;

    // The layout's font: its families (Arial and a CJK font by default) at a size.
    static QFont font(const ReportLayout &layout, double pointSize, bool bold = false);
    // The families used when a layout names none.
    static QStringList defaultFamilies();

private:
    struct Item
    {
        ReportRow row;
        int repeatTable = -1;   // table whose headings go first when this item opens a page
        bool keepWithNext = false;
    };
    struct Placed
    {
        int item;     // index into items, or -1 - table for a repeated heading
        double y;     // device units
    };
    struct Metrics;

    Metrics metrics(QPaintDevice *device) const;
    QList<Item> buildItems() const;
    ReportRow headingRow(const ReportTable &table) const;
    double rowHeight(const ReportRow &row, const Metrics &m) const;
    void drawRow(QPainter &p, const ReportRow &row, double y, double h, const Metrics &m) const;
    double drawPageHeader(QPainter *p, const Metrics &m) const;
    QList<QList<Placed>> paginate(const QList<Item> &items, const Metrics &m) const;
    void renderLabels(QPainter &p, QPagedPaintDevice *device, const Metrics &m) const;

    const ReportLayout &m_layout;
};
