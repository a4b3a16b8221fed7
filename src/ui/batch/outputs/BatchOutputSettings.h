#pragma once

#include "batch/common/BatchSubtitleTypes.h"
#include "ui/batch/tabkit/BatchTabContext.h"

#include <QString>

class BatchOutputs;
class BatchSubtitleManager;

// What the output card writes and explains. Quality changes only how a
// burn encodes, so finished outputs stay finished; container, naming and
// location change which files a video needs, so they refresh the list's
// stages. Widget-free; main thread.
namespace BatchOutputSettings {

void chooseVideoQuality(BatchTabContext context, BatchVideoQuality quality);
void chooseContainer(BatchTabContext context, BatchOutputContainer container);
void chooseNamingStyle(BatchTabContext context, BatchNamingStyle naming);
void chooseLocation(BatchTabContext context, BatchOutputLocation location);

// The quality's own explanation followed by what every quality keeps.
QString qualityTooltip(BatchVideoQuality quality);
QString containerTooltip();
QString namingTooltip();
// Where recognised subtitles go; for outputs beside the sources, a second
// line on how a rescan leaves them out.
QString outputDescriptionTooltip(BatchOutputLocation location);
// The open / change folder line: outputs go to a folder of their own and
// that folder is known.
bool showsOutputFolderLine(const BatchSubtitleManager &manager, const BatchOutputs &outputs);
// The tooltip of "打开输出文件夹": why it cannot be used yet, or none.
QString openFolderTooltip(bool folderExists);

} // namespace BatchOutputSettings
