#pragma once

// Ed25519 verification of a whole update package.

#include <QByteArray>
#include <QString>

#include <optional>

namespace quarl {

namespace PackageSignature {

// The public key from its Base64 text (32 bytes, 44 characters); none when the text is empty or
// not exactly such a key.
std::optional<QByteArray> decodePublicKey(const QString& base64);

// Whether `signature` (64 bytes) is the Ed25519 signature of all of `package` under `publicKey`
// (32 bytes). Any other length of key or signature never verifies.
bool verify(const QByteArray& package, const QByteArray& signature, const QByteArray& publicKey);

} // namespace PackageSignature

} // namespace quarl
