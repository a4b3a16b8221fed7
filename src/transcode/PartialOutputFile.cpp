#include "transcode/PartialOutputFile.h"

#include "transcode/OutputLocations.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

PartialOutputFile::PartialOutputFile(QString destinationPath)
    : destinationPath_(std::move(destinationPath))
{
    const QFileInfo destination(destinationPath_);
    const QString token = QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
    // The name is cut short so the partial name stays within NAME_MAX.
    QString name = destination.fileName().left(96);
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    partialPath_ = destination.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + name
                   + QLatin1Char('.') + token + QStringLiteral(".partial");
    muxer_ = OutputLocations::muxerForExtension(OutputLocations::lowerExtension(destinationPath_));
}

QStringList PartialOutputFile::outputArguments() const
{
    QStringList arguments;
    if (muxer_)
        arguments << QStringLiteral("-f") << *muxer_;
    arguments << OutputLocations::ffmpegFileArgument(partialPath_);
    return arguments;
}

std::optional<QString> PartialOutputFile::commit()
{
    // rename(2) replaces the destination atomically; QFile::rename would
    // refuse to replace it.
    if (std::rename(QFile::encodeName(partialPath_).constData(),
                    QFile::encodeName(destinationPath_).constData())
        == 0)
        return std::nullopt;
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    discard();
    return reason;
}

void PartialOutputFile::discard()
{
    if (!QFileInfo::exists(partialPath_) && !QFileInfo(partialPath_).isSymLink())
        return;
    if (!QFile::moveToTrash(partialPath_))
        QFile::remove(partialPath_);
}
