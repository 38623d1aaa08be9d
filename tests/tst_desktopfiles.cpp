// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop and the software centres read of the reader: the metadata in each language,
// read by the AppStream library as a software centre reads it; the file types the desktop gives
// the files the reader opens, which the menu entry must list; the documents' account of Access
// files.
#ifdef MAAREF_HAVE_APPSTREAM
// GLib's headers name members "signals", which Qt's keywords would replace: they come first.
#include <appstream.h>
#endif

#include "SqliteFixture.h"

#include <QMimeDatabase>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool hasArabicScript(const QString& text) {
    for (const QChar c : text)
        if (c.script() == QChar::Script_Arabic)
            return true;
    return false;
}

// The value of `key` in the desktop entry, split at ';'.
QStringList desktopEntryList(const QString& key) {
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : readText(QStringLiteral(MAAREF_DESKTOP_ENTRY)).split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return {};
}

#ifdef MAAREF_HAVE_APPSTREAM
struct Listing {
    QString name, summary;
    QStringList paragraphs, items;  // the description's <p> and <li> texts
};

// The metadata as a software centre under `locale` gets it from the AppStream library.
Listing readMetainfo(const char* locale, QString* error) {
    Listing listing;
    AsMetadata* metadata = as_metadata_new();
    as_metadata_set_locale(metadata, locale);
    as_metadata_set_format_style(metadata, AS_FORMAT_STYLE_METAINFO);
    GFile* file = g_file_new_for_path(MAAREF_METAINFO);
    GError* failure = nullptr;
    if (as_metadata_parse_file(metadata, file, AS_FORMAT_KIND_XML, &failure)) {
        AsComponent* component = as_metadata_get_component(metadata);
        as_component_set_active_locale(component, locale);
        listing.name = QString::fromUtf8(as_component_get_name(component));
        listing.summary = QString::fromUtf8(as_component_get_summary(component));
        const QString description = QString::fromUtf8(as_component_get_description(component));
        static const QRegularExpression element(QStringLiteral("<(p|li)>(.*?)</\\1>"),
                                                QRegularExpression::DotMatchesEverythingOption);
        for (auto found = element.globalMatch(description); found.hasNext();) {
            const auto match = found.next();
            (match.captured(1) == QLatin1String("p") ? listing.paragraphs : listing.items)
                .append(match.captured(2).simplified());
        }
    } else {
        *error = QString::fromUtf8(failure->message);
        g_error_free(failure);
    }
    g_object_unref(file);
    g_object_unref(metadata);
    return listing;
}
#endif

}  // namespace

class TestDesktopFiles : public QObject {
    Q_OBJECT

private slots:
    // A reader under Persian gets every paragraph and item in Persian, one under English every
    // one in English: each carries its own language, and none is missing from either.
    void metainfoReadsInTheReadersLanguage() {
#ifndef MAAREF_HAVE_APPSTREAM
        QSKIP("the AppStream library is missing: install the Debian package libappstream-dev");
#else
        QString error;
        const Listing persian = readMetainfo("fa_IR", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const Listing english = readMetainfo("en_US", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QVERIFY(english.paragraphs.size() >= 2 && english.items.size() >= 4);
        QCOMPARE(persian.paragraphs.size(), english.paragraphs.size());
        QCOMPARE(persian.items.size(), english.items.size());
        for (const QString& text :
             QStringList{english.name, english.summary} + english.paragraphs + english.items)
            QVERIFY2(!text.isEmpty() && !hasArabicScript(text), qPrintable(text));
        for (const QString& text :
             QStringList{persian.name, persian.summary} + persian.paragraphs + persian.items)
            QVERIFY2(hasArabicScript(text), qPrintable(text));

        // Access files are written, with the first copy kept beside them, in both languages.
        QVERIFY(english.paragraphs.join(QLatin1Char(' ')).contains(QStringLiteral("-original")));
        QVERIFY(persian.paragraphs.join(QLatin1Char(' ')).contains(QStringLiteral("-original")));
        QVERIFY(!english.items.join(QLatin1Char(' ')).contains(QStringLiteral("to read")));
#endif
    }

    // Whatever the desktop takes a Jet or SQLite file for, by content and by name (Qt's and
    // GNOME's and KDE's way, the shared MIME database; and xdg-mime's way outside those desktops,
    // `file`), the menu entry and the metadata list that type.
    void entryListsEveryTypeTheDesktopGivesTheFiles_data() {
        QTest::addColumn<QString>("file");
        for (const char* name : {"jet4-table1.mdb", "jet4-history.mdb", "jet4-indexes.mdb"})
            QTest::newRow(name) << QStringLiteral(MAAREF_FIXTURES_DIR "/") + QLatin1String(name);
        QTest::newRow("SQLite file named .mdb") << QStringLiteral("sqlite:oloom.mdb");
        QTest::newRow("SQLite file named .sqlite") << QStringLiteral("sqlite:questions.sqlite");
    }
    void entryListsEveryTypeTheDesktopGivesTheFiles() {
        QFETCH(QString, file);
        QTemporaryDir folder;
        if (file.startsWith(QLatin1String("sqlite:"))) {
            file = folder.filePath(file.mid(7));
            fixture::writeDatabase(file, fixture::rows(1));
        }
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        const QStringList entryTypes = desktopEntryList(QStringLiteral("MimeType"));
        const QString metainfo = readText(QStringLiteral(MAAREF_METAINFO));

        QStringList types{QMimeDatabase().mimeTypeForFile(file).name()};
        QProcess fileTool;
        fileTool.start(QStringLiteral("file"),
                       {QStringLiteral("--brief"), QStringLiteral("--mime-type"), file});
        if (fileTool.waitForFinished(10000) && fileTool.exitCode() == 0)
            types.append(QString::fromLocal8Bit(fileTool.readAllStandardOutput()).trimmed());
        else
            qWarning("file(1) is missing: install the Debian package file");
        for (const QString& type : types) {
            QVERIFY2(entryTypes.contains(type),
                     qPrintable(type + QStringLiteral(" not in ") + entryTypes.join(u';')));
            QVERIFY2(metainfo.contains(QStringLiteral("<mediatype>%1</mediatype>").arg(type)),
                     qPrintable(type));
        }
    }

    // The package's description tells the truth about Access files too.
    void packageDescriptionTellsAccessFilesAreWritten() {
        const QString cmake = readText(QStringLiteral(MAAREF_SOURCE_DIR "/packaging/Debian.cmake"));
        const QString description = cmake.section(QStringLiteral("CPACK_DEBIAN_PACKAGE_DESCRIPTION"), 1)
                                        .section(QStringLiteral("\")"), 0, 0);
        QVERIFY(!description.isEmpty());
        QVERIFY2(description.contains(QStringLiteral("-original")), qPrintable(description));
        QVERIFY2(!description.contains(QStringLiteral("reads an Access")), qPrintable(description));
    }
};

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktopfiles.moc"
