#pragma once
// Bill numbers and goods codes, drawn from the working date and the rows already
// entered on it. The number is not reserved: draw it inside the transaction that
// inserts the row; the unique index on bill numbers refuses a number used twice.
#include <QString>

class BillNumbering
{
public:
    // Prefix + "yymmdd" + separator + sequence (see TfrmDM::NewDJNum).
    static QString NewDJNum(const QString &table, const QString &prefix, const QString &separator);
    // "yymmdd" + sequence of the goods created on the working date.
    static QString NewSPNum();

    // The sequence text for the n-th row: at least four digits ("0001", "10000").
    static QString sequenceText(qint64 n);
    // The working date as "yymmdd"; throws DbError when it is not a valid date.
    static QString workDateCode();
};
