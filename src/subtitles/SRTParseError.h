#pragma once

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

    // The user-facing text in the interface language.
    QString localizedDescription() const;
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
