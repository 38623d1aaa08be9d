// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetConnection.h"

#include "Exception.h"
#include "JetFile.h"
#include "JetHeader.h"
#include "JetJournal.h"
#include "JetTable.h"
#include "JetTableDefinition.h"
#include "QuestionFields.h"
#include "QuietStderr.h"
#include "WriteAccess.h"

// glib first: mdbtools.h includes it inside its extern "C" block, which breaks glib's C++ parts.
#include <glib.h>
#include <mdbtools.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>

namespace maaref {
namespace {

constexpr int kVersionOffset = 0x14;

QString damaged(const QString& file) {
    return QCoreApplication::translate(
               "JetConnection",
               "%1: the file is damaged or cut short; it cannot be read as an Access database")
        .arg(file);
}

// Checks what the header promises before libmdb sees the file, so that the common failures get
// a precise message: not a Jet file, the Jet 3 format, a size that is not whole pages.
// Returns the format version.
int checkHeader(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw EOleException(QCoreApplication::translate("JetConnection", "%1: cannot be read: %2")
                                .arg(file, f.errorString()));
    const QByteArray head = f.read(kVersionOffset + 1);
    const qint64 size = f.size();
    const QByteArray signature = head.mid(4, 16);
    if (signature != QByteArrayView("Standard Jet DB\0", 16) &&
        signature != QByteArrayView("Standard ACE DB\0", 16)) {
        if (head.size() < 20)
            throw EOleException(damaged(file));
        throw EOleException(
            QCoreApplication::translate("JetConnection", "%1: not an Access database (no Jet signature)")
                .arg(file));
    }
    if (head.size() <= kVersionOffset)
        throw EOleException(damaged(file));
    const int version = uchar(head.at(kVersionOffset));
    if (version == MDB_VER_JET3)
        throw EOleException(
            QCoreApplication::translate("JetConnection",
                                        "%1: the file is in the Access 97 (Jet 3) format, which this program "
                                        "cannot read; save it in the Access 2000 format")
                .arg(file));
    if (version > MDB_VER_ACCDB_2019)
        throw EOleException(
            QCoreApplication::translate("JetConnection",
                                        "%1: the file is in an Access format this program does not know "
                                        "(version %2)")
                .arg(file)
                .arg(version));
    if (size % jet::kPageSize != 0 || size < 3 * jet::kPageSize)
        throw EOleException(damaged(file));
    return version;
}

struct TableDefDeleter {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using TableDef = std::unique_ptr<MdbTableDef, TableDefDeleter>;

// A table's definition with its columns, or null when it cannot be read. libmdb returns a
// definition without its map of data pages when that cannot be read, and fetching from it crashes.
TableDef readTableDef(MdbCatalogEntry* entry) {
    TableDef table(mdb_read_table(entry));
    if (!table || !table->usage_map || table->map_sz == 0 || !mdb_read_columns(table.get()))
        return nullptr;
    return table;
}

// MSysObjects, the list of the database's objects, whose definition every Jet file keeps on page 2.
MdbCatalogEntry objectListEntry(MdbHandle* mdb) {
    MdbCatalogEntry objects{};
    objects.mdb = mdb;
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2;
    std::strcpy(objects.object_name, "MSysObjects");
    return objects;
}

// Whether every row of the object list can be read; libmdb skips what it cannot read, and a
// damaged list would pass for a missing table.
bool objectListComplete(MdbHandle* mdb) {
    MdbCatalogEntry objects = objectListEntry(mdb);
    const TableDef table = readTableDef(&objects);
    if (!table)
        return false;
    mdb_rewind_table(table.get());
    guint rows = 0;
    while (mdb_fetch_row(table.get())) ++rows;
    return rows == table->num_rows;
}

}  // namespace

struct JetConnection::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle() {
        if (mdb) {
            const QuietStderr quiet;
            mdb_close(mdb);
        }
    }
};

JetConnection::JetConnection(const QString& absolutePath, bool workingCopy)
    : fileName_(absolutePath), handle_(std::make_unique<Handle>()), workingCopy_(workingCopy) {
    // A change that was interrupted is undone before anything is read (the file may even be
    // cut in the middle of a page it was growing by).
    if (JetJournal::exists(fileName_))
        JetFile(fileName_).recover();
    const int version = checkHeader(fileName_);
    file_ = std::make_shared<JetFile>(fileName_);
    file_->setFlushEachChange(!workingCopy_);
    // Encrypted pages cannot be read without the key the user would have to give.
    if (version == MDB_VER_JET4 && JetHeader(file_->page(0)).encrypted())
        throw EOleException(
            QCoreApplication::translate(
                "JetConnection", "%1: the file is encrypted; this program can neither read nor write it")
                .arg(fileName_));
    if (!file_->writable()) {
        QString why = whyNotWritable(fileName_);
        if (why.isEmpty())
            why = QCoreApplication::translate("JetConnection",
                                              "the database file cannot be written (it is read-only)");
        writeRefusal_ = aboutFile(fileName_, why);
    } else if (version != MDB_VER_JET4) {
        writeRefusal_ = QCoreApplication::translate(
                            "JetConnection",
                            "%1: the database file cannot be written: this program writes only the "
                            "Access 2000 (Jet 4) format")
                            .arg(fileName_);
    } else {
        const JetHeader header(file_->page(0));
        if (header.passwordProtected())
            writeRefusal_ =
                QCoreApplication::translate(
                    "JetConnection", "%1: the database file cannot be written: it is protected by a password")
                    .arg(fileName_);
    }
    const QuietStderr quiet;
    handle_->mdb = mdb_open(QFile::encodeName(fileName_).constData(), MDB_NOFLAGS);
    MdbCatalogEntry objects = handle_->mdb ? objectListEntry(handle_->mdb) : MdbCatalogEntry{};
    if (!handle_->mdb || !readTableDef(&objects) || !mdb_read_catalog(handle_->mdb, MDB_TABLE)) {
        if (version != MDB_VER_JET4)
            throw EOleException(QCoreApplication::translate(
                                    "JetConnection",
                                    "%1: this Access 2007 or later (ACE) file cannot be read; it may be "
                                    "encrypted or damaged")
                                    .arg(fileName_));
        throw EOleException(damaged(fileName_));
    }
}

JetConnection::~JetConnection() = default;

std::unique_ptr<TableProvider> JetConnection::openTable(const QString& tableName) {
    const QuietStderr quiet;
    MdbHandle* mdb = handle_->mdb;
    // An exact match wins over one that differs only in case.
    MdbCatalogEntry* entry = nullptr;
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* candidate = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (candidate->object_type != MDB_TABLE)
            continue;
        const QString name = QString::fromUtf8(candidate->object_name);
        if (name == tableName) {
            entry = candidate;
            break;
        }
        if (!entry && name.compare(tableName, Qt::CaseInsensitive) == 0)
            entry = candidate;
    }
    if (!entry) {
        if (!objectListComplete(mdb))
            throw EOleException(damaged(fileName_));
        throw EOleException(
            QCoreApplication::translate("JetConnection", "%1: the database has no table named %2")
                .arg(fileName_, tableName));
    }

    const QString name = QString::fromUtf8(entry->object_name);
    const JetTableDefinition definition = JetTableDefinition::read(*file_, quint32(entry->table_pg));
    QStringList columns;
    for (const JetColumn& column : definition.columns()) columns << column.name;
    requireQuestionFields(columns, fileName_, name);
    return std::make_unique<JetTable>(file_, definition, name, writeRefusal_, workingCopy_);
}

}  // namespace maaref
