/*
 * Holds the resolved and the chosen output folder, and remembers which directories the chosen one
 * stood for. Setting the chosen folder records two pins; chosenFolderReplaced later checks the
 * disk against them, and chosenFolderReplacement turns the answer into a message for one item.
 * Setting the chosen folder leaves the resolved one as it was, so refreshOutputFolderURL has to
 * follow, as it does in chooseOutputFolder.
 */
#include "batch/outputs/BatchOutputs.h"

#include "batch/common/BatchSourcePins.h"
#include "batch/outputs/BatchOutputNaming.h"

#include <QDir>
#include <QFileInfo>

// The list is held by reference and the service pointers are not owned, so they must outlive this
// object. fileSystem_ falls back to the standard one and is never null; the other services may be
// missing and are tested before use.
BatchOutputs::BatchOutputs(Services services, ListAccess &list, QObject *parent)
    : QObject(parent),
      list_(list),
      log_(std::move(services.log)),
      fileSystem_(services.fileSystem ? services.fileSystem : &BatchFileSystem::standard()),
      openPanel_(services.openPanel),
      alerts_(services.alerts),
      reveal_(std::move(services.reveal))
{
}

BatchOutputs::~BatchOutputs() = default;

void BatchOutputs::setOutputFolderURL(const QUrl &value)
{
    if (outputFolderURL_ == value)
        return;
    outputFolderURL_ = value;
    Q_EMIT outputFolderURLChanged();
}

void BatchOutputs::setCustomOutputFolderURL(const QUrl &value)
{
    // Setting the same folder again stops here and keeps the old pins, which is why
    // chooseOutputFolder calls pinChosenFolder itself.
    if (customOutputFolderURL_ == value)
        return;
    customOutputFolderURL_ = value;
    // Pinned before the signal, so a listener that asks chosenFolderReplaced gets an answer for
    // the new folder.
    pinChosenFolder();
    Q_EMIT customOutputFolderURLChanged();
}

void BatchOutputs::pinChosenFolder()
{
    chosenFolderPin_.reset();
    chosenOutputFolderPin_.reset();
    if (customOutputFolderURL_.isEmpty())
        return;
    const QString custom = QDir::cleanPath(customOutputFolderURL_.toLocalFile());
    // The parent is the folder the user picked, as the output folder's name was added to it: for
    // /V/Klemvo Batch Subtitles the pins are for /V and for the whole path.
    chosenFolderPin_ = BatchSourcePins::folderPin(QFileInfo(custom).path());
    chosenOutputFolderPin_ = BatchSourcePins::folderPin(custom);
}

bool BatchOutputs::chosenFolderReplaced() const
{
    if (customOutputFolderURL_.isEmpty())
        return false;
    // A chosen folder gone or led elsewhere is no longer the user's
    // choice; the output folder in it may be made anew, but not found as
    // another directory.
    if (!chosenFolderPin_ || BatchSourcePins::isReplaced(*chosenFolderPin_))
        return true;
    return chosenOutputFolderPin_ && BatchSourcePins::isReplaced(*chosenOutputFolderPin_)
           && PinnedOutputFolders::identityAt(chosenOutputFolderPin_->path).has_value();
}

std::optional<LocalizedMessage> BatchOutputs::chosenFolderReplacement(const BatchSubtitleItem &item) const
{
    if (list_.style().outputLocation == BatchOutputLocation::sourceFolder || !chosenFolderReplaced())
        return std::nullopt;
    const QString custom = QDir::cleanPath(customOutputFolderURL_.toLocalFile());
    const QString folder = QDir::cleanPath(outputFolderPath(item));
    // Only items whose outputs go into the chosen folder are held back; one whose resolved folder
    // lies elsewhere is not affected.
    if (folder != custom && !folder.startsWith(custom + QLatin1Char('/')))
        return std::nullopt;
    return BatchItemMessages::outputFolderReplacedSinceChosen();
}

QString BatchOutputs::languageTag() const
{
    return BatchOutputNaming::languageTag(list_.style().targetLanguageName);
}

void BatchOutputs::log(KlemvoLogger::Level level, const QString &message) const
{
    if (log_)
        log_(level, message);
}
