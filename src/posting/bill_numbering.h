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
    // NewSPNum's code, or when a goods item already carries it (a code typed by hand, or
    // one saved by another workstation since it was drawn) the first free one after it.
    static QString FreeSPNum();
    // The first sequence from `from` on whose goods code of the working date no goods
    // item carries, deleted ones included.
    static qint64 freeSPSequence(qint64 from);

    // The sequence text for the n-th row: at least four digits ("0001", "10000").
    static QString sequenceText(qint64 n);
    // The working date as "yymmdd"; throws DbError when it is not a valid date.
    static QString workDateCode();
};
