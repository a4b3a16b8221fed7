#pragma once

#include <QStringList>

// The six times above the cut film strip, at 0, 1/5, …, 5/5 of the source,
// evenly spaced as the strip is. Each is printed to the precision its
// spacing needs to be right and distinct: whole seconds for a 10 s clip
// (00:00, 00:02, …), tenths for a 6 s one (00:00.0, 00:01.2, …), where
// whole seconds would print 1.2 s as 00:01 next to 2.4 s as 00:02.
QStringList cutRulerLabels(double sourceDuration);
