#pragma once

#include "services/LocalizedMessage.h"

#include <QByteArray>
#include <QString>

#include <exception>

// The SRT reader's error. The reader itself only ever throws `empty`; a
// badly formed block is skipped rather than reported.
class SRTParseError : public std::exception {
public:
    enum class Kind { malformed, empty };

    static SRTParseError malformed(int line);
    static SRTParseError empty();

    Kind kind() const { return kind_; }
    // The line number of `malformed`; 0 for `empty`.
    int line() const { return line_; }

    // The user-facing text, kept to be written when it is shown.
    LocalizedMessage description() const;
    // The same in the interface language now.
    QString localizedDescription() const { return description().text(); }
    const char *what() const noexcept override;

    friend bool operator==(const SRTParseError &a, const SRTParseError &b)
    {
        return a.kind_ == b.kind_ && a.line_ == b.line_;
    }

private:
    SRTParseError(Kind kind, int line);

    Kind kind_;
    int line_;
    QByteArray what_;
};
