// SPDX-License-Identifier: GPL-3.0-or-later
// Where a search of the answers matched, seen on the screen of a real X display: the match far
// down a long answer is scrolled into view and drawn highlighted, F3 goes on to the next record's
// match, and cancel takes the highlight away.
#include "Places.h"
#include "SqliteFixture.h"
#include "XSession.h"

#include <QtTest>

using namespace e2e;

namespace {

// DBMemo2 in window coordinates.
const QRect kAnswerBox(40, 264, 513, 209);
// The current match's background, and every other match's.
const QRgb kCurrent = qRgb(0xFF, 0x96, 0x32);
const QRgb kOther = qRgb(0xFF, 0xEB, 0x7A);

int pixelsOf(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return count;
}

// `lines` lines of plain words, with `word` on the given line.
QString longAnswer(int lines, const QString& word, int at) {
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << QStringLiteral("سطر %1 از پاسخی بلند%2").arg(i).arg(i == at ? u' ' + word : QString());
    return out.join(u'\n');
}

}  // namespace

class TestE2eHighlight : public QObject {
    Q_OBJECT
    std::unique_ptr<XDisplay> display_;
    QTemporaryDir folder_;

private slots:
    void initTestCase() {
        display_ = std::make_unique<XDisplay>(true);
        QVERIFY2(display_->ok(), qPrintable(display_->error()));
        // The word is stored with ARABIC LETTER KAF and a kasra, far down the third answer and
        // near the top of the fourth.
        const QString stored = QStringLiteral("\u0627\u0644\u0643\u0650\u062A\u0627\u0628");
        QVector<fixture::Row> rows = fixture::rows(4);
        rows[0].pasokh = longAnswer(120, QString(), -1);
        rows[2].pasokh = longAnswer(120, stored, 90);
        rows[3].pasokh = longAnswer(120, stored, 3);
        fixture::writeDatabase(folder_.filePath(QStringLiteral("oloom.mdb")), rows);
    }

    void firstMatchShownHighlighted() {
        Reader reader(*display_, folder_.path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        QCOMPARE(pixelsOf(reader.grab(kAnswerBox), kCurrent), 0);

        reader.click(place::searchBox);
        reader.key(QStringLiteral("ctrl+a"));
        reader.type(QStringLiteral("کتاب"));  // Persian keheh
        reader.click(place::inAnswer);
        reader.click(place::search);
        QCOMPARE(reader.copyText(place::question), QStringLiteral("t3 question"));
        // Line 90 of the answer is in view, its word drawn over in the current match's colour.
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(reader.grab(kAnswerBox), kCurrent) > 40, 5000);

        // F3, with the focus in the question box: on to the fourth record's match.
        reader.key(QStringLiteral("F3"));
        QCOMPARE(reader.copyText(place::question), QStringLiteral("t4 question"));
        QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(reader.grab(kAnswerBox), kCurrent) > 40, 5000);

        // Cancel: the first record, nothing highlighted.
        reader.click(place::cancel);
        QCOMPARE(reader.copyText(place::question), QStringLiteral("t1 question"));
        const QImage after = reader.grab(kAnswerBox);
        QCOMPARE(pixelsOf(after, kCurrent), 0);
        QCOMPARE(pixelsOf(after, kOther), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2eHighlight)
#include "tst_e2e_highlight.moc"
