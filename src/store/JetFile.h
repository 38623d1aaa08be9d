// The pages of a Jet 4 database file, read through a small cache of recently used pages.
#pragma once

#include <QByteArray>
#include <QCache>
#include <QString>

#include <sys/types.h>

namespace maaref {

class JetFile {
public:
    static constexpr int kPageSize = 4096;

    // Opens the file for reading. Throws EOleException naming the file when it cannot be read.
    explicit JetFile(QString path);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    const QString& path() const { return path_; }
    int descriptor() const { return fd_; }
    quint32 pageCount() const { return pageCount_; }

    // The bytes of one page. Throws EOleException (the file is damaged) for a page past its end.
    QByteArray page(quint32 number) const;

    // Forgets the cached pages when the file is no longer what they were read from (another
    // program wrote it, or this one did through another handle). Cheap: one fstat.
    void refresh();
    // Forgets every cached page and reads the file's size again.
    void forget();
    // Keeps a page written by this program, so that it need not be read back.
    void remember(quint32 number, const QByteArray& bytes);

    [[noreturn]] void damaged(const QString& detail) const;

private:
    void readState();

    QString path_;
    int fd_ = -1;
    quint32 pageCount_ = 0;
    off_t size_ = 0;
    qint64 modifiedNs_ = 0;
    ino_t inode_ = 0;
    mutable QCache<quint32, QByteArray> cache_;
};

}  // namespace maaref
