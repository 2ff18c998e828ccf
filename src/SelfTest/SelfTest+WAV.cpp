// SelfTest: the test-signal writer, mono 32-bit float WAV files over the project's WAV layout.
#include "SelfTest/SelfTest.h"

#include "PlayerCore/Analysis/WAVWriter.h"

#include <QFile>
#include <QSaveFile>

namespace quarl {

bool SelfTest::writeWAV(std::span<const float> samples, int rate, const std::filesystem::path& to) {
    const std::vector<uint8_t> bytes = WAVWriter::float32(samples, 1, rate);
    QSaveFile file(QFile::decodeName(to.c_str()));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace quarl
