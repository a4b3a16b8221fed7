#pragma once

#include <QString>

#include <variant>

// Why a time typed into the cue editor was not taken. Each kind carries the
// text the editor shows beside the field.
class CueTimeEntryError {
public:
    enum class Kind {
        unreadable,        // not hours:minutes:seconds[,milliseconds]
        fieldOutOfRange,   // minutes or seconds of 60 or more
        startNotBeforeEnd, // the cue would last 0.05 s or less
        endNotAfterStart,
    };

    explicit CueTimeEntryError(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    // The user-facing text in the interface language.
    QString localizedDescription() const;

    friend bool operator==(const CueTimeEntryError &, const CueTimeEntryError &) = default;

private:
    Kind kind_;
};

// Reads a time typed for one edge of a cue: hours (any number of digits, up
// to a million hours), minutes and seconds below 60 of one or two digits,
// and an optional fraction after "," or ".", with white space around it
// allowed and a leading "-" for a time before zero. Stricter than the SRT
// reader on purpose: a person typing "00:01:75" meant something else, while
// a file that says it is read as written. Pure, any thread.
std::variant<double, CueTimeEntryError> readCueTimeEntry(const QString &text);
