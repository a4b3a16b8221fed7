#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

// One cue of a subtitle document. Lists, selection and lookups use `id` as
// the cue's identity; equality compares every field.
struct SubtitleCue {
    QUuid id;
    double start = 0;
    double end = 0;
    QString text;
    // Absent when the cue has no translation; an empty string is a present one.
    std::optional<QString> translatedText;
    bool isMarked = false;

    // A cue with a fresh identifier, unlike every other of this run.
    static SubtitleCue make(double start, double end, QString text,
                            std::optional<QString> translatedText = std::nullopt,
                            bool isMarked = false);

    friend bool operator==(const SubtitleCue &, const SubtitleCue &) = default;
};

Q_DECLARE_TYPEINFO(SubtitleCue, Q_RELOCATABLE_TYPE);

// Combines all six fields; a zero time hashes the same whatever its sign.
size_t qHash(const SubtitleCue &cue, size_t seed = 0) noexcept;
