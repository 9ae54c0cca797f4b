#pragma once
// The words the generated shop is made of: categories with their goods, brands, places,
// people. Everything is drawn from these lists by the generator's own random source, so
// the same seed gives the same names.
#include <QString>
#include <QStringList>

namespace ShopNames {

struct Category
{
    const char *name;
    const char *unit;      // unit of measure of its goods
    const char *nouns;     // goods names, "|" between them
    const char *specs;     // 规格 texts, "|" between them
    int discount;          // default sales discount in percent
    double price;          // typical purchase price
};

// The 60 goods categories.
const QList<Category> &categories();

const QStringList &brands();
const QStringList &cities();
const QStringList &roads();
const QStringList &surnames();
const QStringList &givenNames();
const QStringList &firmWords();      // the middle of a firm's name: "恒信", "通达"

// The extra registers beside the ones a new database holds.
const QStringList &extraWarehouses();
const QStringList &extraHandlers();
const QStringList &extraMethods();

// The customer that stands for walk-in sales at the counter.
QString counterCustomer();

} // namespace ShopNames
