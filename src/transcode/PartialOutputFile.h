#pragma once

#include <QString>

#include <optional>

// Where an ffmpeg run writes before its result is known: a hidden file
// beside the destination, so a failed or cancelled run never replaces or
// deletes a file that already stood at the destination. The format is
// named explicitly because the partial name has no telling extension.
class PartialOutputFile {
public:
    // `destinationPath` absolute.
    explicit PartialOutputFile(QString destinationPath);

    const QString &destinationPath() const { return destinationPath_; }
    // ".<destination name>.<random>.partial" in the destination's folder.
    const QString &partialPath() const { return partialPath_; }
    // The muxer ffmpeg would pick for the destination's name; nothing for
    // an extension ffmpeg does not know (the run then fails there, as it
    // would have with the destination's own name).
    const std::optional<QString> &muxer() const { return muxer_; }

    // The ffmpeg arguments that write the partial file: "-f" muxer and the path.
    QStringList outputArguments() const;

    // Moves the finished partial file over the destination in one step.
    // Returns the system's reason when that fails (the partial is then discarded).
    std::optional<QString> commit();
    // Moves whatever the run left to the Trash (deleting it when there is
    // no Trash to take it). A file already at the destination stays.
    void discard();

private:
    QString destinationPath_;
    QString partialPath_;
    std::optional<QString> muxer_;
};
