#include "batch/outputs/BatchOutputs.h"

#include "batch/outputs/BatchOutputNaming.h"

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
    if (customOutputFolderURL_ == value)
        return;
    customOutputFolderURL_ = value;
    Q_EMIT customOutputFolderURLChanged();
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
