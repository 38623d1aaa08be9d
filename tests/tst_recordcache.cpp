// SPDX-License-Identifier: GPL-3.0-or-later
// The record cache: what stays, what makes room, and that posted or deleted rows leave no trace.
#include "RecordCache.h"

#include <QtTest>

using namespace maaref;

namespace {

RecordValues valuesOf(RowKey key) {
    return {QStringLiteral("t%1").arg(key)};
}

QString orderText(const RecordCache& cache) {
    QStringList keys;
    for (const RowKey key : cache.order()) keys << QString::number(key);
    return keys.join(u' ');
}

}  // namespace

class TestRecordCache : public QObject {
    Q_OBJECT
private slots:
    void eviction_data();
    void eviction();
};

void TestRecordCache::eviction_data() {
    QTest::addColumn<int>("capacity");
    // "p3" puts the record of key 3 (a read from the file), "r3" removes it (a post or a delete).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("order");  // oldest first
    QTest::newRow("fills up") << 3 << u"p1 p2 p3"_qs << u"1 2 3"_qs;
    QTest::newRow("oldest makes room") << 3 << u"p1 p2 p3 p4 p5"_qs << u"3 4 5"_qs;
    QTest::newRow("deleted row frees its place") << 3 << u"p1 p2 p3 r2 p4"_qs << u"1 3 4"_qs;
    QTest::newRow("posted row read again is newest") << 3 << u"p1 p2 p3 r1 p1 p4"_qs << u"3 1 4"_qs;
    QTest::newRow("posted twice, read twice") << 2 << u"p1 r1 p1 r1 p1 p2 p3"_qs << u"2 3"_qs;
    QTest::newRow("removing an absent key") << 2 << u"p1 r7 p2"_qs << u"1 2"_qs;
    QTest::newRow("put again refreshes") << 3 << u"p1 p2 p1 p3 p4"_qs << u"1 3 4"_qs;
    QTest::newRow("no room at all") << 0 << u"p1 p2"_qs << QString();
}

void TestRecordCache::eviction() {
    QFETCH(int, capacity);
    QFETCH(QString, steps);
    QFETCH(QString, order);
    RecordCache cache(capacity);
    for (const QString& step : steps.split(u' ')) {
        const RowKey key = step.mid(1).toLongLong();
        if (step.startsWith(u'p'))
            cache.put(key, valuesOf(key));
        else
            cache.remove(key);
    }
    QCOMPARE(orderText(cache), order);
    QCOMPARE(cache.size(), size_t(order.isEmpty() ? 0 : order.count(u' ') + 1));
    // Exactly the keys in the order are found, each with its own values.
    for (RowKey key = 0; key < 10; ++key) {
        const bool held = order.split(u' ').contains(QString::number(key));
        const std::optional<RecordValues> found = cache.find(key);
        QCOMPARE(found.has_value(), held);
        if (found)
            QCOMPARE(*found, valuesOf(key));
    }
}

QTEST_GUILESS_MAIN(TestRecordCache)
#include "tst_recordcache.moc"
