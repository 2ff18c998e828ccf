// The MPRIS root interface.
#include "System/Desktop/MprisRootAdaptor.h"

namespace quarl {

MprisRootAdaptor::MprisRootAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("丹霓");
}

} // namespace quarl
