#pragma once
// The data module: the shared routines every bill, register and report uses to post
// stock, ledger and balance effects, draw numbers, compute costs and recall prices.
//
// It uses the program's one database connection (Qt's default QSqlDatabase connection,
// opened by Database) and opens no other. It keeps no state: every routine is static and
// works on the connection as it finds it, so a caller that holds a TransactionGuard gets
// all the routines' statements into its own transaction (a bill save commits or rolls
// back as a whole), and a caller without one gets each routine committed on its own.
//
// Every value is bound as a parameter; quantities, prices and amounts are numbers.
// Every routine throws DbError when a statement fails or an argument is refused.
//
// The bodies live in one file per concern: stock_posting.* (stock and goods ledger),
// balance_posting.cpp (payables, receivables, fund-flow log), register_state.* (in use /
// stopped), bill_numbering.* (bill numbers and goods codes), costing.* (cost price and
// price recall), daily_totals.* (period report rows) and num_to_char.* (amount in capitals).
#include "posting/stock_batch.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>

class QSqlDatabase;

class TfrmDM
{
public:
    TfrmDM() = delete;

    // The connection every routine uses (Qt's default connection).
    static QSqlDatabase connection();

    // ---- Stock, ledger and balance postings -------------------------------------------

    // Runs a statement that returns no rows, with its values bound to the "?" in order
    // (Sql::write: inside a save on the server it goes out with the next ones).
    static void mySQL(const QString &statement, const QVariantList &values = {});

    // Stock of goods `goodsId` in warehouse `ware` grows by `quantity`; a missing stock
    // row is created holding `quantity` (cost 0). Goods kept by batch move the batch row
    // `batch` with it (made, with the batch's dates, when missing); so do the two below.
    static void KC_Up(const QString &ware, qint64 goodsId, double quantity, const StockBatch &batch = {});

    // KC_Up for goods entering a warehouse without a cost of their own (a sales return, a
    // surplus, opening stock of registered goods, a deletion putting goods back): a new
    // stock row, or one without a cost, takes the goods' cost (SShop.theCB); a row with a
    // cost keeps it. One statement.
    static void KC_UpFillingCost(const QString &ware, qint64 goodsId, double quantity,
                                 const StockBatch &batch = {});

    // Stock shrinks by `quantity`; a missing stock row is created holding -quantity.
    // Whether the stock may go below zero is the caller's decision, never made here.
    static void KC_Do(const QString &ware, qint64 goodsId, double quantity, const StockBatch &batch = {});

    // Current stock of the goods in the warehouse; 0 when there is no stock row.
    static double myRetKC(const QString &ware, qint64 goodsId);

    // Appends one goods-ledger row (SList) dated the working date and signed by the user.
    // Its WCount is the stock of the goods in the warehouse as it is now (post the stock
    // change first), 0 when there is no stock row. Inward movements pass the quantity as
    // `quantityIn` and 0 as `quantityOut`, outward ones the reverse. `batch`: the batch
    // number the row carries (empty: none, or the batch without a number).
    static void SaveSList(const QString &type, const QString &billNum, const QString &ware,
                          qint64 goodsId, double quantityIn, double quantityOut, double price,
                          const QString &batch = {});

    // Appends one fund-flow row (UList) dated the working date. One of `moneyIn` and
    // `moneyOut` is 0. `method` is the payment method, `person` the payer or payee,
    // `enteredBy` the user who entered it.
    static void SaveList(const QString &type, const QString &billNum, double moneyIn,
                         double moneyOut, const QString &method, const QString &person,
                         const QString &enteredBy);

    // Payable (theYF) / receivable (theYS) balance of trading unit `unitId` grows / shrinks.
    static void YF_Up(qint64 unitId, double amount);
    static void YF_Do(qint64 unitId, double amount);
    static void YS_Up(qint64 unitId, double amount);
    static void YS_Do(qint64 unitId, double amount);

    // Sets theState ("启用" or "停用") of row `id` of a register: SUser, SShop, SType,
    // SWare, SAccount, SStaff or SUnits. Any other table, or any other state, is refused.
    static void myState(const QString &table, const QString &state, qint64 id);

    // ---- Numbering (call inside the transaction that inserts the row) -----------------

    // New bill number for bill table `table` (UJH, UCG_O, UXS, UXS_O, UDB, UBS, UBY, UCZ,
    // UFK, USK): prefix + working date "yymmdd" + separator + sequence, the sequence being
    // the count of the table's rows entered on the working date (deleted ones too) plus
    // one, at least four digits: "CG240305-0003", "CG240305-10000".
    static QString NewDJNum(const QString &table, const QString &prefix,
                            const QString &separator = QStringLiteral("-"));

    // New goods code: working date "yymmdd" + sequence of the goods created on that
    // working date, as above: "2403050001".
    static QString NewSPNum();

    // ---- Costing and price recall ----------------------------------------------------

    // Updates the cost of goods `goodsId` (SShop.theCB and the stock row's UKC.theCB in
    // `ware`) after a receipt line of `quantity` at `price`, by the shop's cost method
    // (myCB). Call it once per line when the receipt posts its stock, after the line has
    // been written to its bill table; a pre-stored receipt changes no cost, and its lines
    // are not in the price history of the other methods until it is saved final.
    // `alreadyInStock`: the line's quantity has already been added to the stock (the
    // caller ran KC_Up first). An unknown cost method throws DbError and changes nothing.
    static void myShopCB(qint64 goodsId, double quantity, const QString &ware, double price,
                         bool alreadyInStock);

    // Goods moved between warehouses keep their cost. Call once per line after both stock
    // rows are posted: the receiving row's cost (UKC.theCB) becomes the quantity-weighted
    // average of what it held at its own cost and what arrived at the sending row's cost.
    // A receiving row that held no stock, or had no cost, takes the sending cost; a
    // sending row without a cost sends at the goods' cost (SShop.theCB). A negative
    // quantity moves the goods the other way. SShop.theCB is not changed.
    static void moveCost(const QString &from, const QString &to, qint64 goodsId, double quantity);

    // Proposed purchase / sales price of goods for a trading unit (unit 0: none): the
    // price of the newest live line of a purchase receipt / sales issue from that unit
    // when the recall switch (myJH1 / myXS1) is on and such a line exists, else the goods'
    // list price, "0" for unknown goods. Returned as window text. A customer with a price
    // level (PriceLevels) gets the goods' price of that level first, when it is set.
    static QString myRetJHPrice(qint64 goodsId, qint64 unitId);
    static QString myRetXSPrice(qint64 goodsId, qint64 unitId);

    // Default discount percent of a goods category as text; "100" when the name is empty,
    // unknown or used by more than one category.
    static QString myRetZK(const QString &category);

    // ---- Period reports ---------------------------------------------------------------

    // Appends one period row to UBB: the period key as given ("2024-03-05", "2024-03",
    // "2024") and the 30 values of daily_totals.h, taken from `values` by column name; a
    // missing or empty value is written as 0, sums rounded to four decimals.
    static void SaveBB(const QString &key, const QVariantMap &values);

    // ---- Amount in capitals -----------------------------------------------------------

    // See num_to_char.h: 1234.56 -> "壹仟贰佰叁拾肆元伍角陆分".
    static QString NumToChar(double amount);
};
