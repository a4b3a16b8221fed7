#pragma once

#include <QByteArray>
#include <QString>

// A partial model file written through a plain descriptor, so the system's
// error numbers (ENOSPC, EDQUOT, EACCES, EROFS, EPERM …) reach the failure
// classification by name. A link in the partial file's place is refused,
// and so is a file that has another name (a hard link).
class PartFileWriter {
public:
    PartFileWriter() = default;
    ~PartFileWriter();
    PartFileWriter(const PartFileWriter &) = delete;
    PartFileWriter &operator=(const PartFileWriter &) = delete;

    // Creates the file when missing, cuts it to `position` bytes and places
    // the write position there. 0 on success, else the error number.
    int open(const QString &path, qint64 position);
    // 0 when all bytes were written, else the error number.
    int write(const QByteArray &bytes);
    void close();
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
