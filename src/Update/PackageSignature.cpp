// Verifying update packages with libsodium.
#include "Update/PackageSignature.h"

#include <sodium.h>

namespace quarl::PackageSignature {

std::optional<QByteArray> decodePublicKey(const QString& base64) {
    const QString text = base64.trimmed();
    if (text.size() != 44) {
        return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES) {
        return std::nullopt;
    }
    return decoded.decoded;
}

bool verify(const QByteArray& package, const QByteArray& signature, const QByteArray& publicKey) {
    if (sodium_init() < 0) {
        return false;
    }
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        return false;
    }
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(package.constData()),
                                       static_cast<unsigned long long>(package.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

} // namespace quarl::PackageSignature
