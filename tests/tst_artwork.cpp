// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the window's pictures in the form the window needs them: the background's size and JPEG
// coding, the glyphs' sizes, depths and transparent colours, and the icon's size and colours.

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

namespace {

QString picture(const QString& name) {
    return QStringLiteral(MAAREF_SOURCE_DIR "/src/form/pictures/") + name;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

quint16 be16(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

quint16 le16(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

qint32 le32(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

}  // namespace

class tst_Artwork : public QObject {
    Q_OBJECT

private slots:
    void backgroundIsBaselineJpegWithoutSubsampling();
    void glyph_data();
    void glyph();
    void icon();
};

void tst_Artwork::backgroundIsBaselineJpegWithoutSubsampling() {
    const QByteArray jpeg = readAll(picture(QStringLiteral("background.jpg")));
    QVERIFY(jpeg.startsWith("\xff\xd8"));

    // Walk the marker segments up to the frame header.
    bool jfif = false;
    qsizetype at = 2;
    quint8 frameMarker = 0;
    while (at + 4 <= jpeg.size()) {
        QCOMPARE(quint8(jpeg[at]), quint8(0xff));
        const quint8 marker = quint8(jpeg[at + 1]);
        const quint16 length = be16(jpeg, at + 2);
        if (marker == 0xe0 && jpeg.mid(at + 4, 5) == QByteArray("JFIF\0", 5)) {
            jfif = true;
        }
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            frameMarker = marker;
            break;
        }
        at += 2 + length;
    }
    QVERIFY2(jfif, "no JFIF header");
    QCOMPARE(frameMarker, quint8(0xc0));  // baseline, not progressive or extended
    QVERIFY(at + 10 + 3 * 3 <= jpeg.size());
    QCOMPARE(quint8(jpeg[at + 4]), quint8(8));
    QCOMPARE(be16(jpeg, at + 5), quint16(682));
    QCOMPARE(be16(jpeg, at + 7), quint16(865));
    QCOMPARE(quint8(jpeg[at + 9]), quint8(3));
    for (int component = 0; component < 3; ++component) {
        // Horizontal and vertical sampling factors of 1 for every component: no subsampling.
        QCOMPARE(quint8(jpeg[at + 10 + 3 * component + 1]), quint8(0x11));
    }

    QImage image;
    QVERIFY(image.loadFromData(jpeg, "JPEG"));
    QCOMPARE(image.size(), QSize(865, 682));
    QVERIFY(!image.isGrayscale());
}

void tst_Artwork::glyph_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<QByteArray>("transparent");  // the bottom-left pixel as stored

    const QByteArray white555("\xff\x7f", 2);  // 5 bits set in every channel
    QTest::newRow("search") << QStringLiteral("SpeedButton8.bmp") << 24 << 16 << white555;
    QTest::newRow("next") << QStringLiteral("SpeedButton2.bmp") << 16 << 16 << white555;
    QTest::newRow("previous") << QStringLiteral("SpeedButton1.bmp") << 16 << 16 << white555;
    QTest::newRow("first") << QStringLiteral("SpeedButton3.bmp") << 16 << 16 << white555;
    QTest::newRow("last") << QStringLiteral("SpeedButton4.bmp") << 16 << 16 << white555;
    QTest::newRow("settings") << QStringLiteral("SpeedButton7.bmp") << 16 << 16 << white555;
    QTest::newRow("cancel") << QStringLiteral("SpeedButton5.bmp") << 13 << 24 << QByteArray(3, '\0');
}

void tst_Artwork::glyph() {
    QFETCH(QString, file);
    QFETCH(int, size);
    QFETCH(int, bitsPerPixel);
    QFETCH(QByteArray, transparent);

    const QByteArray bmp = readAll(picture(file));
    QVERIFY(bmp.size() >= 54);
    QVERIFY(bmp.startsWith("BM"));
    QCOMPARE(le32(bmp, 14), 40);  // plain BITMAPINFOHEADER
    QCOMPARE(le32(bmp, 18), size);
    QCOMPARE(le32(bmp, 22), size);  // positive: rows run bottom-up, the bottom-left pixel comes first
    QCOMPARE(le16(bmp, 28), quint16(bitsPerPixel));
    QCOMPARE(le32(bmp, 30), 0);  // BI_RGB: at 16 bits, 5 bits a channel
    const qint32 pixels = le32(bmp, 10);
    QVERIFY(pixels + transparent.size() <= bmp.size());
    // The bottom-left pixel names the colour that is left out when the glyph is drawn.
    QCOMPARE(bmp.mid(pixels, transparent.size()).toHex(), transparent.toHex());

    QImage image;
    QVERIFY(image.loadFromData(bmp, "BMP"));
    QCOMPARE(image.size(), QSize(size, size));
    const QRgb key = image.pixel(0, size - 1);
    int shown = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            shown += image.pixel(x, y) != key;
        }
    }
    QVERIFY2(shown > size * size / 4, "the glyph shows almost nothing");
}

void tst_Artwork::icon() {
    const QByteArray ico = readAll(picture(QStringLiteral("MAINICON.ico")));
    QVERIFY(ico.size() >= 6 + 16 + 40);
    QCOMPARE(le16(ico, 2), quint16(1));    // an icon, not a cursor
    QCOMPARE(quint8(ico[6]), quint8(32));  // width
    QCOMPARE(quint8(ico[7]), quint8(32));  // height
    const qint32 offset = le32(ico, 18);
    QVERIFY(offset + 40 <= ico.size());
    QCOMPARE(le16(ico, offset + 14), quint16(4));  // 16 colours

    QImage image;
    QVERIFY(image.loadFromData(ico, "ICO"));
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);  // the mask leaves the corners out
    QCOMPARE(qAlpha(image.pixel(16, 16)), 255);

    QCOMPARE(QImage(picture(QStringLiteral("MAINICON.png"))).size(), QSize(32, 32));
}

QTEST_MAIN(tst_Artwork)
#include "tst_artwork.moc"
