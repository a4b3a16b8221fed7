/*
 * Stores the size that sizeHint() reports and sets the prefixed object name.
 */
#include "PlaceholderView.h"

PlaceholderView::PlaceholderView(const QString &name, QSize preferredSize, QWidget *parent)
    : QWidget(parent)
    , preferred_(preferredSize)
{
    setObjectName(QStringLiteral("placeholder.") + name);
}
