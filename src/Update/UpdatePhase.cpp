// The update phases and their texts.
#include "Update/UpdatePhase.h"

namespace quarl {

// Builds update phases and writes them out as text. The factories with a payload start from of(),
// so fields a phase does not use keep their defaults and the defaulted equality is not upset by
// leftovers. toText() puts the name from toString() in front of the payload, and busy() is worked
// out from the kind alone.
const char* toString(UpdatePhase::Kind kind) {
    using K = UpdatePhase::Kind;
    switch (kind) {
    case K::found:
        return "found";
    case K::downloading:
        return "downloading";
    case K::extracting:
        return "extracting";
    case K::failed:
        return "failed";
    case K::idle:
        return "idle";
    case K::notConfigured:
        return "notConfigured";
    case K::checking:
        return "checking";
    case K::upToDate:
        return "upToDate";
    case K::installing:
        return "installing";
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "idle";
}

UpdatePhase UpdatePhase::of(Kind kind) {
    UpdatePhase phase;
    phase.kind = kind;
    return phase;
}

UpdatePhase UpdatePhase::found(QString version, quint64 size) {
    UpdatePhase phase = of(Kind::found);
    phase.version = std::move(version);
    phase.size = size;
    return phase;
}

UpdatePhase UpdatePhase::downloading(std::optional<double> fraction) {
    UpdatePhase phase = of(Kind::downloading);
    phase.fraction = fraction;
    return phase;
}

UpdatePhase UpdatePhase::extracting(double fraction) {
    UpdatePhase phase = of(Kind::extracting);
    phase.fraction = fraction;
    return phase;
}

UpdatePhase UpdatePhase::failed(QString text, UpdateFailureKind kind) {
    UpdatePhase phase = of(Kind::failed);
    phase.failureText = std::move(text);
    phase.failureKind = kind;
    return phase;
}

bool UpdatePhase::busy() const {
    // found does not count as busy: it waits for the user's answer and no work is running.
    return kind == Kind::checking || kind == Kind::downloading || kind == Kind::extracting ||
           kind == Kind::installing;
}

QString UpdatePhase::toText() const {
    const QString name = QString::fromLatin1(toString(kind));
    switch (kind) {
    case Kind::found:
        // The arg() call with three texts fills all places in one pass, so a "%1" inside a version
        // is not taken for a place to fill.
        return QStringLiteral("%1(version: %2, size: %3)").arg(name, version, QString::number(size));
    case Kind::downloading:
        // Three fixed decimals: 0.5 reads "downloading(fraction: 0.500)".
        return fraction ? QStringLiteral("%1(fraction: %2)").arg(name, QString::number(*fraction, 'f', 3))
                        : QStringLiteral("%1(fraction: nil)").arg(name);
    case Kind::extracting:
        return QStringLiteral("%1(%2)").arg(name, QString::number(fraction.value_or(0), 'f', 3));
    case Kind::failed:
        // The failure kind is left out, so two failures that differ only in kind read the same
        // here although they compare unequal.
        return QStringLiteral("%1(%2)").arg(name, failureText);
    default:
        return name;
    }
}

} // namespace quarl
