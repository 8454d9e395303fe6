/*
 * Pins the text of a widget's labels to its layout direction's leading side.
 */
#include "platform/widgets/DirectionalLabels.h"

#include <QLabel>

namespace DirectionalLabels {

void Align(QWidget *widget)
{
    const Qt::Alignment start = widget->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    for (QLabel *label : widget->findChildren<QLabel *>()) {
        const Qt::Alignment alignment = label->alignment();
        if (alignment & Qt::AlignHCenter)
            continue;
        // Without AlignAbsolute, Qt would swap left and right for right-to-left labels.
        label->setAlignment((alignment & Qt::AlignVertical_Mask) | start | Qt::AlignAbsolute);
    }
}

} // namespace DirectionalLabels
