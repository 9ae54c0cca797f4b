#pragma once
// What a save tells its window: whether it went through, the message to show (a refusal
// or a success text, empty when nothing is to be shown) and the field to focus.
#include <QString>

struct SaveResult
{
    bool ok = false;
    QString message;
    QString field;      // the column name of the input at fault ("theName", ...)
    int id = 0;         // key of the row written, when the save inserted one

    static SaveResult refused(const QString &message, const QString &field = {})
    {
        return {false, message, field, 0};
    }
    static SaveResult done(const QString &message = {}, int id = 0) { return {true, message, {}, id}; }
};
