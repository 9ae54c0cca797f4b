#pragma once
// The answer of a bill check: empty message when the bill may be saved, otherwise the
// text to show and the input to focus (the field name the window knows, and for the line
// grid the row and column of the cell at fault).
#include <QString>

struct EntryCheck
{
    QString message;
    QString field;      // "unit", "ware", "handler", "grid", "paid", "method", "person"
    int row = 0;        // grid row for field "grid", 0 when the grid as a whole
    int column = 0;
    // The refusal may be overridden: the window asks whether to go on and saves again with
    // the bill's expiredConfirmed set (an expired batch, modify right held).
    bool confirmable = false;

    bool ok() const { return message.isEmpty(); }
    static EntryCheck pass() { return {}; }
    static EntryCheck fail(const QString &message, const QString &field, int row = 0, int column = 0)
    {
        return {message, field, row, column};
    }
};
