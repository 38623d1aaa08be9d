#include "LayoutDirection.h"

#include <QLocale>

namespace maaref {

Qt::LayoutDirection windowLayoutDirection() {
    return QLocale::system().textDirection() == Qt::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

}  // namespace maaref
