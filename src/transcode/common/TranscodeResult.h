#pragma once

#include "media/TranscodeError.h"
#include "services/LocalizedMessage.h"

#include <QString>

#include <optional>

// Why an engine operation failed: the engine's own error, a child that could
// not be started, or a file that could not be written. A plain value.
struct TranscodeFailure {
    enum class Kind { transcode, launch, fileSystem };

    Kind kind = Kind::transcode;
    std::optional<TranscodeError> error; // present for Kind::transcode
    LocalizedMessage detail;             // the system's reason for launch and fileSystem

    static TranscodeFailure transcode(const TranscodeError &error);
    static TranscodeFailure launch(const LocalizedMessage &reason);
    static TranscodeFailure fileSystem(const LocalizedMessage &reason);

    // The text shown to the user, kept to be written when it is shown.
    LocalizedMessage description() const;
    QString localizedDescription() const { return description().text(); }
    // Everything known, for the error log line.
    QString debugDescription() const;
};

// The outcome of one engine operation, handed back through a QFuture.
struct TranscodeResult {
    std::optional<TranscodeFailure> failure;
    // The hidden partial output a failed or cancelled run deleted.
    QString removedPartialPath;
    // What the user should know of a success (a compression far above its
    // target); empty when nothing.
    LocalizedMessage notice;

    bool succeeded() const { return !failure.has_value(); }
    static TranscodeResult success() { return {}; }
    static TranscodeResult failed(TranscodeFailure failure) { return {std::move(failure), {}, {}}; }
};
