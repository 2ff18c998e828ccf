#pragma once
// CoverOutcome: the result of one online cover lookup.

#include "PlayerCore/CoverSearch/CoverFound.h"

#include <QByteArray>
#include <QString>

namespace quarl {

// The result of one online cover lookup.
struct CoverOutcome {
    enum class Kind {
        found,       // `bytes` and `record`; `cached` when they come from the disk cache
        notFound,    // `cached` for a fresh miss marker
        failed,      // `failure` names the service and the error; nothing was written
        userDefault, // the user keeps the generated cover for this search
    };
    Kind kind = Kind::notFound;
    QByteArray bytes;
    CoverFound record;
    bool cached = false;
    QString failure;

    static CoverOutcome found(QByteArray bytes, CoverFound record, bool cached) {
        return {Kind::found, std::move(bytes), std::move(record), cached, {}};
    }
    static CoverOutcome notFound(bool cached) { return {Kind::notFound, {}, {}, cached, {}}; }
    static CoverOutcome failed(QString failure) { return {Kind::failed, {}, {}, false, std::move(failure)}; }
    static CoverOutcome userDefault() { return {Kind::userDefault, {}, {}, false, {}}; }
};

} // namespace quarl
