#pragma once

#include <QString>

#include <optional>

// What a save dialog is asked to show.
struct SaveLocationRequest {
    QString suggestedName;
    // Without the dot, e.g. "csv"; other types stay allowed.
    QString fileExtension;
    QString buttonText;
    QString message;
};

// Asks the user where to save a file. The desktop uses a modal file dialog;
// headless callers and tests answer themselves. Main thread only.
class SaveLocationChoosing {
public:
    virtual ~SaveLocationChoosing() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> chooseSaveLocation(const SaveLocationRequest &request) = 0;
};
